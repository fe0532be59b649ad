'use strict';
// The commands of the command line, in the order the usage lists them:
// name -> { usage, help, options (util.parseArgs's), positionals (how many), run(values, positionals) }.
// Each is loaded when it is asked for, so a command loads only what it uses.
module.exports = {
  get status() { return require('./status'); },
  get set() { return require('./set'); },
  get monitor() { return require('./monitor'); },
  get panel() { return require('./panel'); },
  get serve() { return require('./serve'); },
  get serial() { return require('./serial'); },
  get ports() { return require('./ports'); },
  get models() { return require('./models'); },
  get rotator() { return require('./rotator'); },
  get version() { return require('./version'); },
};
