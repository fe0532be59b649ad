#!/usr/bin/env node
'use strict';
// movane: the command line over the module, on Hamlib's dummy rig by default
// (the commands are in lib/cli/). Data goes to standard output, errors to
// standard error. Exit status 0 on success, 1 when the radio or Hamlib
// failed, 2 when the command line or a value in it was refused before
// anything reached the radio.
const commands = require('../lib/cli/commands');
const { UsageError, parse } = require('../lib/cli/options');
const { USAGE } = require('../lib/cli/usage');

async function main(argv) {
  const named = argv.length > 0 && !argv[0].startsWith('-');
  const name = named ? argv[0] : 'status';
  if (name === 'help') {
    process.stdout.write(USAGE);
    return;
  }
  const command = Object.prototype.hasOwnProperty.call(commands, name) ? commands[name] : undefined;
  if (!command) throw new UsageError(`unknown command "${name}"`, { showUsage: true });
  const { values, positionals } = parse(name, command, named ? argv.slice(1) : argv);
  if (values.help) {
    process.stdout.write(USAGE);
    return;
  }
  await command.run(values, positionals);
}

main(process.argv.slice(2)).catch((err) => {
  process.stderr.write(`movane: ${err.message}\n${err.showUsage ? `\n${USAGE}` : ''}`);
  process.exitCode = err instanceof UsageError ? 2 : 1;
});
