'use strict';
// The command line's help: the usage (each command's synopsis and summary,
// then the options the radio commands share) and each command's own page
// (its options, the shared ones it takes, its examples).
const commands = require('./commands');
const { SERIAL_SETTINGS } = require('./line');

const COLUMN = 25;
const WIDTH = 79;
const indent = (n) => ' '.repeat(n);

// A synopsis's words, an optional part in brackets kept whole.
function groups(text) {
  const words = [];
  let depth = 0;
  for (const word of text.split(' ')) {
    if (depth > 0) words[words.length - 1] += ` ${word}`;
    else words.push(word);
    depth += (word.match(/\[/g) || []).length - (word.match(/\]/g) || []).length;
  }
  return words;
}

// Words -> lines of at most width characters (longer words stay whole).
function wrap(text, width = WIDTH - COLUMN) {
  const lines = [];
  for (const paragraph of text.split('\n')) {
    let line = '';
    for (const word of groups(paragraph)) {
      if (line && line.length + 1 + word.length > width) {
        lines.push(line);
        line = word;
      } else {
        line = line ? `${line} ${word}` : word;
      }
    }
    lines.push(line);
  }
  return lines;
}

// A name and its text, the text in one column beside it (under it when the
// name is too long; a name longer than a line goes on in lines of its own).
function entry(name, text) {
  const [first, ...rest] = wrap(text);
  const head = name.length < COLUMN - 3 ? `  ${name.padEnd(COLUMN - 2)}${first}`
    : `  ${wrap(name, WIDTH - 2).join(`\n${indent(8)}`)}\n${indent(COLUMN)}${first}`;
  return [head, ...rest.map((line) => `${indent(COLUMN)}${line}`)].join('\n');
}
const entries = (rows) => rows.map(([name, text]) => entry(name, text)).join('\n');

const RADIO_HELP = [
  ['--model M', 'the model, by number or name: 2014, ts2000, IC-7300, "Elecraft K3" '
    + '(movane models lists them; default 1, the dummy rig)'],
  ['--port P', 'serial device (default /dev/ttyUSB0; the dummy rig needs none), or HOST:PORT of a rigctld'],
  ['--network direct', 'a HOST:PORT is the radio\'s own line on the network (ser2net, a serial server, flrig), '
    + 'not rigctld'],
  ['--set NAME=VALUE,...', `line settings, made before the radio opens (may be repeated): ${SERIAL_SETTINGS.join(', ')}`],
  ['--ptt-type T', 'how PTT is keyed: RIG, DTR, RTS, PARALLEL, CM108, GPIO, GPION, NONE'],
  ['--dcd-type T', 'how carrier detect is read: RIG, DSR, CTS, CD, PARALLEL, CM108, GPIO, GPION, NONE'],
];
const JSON_HELP = ['--json', 'print JSON instead of text'];
const HELP_HELP = ['-h, --help', 'print this help'];

const takes = (command, option) => Boolean(command.options && command.options[option]);

// A command's line in the usage: its synopsis and summary, or the lines it
// carries.
const usageLines = (name, command) => (command.synopsis === undefined ? command.usage
  : `${entry(command.synopsis, command.summary)}\n`);

function usage() {
  return `usage: movane <command> [options]

commands:
${Object.entries(commands).map(([name, command]) => usageLines(name, command)).join('')}
options of the commands that open a radio:
${entries(RADIO_HELP)}
${entries([['--json', 'print JSON (JSON lines for monitor) instead of text'], HELP_HELP])}

movane help COMMAND (or movane COMMAND --help) prints a command's options and examples.
`;
}

// One command's page (a command with subcommands of its own, rotator, makes it).
function commandHelp(name) {
  const command = commands[name];
  if (command.page) return command.page({ entries, wrap });
  if (command.synopsis === undefined) return `usage: movane ${command.usage.trim()}\n`;
  const help = command.help || {};
  const own = [...(help.options || []), ...(takes(command, 'json') ? [JSON_HELP] : []), HELP_HELP];
  const sections = [
    `usage: ${wrap(`movane ${command.synopsis}${takes(command, 'model') ? ' [radio options]' : ''}`, WIDTH - 7)
      .join(`\n${indent(8)}`)}`,
    wrap(command.summary, WIDTH).join('\n'),
    `options:\n${entries(own)}`,
  ];
  if (takes(command, 'model')) sections.push(`radio options:\n${entries(RADIO_HELP)}`);
  if (help.examples) sections.push(`examples:\n${help.examples.map((e) => `  movane ${e}`).join('\n')}`);
  return `${sections.join('\n\n')}\n`;
}

module.exports = { usage, commandHelp };
