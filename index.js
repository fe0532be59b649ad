'use strict';
// What require('movane') gives: the pieces live under lib/. The ports'
// module is loaded when first used: most programs never list the ports.
const { Movane } = require('./lib/native');
const { Radio } = require('./lib/radio');

function listPorts(options) {
  return require('./lib/ports').listPorts(options);
}

module.exports = { Movane, Radio, listPorts };
