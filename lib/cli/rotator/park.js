'use strict';
// movane rotator park: send the rotator to its park position, wait until it
// has stopped, print where it is; interrupted, it stops the rotator.
const { withRotator } = require('./target');
const { turn } = require('./turn');
const { reportText } = require('./report');
const { print } = require('../print');

async function run(values) {
  const [t, report] = await withRotator(values, async (t) => [t, await turn(t, 'park', (rot) => rot.park())], { reconnect: false });
  print(values, report, (r) => reportText(t.title, r));
  if (report.interrupted) throw new Error('interrupted: the rotator was stopped before it was parked');
}

module.exports = {
  usage: `  rotator park           park the rotator, wait until it has stopped, print where
`,
  options: ['model', 'port', 'network', 'set', 'json'],
  run,
};
