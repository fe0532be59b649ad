'use strict';
// What require('movane') gives: the pieces live under lib/.
const { Movane } = require('./lib/native');
const { Radio } = require('./lib/radio');
const { listPorts } = require('./lib/ports');

module.exports = { Movane, Radio, listPorts };
// What TypeScript's default import reads in CommonJS (import movane from
// 'movane'); not enumerable, so the exports stay these three.
Object.defineProperty(module.exports, 'default', { value: module.exports });
