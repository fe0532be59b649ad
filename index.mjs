import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { Movane } = require('./index.js');

export { Movane };
