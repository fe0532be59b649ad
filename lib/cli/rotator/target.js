'use strict';
// The rotator a rotator command works on, made from --model (a rotator
// model's number, or its name as the catalogue gives it) and --port, and
// what to check when it fails.
const { Rotator } = require('../../rotator');
const { UsageError } = require('../options');
const { call, hint: lineHint } = require('../target');
const { parseLine } = require('../line');

const DUMMY = 1;
// Hamlib's model of a rotctld client.
const NETWORK_MODEL = 2;

// The catalogue's entry for --model (default 1, the dummy rotator).
function resolveModel(text) {
  const models = Rotator.getSupportedRotators();
  if (text === undefined) return models.find((m) => m.rotModel === DUMMY);
  if (/^\d+$/.test(text)) {
    const entry = models.find((m) => m.rotModel === Number(text));
    if (!entry) throw new UsageError(`no rotator model ${text} (movane rotator models lists them)`);
    return entry;
  }
  const wanted = text.toLowerCase();
  const named = (m) => [m.modelName, `${m.mfgName} ${m.modelName}`].map((n) => n.toLowerCase());
  const matches = models.filter((m) => named(m).includes(wanted));
  if (matches.length === 1) return matches[0];
  if (matches.length > 1) {
    throw new UsageError(`--model "${text}" names ${matches.length} rotators; give one of ${matches.map((m) => m.rotModel).join(', ')}`);
  }
  throw new UsageError(`--model must be a rotator model's number or name, not "${text}" (movane rotator models lists them)`);
}

// What to check, from the failure's code, in a rotator's words; a line or
// daemon that is not there as for a radio.
function hint(t, code) {
  switch (code) {
    case 'RIG_ETIMEOUT':
      return `the rotator does not answer; check that its controller is on, the cable and --model ${t.model}`;
    case 'RIG_EPROTO':
      return `the answers are not those of a ${t.name}; check --model`;
    case 'RIG_ENAVAIL':
      return `a ${t.name} cannot do this`;
    default:
      return lineHint(t, code);
  }
}

// --network: how a host:port is reached (undefined: rotctld).
function rotatorNetwork(text) {
  if (text === undefined || text === 'rotctld' || text === 'direct') return text;
  throw new UsageError(`--network must be rotctld or direct, not "${text}"`);
}

// The rotator of --model, --port and --network (made, not opened), and how
// messages name it; --set's settings, written by open(). options: the
// Rotator's own; setOption: the name of --set on this command line.
function rotatorTarget(values, options = {}, setOption = '--set') {
  const entry = resolveModel(values.model);
  const model = entry.rotModel;
  const reach = rotatorNetwork(values.network);
  const settings = parseLine({ set: values.set }, setOption).serial;
  let rot;
  try {
    rot = new Rotator(model, values.port, { ...options, ...(reach === undefined ? {} : { network: reach }) });
  } catch (err) {
    throw new UsageError(err.message);
  }
  const info = rot.getConnectionInfo();
  // What answers at a host:port (none for a serial line).
  const network = info.connectionType !== 'network' ? '' : info.currentModel === NETWORK_MODEL ? 'rotctld' : 'its server';
  // The dummy rotator has no line: the default path it carries is not used.
  const portPath = model === DUMMY && values.port === undefined ? '' : info.portPath;
  const name = `${entry.mfgName} ${entry.modelName}`;
  const where = network === 'rotctld' ? `rotctld at ${portPath}` : portPath ? `${name} on ${portPath}` : name;
  return {
    rot,
    model,
    settings,
    setOption,
    name,
    portPath,
    network,
    where,
    hint,
    title: network === 'rotctld' ? where : `${name} (rotator model ${model})${portPath ? ` on ${portPath}` : ''}`,
  };
}

// The settings in the handle before it opens: one it refuses is the command
// line's fault, and nothing has been opened then.
async function applySettings(t) {
  for (const [name, value] of t.settings) {
    try {
      await t.rot.setConfig(name, value);
    } catch (err) {
      throw new UsageError(`${t.setOption} ${name}=${value}: ${err.message}`);
    }
  }
}

const connect = (t) => call(t, `cannot open ${t.where}`, () => t.rot.open());

async function open(t) {
  await applySettings(t);
  return connect(t);
}

// Opens the rotator, runs work(t), closes it; the handle is released in any case.
async function withRotator(values, work, options) {
  const t = rotatorTarget(values, options);
  try {
    await open(t);
    const result = await work(t);
    await call(t, `${t.where}: cannot close`, () => t.rot.close());
    return result;
  } finally {
    await t.rot.destroy().catch(() => {});
  }
}

module.exports = { rotatorTarget, resolveModel, applySettings, connect, open, withRotator };
