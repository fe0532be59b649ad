'use strict';
// movane set --freq 14074000 --mode USB [--passband narrow|wide] [--vfo VFO-B]:
// open the radio, select the VFO, set frequency and mode, print what it
// then reports, close it.
const { UsageError, RADIO_OPTIONS, JSON_OPTION } = require('./options');
const { withRadio, call } = require('./target');
const { readStatus, statusText } = require('./report');
const { print } = require('./print');

async function run(values) {
  if (values.freq === undefined && values.mode === undefined && values.vfo === undefined) {
    throw new UsageError('set needs --freq, --mode or --vfo');
  }
  const frequency = values.freq === undefined ? undefined : Number(values.freq);
  if (values.freq !== undefined && (values.freq.trim() === '' || !Number.isFinite(frequency))) {
    throw new UsageError(`--freq must be a number of Hz, not "${values.freq}"`);
  }
  if (values.passband !== undefined && values.mode === undefined) throw new UsageError('--passband needs --mode');
  const [t, report] = await withRadio(values, async (radio) => {
    const { rig, where } = radio;
    if (values.vfo !== undefined) await call(radio, `${where}: cannot select ${values.vfo}`, () => rig.setVfo(values.vfo));
    if (frequency !== undefined) {
      await call(radio, `${where}: cannot set the frequency`, () => rig.setFrequency(frequency));
    }
    if (values.mode !== undefined) {
      const args = values.passband === undefined ? [values.mode] : [values.mode, values.passband];
      await call(radio, `${where}: cannot set the mode`, () => rig.setMode(...args));
    }
    return [radio, await readStatus(radio, {})];
  });
  print(values, report, (r) => statusText(t.title, r));
}

module.exports = {
  usage: `  set [--vfo V] [--freq HZ] [--mode M [--passband narrow|wide]]
                         open the radio, select the VFO, set frequency and mode,
                         print what it then reports, close it
`,
  options: {
    ...RADIO_OPTIONS, ...JSON_OPTION,
    vfo: { type: 'string' }, freq: { type: 'string' }, mode: { type: 'string' }, passband: { type: 'string' },
  },
  run,
};
