'use strict';
// The radio a command works on, made from --model and --port, and how its
// failures are said: what was being done, where, and what to check.
const fs = require('fs');
const { Movane, internals } = require('../native');
const { Radio } = require('../radio');
const { UsageError, parseModel, parseNetwork } = require('./options');

function modelName(model) {
  const entry = Movane.getSupportedRigs().find((r) => r.rigModel === model);
  return entry ? `${entry.mfgName} ${entry.modelName}` : `model ${model}`;
}

const DUMMY = 1;
// Hamlib's model of a rigctld client.
const NETWORK_MODEL = 2;
// The command line prints only its own output: Hamlib's change callbacks
// (a Radio's go to the Radio) print nothing.
function newMovane(model, port, network) {
  const rig = new Movane(model, port, { network });
  internals.redirectChanges(rig);
  return rig;
}

// The radio of --model, --port and --network (constructed, not opened), and
// how messages name it.
function target(values, construct = newMovane) {
  const model = parseModel(values.model);
  const rig = construct(model, values.port, parseNetwork(values.network));
  const info = rig.getConnectionInfo();
  // The dummy rig has no line: the default path it carries is not used.
  const portPath = model === DUMMY && values.port === undefined ? '' : info.portPath;
  const name = modelName(model);
  return {
    rig,
    model,
    name,
    portPath,
    // What answers at a host:port (none for a serial line).
    network: info.connectionType !== 'network' ? '' : info.currentModel === NETWORK_MODEL ? 'rigctld' : 'its server',
    title: `${name} (model ${model})${portPath ? ` on ${portPath}` : ''}`,
    where: portPath ? `${name} on ${portPath}` : name,
  };
}

// What to check, from the failure's code and where it happened.
function hint(t, code) {
  switch (code) {
    case 'RIG_EIO':
      if (t.network) return `nothing answers at ${t.portPath}; check that ${t.network} runs there`;
      if (!t.portPath) return '';
      if (!fs.existsSync(t.portPath)) return 'no such device; check --port';
      try {
        fs.accessSync(t.portPath, fs.constants.R_OK | fs.constants.W_OK);
      } catch (_) {
        return 'no permission to use the device; add your user to its group (often dialout)';
      }
      return 'check --port and the cable';
    case 'RIG_ETIMEOUT':
      return `the radio does not answer; check that it is on, the cable, the serial rate (movane serial) and --model ${t.model}`;
    case 'RIG_EPROTO':
      return `the answers are not those of a ${t.name}; check --model`;
    case 'RIG_EPOWER':
      return 'switch the radio on';
    case 'RIG_ECONF':
      return 'check the serial settings (movane serial)';
    default:
      return '';
  }
}

function radioFailure(t, what, err) {
  const h = hint(t, err.code);
  return new Error(`${what}: ${err.message}${h ? ` (${h})` : ''}`);
}

// One call of the module: a synchronous refusal is a bad value on the
// command line; a rejection is the radio's or Hamlib's failure, said with
// what was being done and where.
async function call(t, what, fn) {
  let pending;
  try {
    pending = fn();
  } catch (err) {
    throw new UsageError(err.message);
  }
  try {
    return await pending;
  } catch (err) {
    throw radioFailure(t, what, err);
  }
}

// The same for a command that follows the radio: a Radio with these options.
function radioTarget(values, options) {
  return target(values, (model, port, network) => new Radio(model, port, { ...options, network }));
}

const open = (t) => call(t, `cannot open ${t.where}`, () => t.rig.open());

// Opens the radio, runs work(t), closes it; the handle is released in any case.
async function withRadio(values, work) {
  const t = target(values);
  try {
    await open(t);
    const result = await work(t);
    await call(t, `${t.where}: cannot close`, () => t.rig.close());
    return result;
  } finally {
    await t.rig.destroy().catch(() => {});
  }
}

module.exports = { target, radioTarget, radioFailure, call, open, withRadio };
