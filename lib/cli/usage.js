'use strict';
// The command line's usage text: each command's lines, then the options
// they share.
const commands = require('./commands');

const USAGE = `usage: movane <command> [options]

commands:
${Object.values(commands).map((command) => command.usage).join('')}
options:
  --model N              Hamlib model number (default 1, the dummy rig)
  --port P               serial device or rigctld host:port (default /dev/ttyUSB0;
                         the dummy rig needs none)
  --network direct       a host:port is the radio's own line on the network
                         (ser2net, a serial server, flrig), not rigctld
  --json                 print JSON (JSON lines for monitor) instead of text
  -h, --help             print this help
`;

module.exports = { USAGE };
