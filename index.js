'use strict';
// What require('movane') gives: the pieces live under lib/.
const { Movane } = require('./lib/native');
const { Radio } = require('./lib/radio');
const { listPorts } = require('./lib/ports');
const { serve } = require('./lib/serve');

module.exports = { Movane, Radio, listPorts, serve };
