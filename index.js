'use strict';
// What require('movane') gives: the pieces live under lib/. Radio, the
// ports' and the servers' modules are loaded when first used: a program
// that only drives a Movane, lists no ports and serves nothing never pays
// for them.
const { Movane } = require('./lib/native');

// Each class of lib/ loaded the first time it is asked for.
const lazy = {};
function loaded(name, file) {
  return lazy[name] || (lazy[name] = require(file)[name]);
}
function listPorts(options) {
  return require('./lib/ports').listPorts(options);
}
const serve = (radio, options) => require('./lib/serve').serve(radio, options);

module.exports = { Movane, Radio: null, Rotator: null, listPorts, serve };
for (const [name, file] of [['Radio', './lib/radio'], ['Rotator', './lib/rotator']]) {
  Object.defineProperty(module.exports, name, { enumerable: true, get: () => loaded(name, file) });
}
// What TypeScript's default import reads in CommonJS (import movane from
// 'movane'); not enumerable, so the exports stay these.
Object.defineProperty(module.exports, 'default', { value: module.exports });
