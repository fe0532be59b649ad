'use strict';
// The commands of the command line, in the order the usage lists them:
// name -> { usage, options (util.parseArgs's), positionals (how many), run(values, positionals) }.
module.exports = {
  status: require('./status'),
  set: require('./set'),
  monitor: require('./monitor'),
  panel: require('./panel'),
  serve: require('./serve'),
  serial: require('./serial'),
  ports: require('./ports'),
  models: require('./models'),
  version: require('./version'),
};
