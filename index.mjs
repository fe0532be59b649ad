import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { Movane, Radio } = require('./index.js');

export { Movane, Radio };
