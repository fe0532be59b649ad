'use strict';
// movane rotator status: open the rotator, print its position, close it.
const { withRotator } = require('./target');
const { call } = require('../target');
const { readReport, reportText } = require('./report');
const { print } = require('../print');

async function run(values) {
  const [t, report] = await withRotator(values, async (t) => [t, await call(t, `${t.where}: cannot read the position`, () => readReport(t))]);
  print(values, report, (r) => reportText(t.title, r));
}

module.exports = {
  usage: `  rotator status         open the rotator, print its position (and status), close it
`,
  options: ['model', 'port', 'network', 'set', 'json'],
  run,
};
