import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { Movane, Radio, listPorts, serve } = require('./index.js');

export { Movane, Radio, listPorts, serve };
