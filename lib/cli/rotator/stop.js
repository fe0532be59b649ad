'use strict';
// movane rotator stop: stop the rotator, whatever set it turning, and print
// where it stopped.
const { withRotator } = require('./target');
const { call } = require('../target');
const { readReport, reportText } = require('./report');
const { print } = require('../print');

async function run(values) {
  const [t, report] = await withRotator(values, async (t) => {
    await call(t, `${t.where}: cannot stop`, () => t.rot.stop());
    return [t, await call(t, `${t.where}: cannot read the position`, () => readReport(t))];
  });
  print(values, report, (r) => reportText(t.title, r));
}

module.exports = {
  usage: `  rotator stop           stop the rotator, print where it stopped
`,
  options: ['model', 'port', 'network', 'set', 'json'],
  run,
};
