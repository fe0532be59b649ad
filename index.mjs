import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const movane = require('./index.js');
const { Movane, Radio, Rotator, listPorts, serve } = movane;

// `import movane from 'movane'` gives what require('movane') gives.
export default movane;
export { Movane, Radio, Rotator, listPorts, serve };
