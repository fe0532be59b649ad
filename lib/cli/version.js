'use strict';
// movane version: Hamlib's version.
const { Movane } = require('../native');
const { JSON_OPTION } = require('./options');
const { print } = require('./print');

function run(values) {
  print(values, { hamlib: Movane.getHamlibVersion() }, (v) => v.hamlib);
}

module.exports = {
  usage: `  version                print Hamlib's version
`,
  options: JSON_OPTION,
  run,
};
