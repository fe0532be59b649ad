'use strict';
// What require('movane') gives: the pieces live under lib/.
const { Movane } = require('./lib/native');
const { Radio } = require('./lib/radio');
const { Rotator } = require('./lib/rotator');
const { listPorts } = require('./lib/ports');

module.exports = { Movane, Radio, Rotator, listPorts };
