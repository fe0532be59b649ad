#!/usr/bin/env node
'use strict';
// movane: the command line over the module, on Hamlib's dummy rig by default
// (the commands are in lib/cli/). Data goes to standard output, errors to
// standard error. Exit status 0 on success, 1 when the radio or Hamlib
// failed, 2 when the command line or a value in it was refused before
// anything reached the radio.
const commands = require('../lib/cli/commands');
const { UsageError, parse } = require('../lib/cli/options');
const { usage, commandHelp } = require('../lib/cli/usage');

const known = (name) => Object.prototype.hasOwnProperty.call(commands, name);

async function main(argv) {
  const named = argv.length > 0 && !argv[0].startsWith('-');
  const name = named ? argv[0] : 'status';
  if (name === 'help') {
    // movane help [COMMAND]
    if (argv.length > 2) throw new UsageError(`unexpected argument "${argv[2]}" for help`, { showUsage: true });
    if (argv.length === 2 && !known(argv[1])) throw new UsageError(`unknown command "${argv[1]}"`, { showUsage: true });
    process.stdout.write(argv.length === 2 ? commandHelp(argv[1]) : usage());
    return;
  }
  if (!known(name)) throw new UsageError(`unknown command "${name}"`, { showUsage: true });
  const command = commands[name];
  const { values, positionals } = parse(name, command, named ? argv.slice(1) : argv);
  if (values.help) {
    // Without a command, the usage of them all.
    process.stdout.write(named ? commandHelp(name) : usage());
    return;
  }
  await command.run(values, positionals);
}

main(process.argv.slice(2)).catch((err) => {
  process.stderr.write(`movane: ${err.message}\n${err.showUsage ? `\n${usage()}` : ''}`);
  process.exitCode = err instanceof UsageError ? 2 : 1;
});
