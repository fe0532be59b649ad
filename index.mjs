import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { Movane, listPorts } = require('./index.js');

export { Movane, listPorts };
