'use strict';
// movane rotator status|set|stop|park|monitor|models: the antenna rotator,
// one file per subcommand under rotator/. --model and --port name the
// rotator (a rotator model; a serial device or rotctld's host:port).
const { UsageError, JSON_OPTION } = require('./options');

// Loaded when asked for.
const SUBCOMMANDS = {
  get status() { return require('./rotator/status'); },
  get set() { return require('./rotator/set'); },
  get stop() { return require('./rotator/stop'); },
  get park() { return require('./rotator/park'); },
  get monitor() { return require('./rotator/monitor'); },
  get models() { return require('./rotator/models'); },
};

// Every subcommand's options; each takes only those it names.
const OPTIONS = {
  model: { type: 'string' },
  port: { type: 'string' },
  ...JSON_OPTION,
  az: { type: 'string' },
  el: { type: 'string' },
  poll: { type: 'string' },
};

function run(values, positionals) {
  const [name, ...rest] = positionals;
  if (name === undefined) throw new UsageError('rotator needs a subcommand: status, set, stop, park, monitor or models', { showUsage: true });
  if (!Object.prototype.hasOwnProperty.call(SUBCOMMANDS, name)) {
    throw new UsageError(`unknown rotator subcommand "${name}"`, { showUsage: true });
  }
  const sub = SUBCOMMANDS[name];
  for (const option of Object.keys(values)) {
    if (!sub.options.includes(option)) throw new UsageError(`unknown option --${option} for rotator ${name}`, { showUsage: true });
  }
  if (rest.length > (sub.positionals || 0)) {
    throw new UsageError(`unexpected argument "${rest[sub.positionals || 0]}" for rotator ${name}`, { showUsage: true });
  }
  return sub.run(values, rest);
}

module.exports = {
  get usage() { return Object.values(SUBCOMMANDS).map((sub) => sub.usage).join(''); },
  options: OPTIONS,
  // The subcommand and its own, which it counts.
  positionals: 8,
  run,
};
