'use strict';
// movane status: open the radio, print what it reports, close it.
const { RADIO_OPTIONS, JSON_OPTION } = require('./options');
const { withRadio } = require('./target');
const { readStatus, statusText } = require('./report');
const { print } = require('./print');

async function run(values) {
  const [t, report] = await withRadio(values, async (radio) => {
    const r = { connection: radio.rig.getConnectionInfo() };
    await readStatus(radio, r);
    return [radio, r];
  });
  print(values, report, (r) => statusText(t.title, r));
}

module.exports = {
  usage: `  status                 open the radio, print what it reports, close it
`,
  options: { ...RADIO_OPTIONS, ...JSON_OPTION },
  run,
};
