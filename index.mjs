import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { Movane, Radio, Rotator, listPorts, serve } = require('./index.js');

export { Movane, Radio, Rotator, listPorts, serve };
