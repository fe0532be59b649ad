'use strict';
// movane status: open the radio, print what it reports, close it.
const { RADIO_OPTIONS, JSON_OPTION } = require('./options');
const { withRadio } = require('./target');
const { readStatus, statusText } = require('./report');
const { print } = require('./print');

async function run(values) {
  const [t, report] = await withRadio(values, async (radio) => {
    const r = { connection: radio.rig.getConnectionInfo() };
    await readStatus(radio, r, { json: values.json });
    return [radio, r];
  });
  print(values, report, (r) => statusText(t.title, r));
}

module.exports = {
  synopsis: 'status',
  summary: 'open the radio, print what it reports (frequency, mode, VFO, split, PTT, S-meter), close it',
  help: {
    examples: [
      'status --model ts2000 --port /dev/ttyUSB0 --set rate=9600',
      'status --model "Elecraft K3" --port /dev/serial/by-id/usb-FTDI_K3-if00-port0 --json',
      'status --port 127.0.0.1:4532',
    ],
  },
  options: { ...RADIO_OPTIONS, ...JSON_OPTION },
  run,
};
