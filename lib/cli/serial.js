'use strict';
// movane serial: show (and change) the serial settings and line types
// without opening the radio. They live in the handle, so nothing reaches
// the radio; --open proves them by opening it once.
const { UsageError, RADIO_OPTIONS, JSON_OPTION } = require('./options');
const { target, call, open } = require('./target');
const { print, table } = require('./print');

const SERIAL_SETTINGS = ['data_bits', 'stop_bits', 'serial_parity', 'serial_handshake', 'rts_state', 'dtr_state',
  'rate', 'timeout', 'retry', 'write_delay', 'post_write_delay', 'flushx'];

// A setting of the handle: nothing reaches the radio, so a refusal is the
// command line's fault.
async function setting(fn) {
  try {
    return await fn();
  } catch (err) {
    throw new UsageError(err.message);
  }
}

async function run(values) {
  const t = target(values);
  const { rig } = t;
  let report;
  try {
    const changes = values.set === undefined ? [] : values.set.split(',').filter(Boolean);
    for (const change of changes) {
      const eq = change.indexOf('=');
      if (eq <= 0) throw new UsageError(`--set takes NAME=VALUE, not "${change}"`);
      await setting(() => rig.setSerialConfig(change.slice(0, eq), change.slice(eq + 1)));
    }
    if (values.ptt !== undefined) await setting(() => rig.setPttType(values.ptt));
    if (values.dcd !== undefined) await setting(() => rig.setDcdType(values.dcd));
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
  usage: `  serial [--set NAME=VALUE,...] [--ptt TYPE] [--dcd TYPE] [--open]
                         show (and change) the serial settings and line types
                         without opening the radio; --open then opens it once
`,
  options: {
    ...RADIO_OPTIONS, ...JSON_OPTION,
    set: { type: 'string' }, ptt: { type: 'string' }, dcd: { type: 'string' }, open: { type: 'boolean' },
  },
  run,
};
