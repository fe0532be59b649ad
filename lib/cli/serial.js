'use strict';
// movane serial: show (and change) the serial settings and line types
// without opening the radio. They live in the handle, so nothing reaches
// the radio; --open proves them by opening it once.
const { UsageError, RADIO_OPTIONS, JSON_OPTION } = require('./options');
const { target, call, prepare, open } = require('./target');
const { SERIAL_SETTINGS } = require('./line');
const { print, table } = require('./print');

// --ptt and --dcd: this command's older names of --ptt-type and --dcd-type.
function lineValues(values) {
  const line = { ...values };
  for (const [old, option] of [['ptt', 'ptt-type'], ['dcd', 'dcd-type']]) {
    if (values[old] === undefined) continue;
    if (values[option] !== undefined) throw new UsageError(`--${old} and --${option} are the same option; give one`);
    line[option] = values[old];
  }
  return line;
}

async function run(values) {
  const t = target(lineValues(values));
  const { rig } = t;
  let report;
  try {
    await prepare(t);
    report = { connection: rig.getConnectionInfo(), serial: {} };
    for (const name of SERIAL_SETTINGS) report.serial[name] = await rig.getSerialConfig(name);
    report.pttType = await rig.getPttType();
    report.dcdType = await rig.getDcdType();
    if (values.open) {
      await open(t);
      report.opened = true;
      await call(t, `${t.where}: cannot close`, () => rig.close());
    }
  } finally {
    await rig.destroy().catch(() => {});
  }
  print(values, report, (r) => `${t.title}\n${table([
    ...Object.entries(r.serial),
    ['PTT type', r.pttType],
    ['DCD type', r.dcdType],
    ...(r.opened ? [['opened', 'yes']] : []),
  ])}`);
}

module.exports = {
  synopsis: 'serial [--open]',
  summary: 'show the serial settings and line types (as the radio options leave them) '
    + 'without opening the radio; --open then opens it once with them',
  help: {
    options: [
      ['--open', 'open the radio once with these settings, to prove them'],
      ['--ptt T, --dcd T', 'the same as --ptt-type and --dcd-type'],
    ],
    examples: [
      'serial --model ts2000 --port /dev/ttyUSB0',
      'serial --model ts2000 --port /dev/ttyUSB0 --set rate=9600,serial_parity=Even --ptt-type RTS',
      'serial --model IC-7300 --port /dev/ttyUSB0 --set rate=19200 --open',
    ],
  },
  options: {
    ...RADIO_OPTIONS, ...JSON_OPTION,
    ptt: { type: 'string' }, dcd: { type: 'string' }, open: { type: 'boolean' },
  },
  run,
};
