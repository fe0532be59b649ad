'use strict';
// What require('movane') gives: the pieces live under lib/. The ports' and
// the servers' modules are loaded when first used: most programs never list
// the ports or serve.
const { Movane } = require('./lib/native');
const { Radio } = require('./lib/radio');

function listPorts(options) {
  return require('./lib/ports').listPorts(options);
}
const serve = (radio, options) => require('./lib/serve').serve(radio, options);

module.exports = { Movane, Radio, listPorts, serve };
// What TypeScript's default import reads in CommonJS (import movane from
// 'movane'); not enumerable, so the exports stay these.
Object.defineProperty(module.exports, 'default', { value: module.exports });
