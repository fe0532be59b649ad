'use strict';
// movane version: Hamlib's version.
const { Movane } = require('../native');
const { JSON_OPTION } = require('./options');
const { print } = require('./print');

function run(values) {
  print(values, { hamlib: Movane.getHamlibVersion() }, (v) => v.hamlib);
}

module.exports = {
  synopsis: 'version',
  summary: 'print Hamlib\'s version',
  help: { examples: ['version', 'version --json'] },
  options: JSON_OPTION,
  run,
};
