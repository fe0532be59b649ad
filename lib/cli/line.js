'use strict';
// The line a radio is reached through: --set NAME=VALUE,... (the serial
// settings), --ptt-type and --dcd-type. They live in the handle, so they are
// written before it opens, and a value the handle refuses is the command
// line's fault: nothing has been opened then.
const { UsageError } = require('./options');

// The settings of the handle's line, in the order `movane serial` shows them.
const SERIAL_SETTINGS = ['data_bits', 'stop_bits', 'serial_parity', 'serial_handshake', 'rts_state', 'dtr_state',
  'rate', 'timeout', 'retry', 'write_delay', 'post_write_delay', 'flushx'];

// The options' values -> { serial: [[name, value], ...], pttType, dcdType };
// only the form is checked here, the values by the handle. option: how the
// settings' option is named (serve's rotator has one of its own).
function parseLine(values, option = '--set') {
  const sets = values.set === undefined ? [] : [].concat(values.set);
  const serial = sets.flatMap((text) => text.split(',')).filter(Boolean).map((change) => {
    const eq = change.indexOf('=');
    if (eq <= 0) throw new UsageError(`${option} takes NAME=VALUE, not "${change}"`);
    return [change.slice(0, eq), change.slice(eq + 1)];
  });
  return { serial, pttType: values['ptt-type'], dcdType: values['dcd-type'] };
}

// The words a refused value could have been, where the set is closed.
function choices(rig, name) {
  if (!SERIAL_SETTINGS.includes(name)) return `one of ${SERIAL_SETTINGS.join(', ')}`;
  const words = rig.getSupportedSerialConfigs().serial[name];
  return words && !['data_bits', 'stop_bits'].includes(name) ? `one of ${words.join(', ')}` : '';
}

async function refusedAs(what, fn, hint) {
  try {
    await fn();
  } catch (err) {
    const h = hint();
    throw new UsageError(`${what}: ${err.message}${h ? ` (${h})` : ''}`);
  }
}

// Writes the line settings into the rig's handle; the first refusal is a
// UsageError naming the option.
async function applyLine(rig, line) {
  const catalogue = () => rig.getSupportedSerialConfigs();
  for (const [name, value] of line.serial) {
    await refusedAs(`--set ${name}=${value}`, () => rig.setSerialConfig(name, value), () => choices(rig, name));
  }
  if (line.pttType !== undefined) {
    await refusedAs(`--ptt-type ${line.pttType}`, () => rig.setPttType(line.pttType),
      () => `one of ${catalogue().ptt_type.join(', ')}`);
  }
  if (line.dcdType !== undefined) {
    await refusedAs(`--dcd-type ${line.dcdType}`, () => rig.setDcdType(line.dcdType),
      () => `one of ${catalogue().dcd_type.join(', ')}`);
  }
}

module.exports = { SERIAL_SETTINGS, parseLine, applyLine };
