'use strict';
// What require('movane') gives: the pieces live under lib/. Radio, the
// ports' and the servers' modules are loaded when first used: a program
// that only drives a Movane, lists no ports and serves nothing never pays
// for them.
const { Movane } = require('./lib/native');

let radioClass = null;
function listPorts(options) {
  return require('./lib/ports').listPorts(options);
}
const serve = (radio, options) => require('./lib/serve').serve(radio, options);

module.exports = { Movane, Radio: null, listPorts, serve };
Object.defineProperty(module.exports, 'Radio', {
  enumerable: true,
  get: () => (radioClass = radioClass || require('./lib/radio').Radio),
});
// What TypeScript's default import reads in CommonJS (import movane from
// 'movane'); not enumerable, so the exports stay these.
Object.defineProperty(module.exports, 'default', { value: module.exports });
