'use strict';
// movane rotator status|set|stop|park|monitor|models: the antenna rotator,
// one file per subcommand under rotator/. The rotator options name the
// rotator as the radio options name a radio: --model (a rotator model),
// --port (a serial device or rotctld's host:port), --network, --set (its
// settings by Hamlib's names).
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
  network: { type: 'string' },
  set: { type: 'string', multiple: true },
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

const ROTATOR_HELP = [
  ['--model M', 'the rotator model, by number or name: 601, GS-232A, "Yaesu GS-232B" '
    + '(movane rotator models lists them; default 1, the dummy rotator)'],
  ['--port P', 'serial device (default /dev/ttyUSB0; the dummy needs none), or HOST:PORT of a rotctld'],
  ['--network direct', 'a HOST:PORT is the controller\'s own line on the network (ser2net, a serial server), not rotctld'],
  ['--set NAME=VALUE,...', 'the rotator\'s settings by Hamlib\'s names, made before it opens (may be repeated): '
    + 'serial_speed, data_bits, stop_bits, serial_parity, serial_handshake, timeout, retry, min_az, max_az, min_el, '
    + 'max_el, south_zero and the backend\'s own'],
  ['--json', 'print JSON (JSON lines for monitor) instead of text'],
  ['-h, --help', 'print this help'],
];

const EXAMPLES = [
  'rotator status --model GS-232A --port /dev/ttyUSB1 --set serial_speed=9600',
  'rotator set --az 225 --el 30 --model GS-232A --port /dev/ttyUSB1',
  'rotator monitor --port 127.0.0.1:4533 --json',
];

// The command's page: its subcommands, then the rotator options.
function page({ entries }) {
  return `usage: movane rotator SUBCOMMAND [rotator options]

subcommands:
${Object.values(SUBCOMMANDS).map((sub) => sub.usage).join('')}
rotator options:
${entries(ROTATOR_HELP)}

examples:
${EXAMPLES.map((e) => `  movane ${e}`).join('\n')}
`;
}

module.exports = {
  synopsis: 'rotator status|set|stop|park|monitor|models',
  summary: 'the antenna rotator: its position, turning it to one and waiting until it is there, stopping, '
    + 'parking, following it, the rotator models (movane help rotator)',
  page,
  options: OPTIONS,
  // The subcommand and its own, which it counts.
  positionals: 8,
  run,
};
