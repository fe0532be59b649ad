'use strict';
// What require('movane') gives: the pieces live under lib/.
const { Movane } = require('./lib/native');
const { Radio } = require('./lib/radio');
const { Rotator } = require('./lib/rotator');
const { listPorts } = require('./lib/ports');
// The servers are loaded when first used: most programs never serve.
const serve = (radio, options) => require('./lib/serve').serve(radio, options);

module.exports = { Movane, Radio, Rotator, listPorts, serve };
// What TypeScript's default import reads in CommonJS (import movane from
// 'movane'); not enumerable, so the exports stay these.
Object.defineProperty(module.exports, 'default', { value: module.exports });
