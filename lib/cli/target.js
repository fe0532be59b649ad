'use strict';
// The radio a command works on, made from --model, --port and the line
// options, and how its failures are said: what was being done, where, and
// what to check. Every command that opens a radio opens it through here, so
// the line settings are in the handle before it opens.
const fs = require('fs');
const { Movane, internals } = require('../native');
const { UsageError, parseNetwork } = require('./options');
const { resolveModel, modelName } = require('./model');
const { parseLine, applyLine } = require('./line');
const { daemonModel } = require('./daemon');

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

// The radio of the radio options (constructed, not opened), and how
// messages name it. Every value of the radio options is checked here or by
// prepare(), before anything is opened.
function target(values, construct = newMovane) {
  const entry = resolveModel(values.model);
  const model = entry.rigModel;
  const network = parseNetwork(values.network);
  const line = parseLine(values);
  let rig;
  try {
    rig = construct(model, values.port, network);
  } catch (err) {
    // The constructor refuses only its arguments (a port path Hamlib cannot hold).
    throw new UsageError(err.message);
  }
  const info = rig.getConnectionInfo();
  const reached = info.connectionType !== 'network' ? '' : info.currentModel === NETWORK_MODEL ? 'rigctld' : 'its server';
  const daemon = reached === 'rigctld';
  // The dummy rig has no line: the default path it carries is not used.
  const portPath = model === DUMMY && values.port === undefined ? '' : info.portPath;
  const name = `${entry.mfgName} ${entry.modelName}`;
  const where = daemon ? `rigctld at ${portPath}` : portPath ? `${name} on ${portPath}` : name;
  return {
    rig,
    model,
    name,
    portPath,
    // What answers at a host:port (none for a serial line).
    network: reached,
    daemon,
    line,
    where,
    title: daemon ? where : `${name} (model ${model})${portPath ? ` on ${portPath}` : ''}`,
    prepared: null,
  };
}

// Before the radio opens: the line settings written into the handle (a
// refusal is a UsageError), and, through rigctld, what it serves for the
// title. Once per target.
function prepare(t) {
  t.prepared = t.prepared || (async () => {
    await applyLine(t.rig, t.line);
    if (!t.daemon) return;
    const served = await daemonModel(t.portPath);
    if (served !== undefined) t.title = `${t.where}, serving ${modelName(served)} (model ${served})`;
  })();
  return t.prepared;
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
      return `the radio does not answer; check that it is on, the cable, the serial rate (--set rate=...) and --model ${t.model}`;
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

// A target may say what to check in words of its own (t.hint: a rotator's).
function radioFailure(t, what, err) {
  const h = (t.hint || hint)(t, err.code);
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
  const { Radio } = require('../radio');
  return target(values, (model, port, network) => new Radio(model, port, { ...options, network }));
}

async function open(t) {
  await prepare(t);
  return call(t, `cannot open ${t.where}`, () => t.rig.open());
}

// Checks what needs the handle (check(t), before it opens), opens the radio,
// runs work(t), closes it; the handle is released in any case.
async function withRadio(values, work, check = () => {}) {
  const t = target(values);
  try {
    check(t);
    await open(t);
    const result = await work(t);
    await call(t, `${t.where}: cannot close`, () => t.rig.close());
    return result;
  } finally {
    await t.rig.destroy().catch(() => {});
  }
}

module.exports = { target, radioTarget, radioFailure, hint, call, prepare, open, withRadio };
