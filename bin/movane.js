#!/usr/bin/env node
'use strict';
// movane: the command line over the module, on Hamlib's dummy rig by default.
// Data goes to standard output, errors to standard error. Exit status 0 on
// success, 1 when the radio or Hamlib failed, 2 when the command line or a
// value in it was refused before anything reached the radio.
const fs = require('fs');
const util = require('util');
const movane = require('..');
const { formatFrequency, formatWidth, formatStrength } = require('../panel/format.js');

const { Movane } = movane;

const USAGE = `usage: movane <command> [options]

commands:
  status                 open the radio, print what it reports, close it
  set [--vfo V] [--freq HZ] [--mode M [--passband narrow|wide]]
                         open the radio, select the VFO, set frequency and mode,
                         print what it then reports, close it
  monitor [--poll MS]    print one line per change of the radio until interrupted
                         (a snapshot every MS milliseconds, default 250)
  panel [--listen HOST:PORT] [--poll MS] [--max-transmit S]
                         serve a page that shows and controls the radio
                         (default 127.0.0.1:8073; any other address needs the
                         token printed at start); PTT is dropped after S
                         seconds of transmitting (default 180)
  serial [--set NAME=VALUE,...] [--ptt TYPE] [--dcd TYPE] [--open]
                         show (and change) the serial settings and line types
                         without opening the radio; --open then opens it once
  ports                  list the serial ports a radio may be on
  models [TEXT]          list the rig models Hamlib supports (TEXT filters by maker or name)
  version                print Hamlib's version

options:
  --model N              Hamlib model number (default 1, the dummy rig)
  --port P               serial device or rigctld host:port (default /dev/ttyUSB0;
                         the dummy rig needs none)
  --json                 print JSON (JSON lines for monitor) instead of text
  -h, --help             print this help
`;

// The command line, or a value in it, refused: exit status 2.
class UsageError extends Error {
  constructor(message, { showUsage = false } = {}) {
    super(message);
    this.showUsage = showUsage;
  }
}

// --- the radio a command works on --------------------------------------------

function modelName(model) {
  const entry = Movane.getSupportedRigs().find((r) => r.rigModel === model);
  return entry ? `${entry.mfgName} ${entry.modelName}` : `model ${model}`;
}

function parseModel(text) {
  if (text === undefined) return 1;
  if (!/^\d+$/.test(text)) throw new UsageError(`--model must be a model number, not "${text}"`);
  return Number(text);
}

const DUMMY = 1;
const newMovane = (model, port) => (port === undefined ? new Movane(model) : new Movane(model, port));

// The radio of --model and --port (constructed, not opened), and how
// messages name it.
function target(values, construct = newMovane) {
  const model = parseModel(values.model);
  const rig = construct(model, values.port);
  const info = rig.getConnectionInfo();
  // The dummy rig has no line: the default path it carries is not used.
  const portPath = model === DUMMY && values.port === undefined ? '' : info.portPath;
  const name = modelName(model);
  return {
    rig,
    model,
    name,
    portPath,
    network: info.connectionType === 'network',
    title: `${name} (model ${model})${portPath ? ` on ${portPath}` : ''}`,
    where: portPath ? `${name} on ${portPath}` : name,
  };
}

// What to check, from Hamlib's text for a failure and where it happened.
function hint(t, message) {
  switch (message) {
    case 'IO error':
      if (t.network) return `nothing answers at ${t.portPath}; check that rigctld runs there`;
      if (!t.portPath) return '';
      if (!fs.existsSync(t.portPath)) return 'no such device; check --port';
      try {
        fs.accessSync(t.portPath, fs.constants.R_OK | fs.constants.W_OK);
      } catch (_) {
        return 'no permission to use the device; add your user to its group (often dialout)';
      }
      return 'check --port and the cable';
    case 'Communication timed out':
      return `the radio does not answer; check that it is on, the cable, the serial rate (movane serial) and --model ${t.model}`;
    case 'Protocol error':
      return `the answers are not those of a ${t.name}; check --model`;
    case 'Rig is not powered on':
      return 'switch the radio on';
    case 'Invalid configuration':
      return 'check the serial settings (movane serial)';
    default:
      return '';
  }
}

function radioFailure(t, what, err) {
  const h = hint(t, err.message);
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

const open = (t) => call(t, `cannot open ${t.where}`, () => t.rig.open());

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

// --- text -------------------------------------------------------------------

function formatMode(mode) {
  return mode.bandwidth > 0 ? `${mode.mode}, passband ${formatWidth(mode.bandwidth)}` : mode.mode;
}

function formatSplit(report) {
  if (!report.split.enabled) return 'off';
  let text = `on, transmit on ${report.split.txVfo}`;
  if (report.splitFrequency !== undefined) text += ` at ${formatFrequency(report.splitFrequency)}`;
  if (report.splitMode !== undefined) text += ` ${report.splitMode.mode}`;
  return text;
}

// [label, key, format] of the readable status; a reading not made is left out.
const STATUS_LINES = [
  ['frequency', 'frequency', formatFrequency],
  ['mode', 'mode', formatMode],
  ['VFO', 'vfo', String],
  ['split', 'split', (_, report) => formatSplit(report)],
  ['PTT', 'ptt', (on) => (on ? 'on (transmitting)' : 'off')],
  ['S-meter', 'strength', formatStrength],
];

function table(rows) {
  const width = Math.max(...rows.map(([label]) => label.length));
  return rows.map(([label, value]) => `${label.padEnd(width)}  ${value}`).join('\n');
}

function statusText(title, report) {
  const rows = STATUS_LINES.filter(([, key]) => report[key] !== undefined)
    .map(([label, key, format]) => [label, format(report[key], report)]);
  return `${title}\n${table(rows)}`;
}

function print(values, data, text) {
  console.log(values.json ? JSON.stringify(data, null, 2) : text(data));
}

// --- status and set ---------------------------------------------------------

// What `status` reads: [key, read(rig, report so far)]; read returns
// undefined to skip. The frequency must be read; any other reading the
// radio refuses is left out.
const statusReaders = [
  ['frequency', (rig) => rig.getFrequency()],
  ['mode', (rig) => rig.getMode()],
  ['vfo', (rig) => rig.getVfo()],
  ['split', (rig) => rig.getSplit()],
  ['splitFrequency', (rig, report) => (report.split && report.split.enabled ? rig.getSplitFreq() : undefined)],
  ['splitMode', (rig, report) => (report.split && report.split.enabled ? rig.getSplitMode() : undefined)],
  ['ptt', (rig) => rig.getPtt()],
  ['strength', (rig) => rig.getStrength()],
  ['supportedLevels', (rig) => rig.getSupportedLevels()],
  ['supportedFunctions', (rig) => rig.getSupportedFunctions()],
  ['dcd', (rig) => rig.getDcd()],
  ['ctcssTone', (rig) => rig.getCtcssTone()],
  ['dcsCode', (rig) => rig.getDcsCode()],
];

async function readStatus(t, report) {
  for (const [key, read] of statusReaders) {
    if (key === 'frequency') {
      report[key] = await call(t, `${t.where}: cannot read the frequency`, () => read(t.rig, report));
      continue;
    }
    try {
      const value = await read(t.rig, report);
      if (value !== undefined) report[key] = value;
    } catch (_) { /* the radio does not answer this one */ }
  }
  return report;
}

async function status(values) {
  const [t, report] = await withRadio(values, async (radio) => {
    const r = { connection: radio.rig.getConnectionInfo() };
    await readStatus(radio, r);
    return [radio, r];
  });
  print(values, report, (r) => statusText(t.title, r));
}

// movane set --freq 14074000 --mode USB [--passband narrow|wide] [--vfo VFO-B]
async function set(values) {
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

// --- serial -----------------------------------------------------------------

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

// The settings live in the handle, so they are shown and changed without a
// radio; --open proves them by opening it.
async function serial(values) {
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

// --- ports, models, version -------------------------------------------------

function portText(ports) {
  if (ports.length === 0) return 'no serial ports found';
  const width = Math.max(...ports.map((p) => p.device.length));
  return ports.map((p) => {
    const usb = p.vendorId === undefined ? [] : [`${p.vendorId}:${p.productId}`,
      [p.manufacturer, p.product].filter(Boolean).join(' '),
      p.serialNumber === undefined ? '' : `serial ${p.serialNumber}`];
    const line = [p.device.padEnd(width), p.driver || '', ...usb].filter(Boolean).join('  ');
    return [line, ...p.byId.map((link) => `${' '.repeat(width)}  --port ${link}`)].join('\n');
  }).join('\n');
}

async function ports(values) {
  print(values, await movane.listPorts(), portText);
}

function models(values, positionals) {
  const filter = (positionals[0] || '').toLowerCase();
  const rigs = Movane.getSupportedRigs().filter((r) => !filter
    || r.mfgName.toLowerCase().includes(filter) || r.modelName.toLowerCase().includes(filter));
  if (rigs.length === 0 && !values.json) {
    console.error(`no model matches "${positionals[0]}"`);
    return;
  }
  print(values, rigs, (list) => list.map((r) => `${String(r.rigModel).padStart(6)}  ${r.mfgName.padEnd(16)} `
    + `${r.modelName.padEnd(24)} ${r.rigType.padEnd(12)} ${r.status}`).join('\n'));
}

function version(values) {
  print(values, { hamlib: Movane.getHamlibVersion() }, (v) => v.hamlib);
}

// --- monitor ----------------------------------------------------------------

const POWER = { 0: 'off', 1: 'on', 2: 'standby', 4: 'operate' };
const onOff = (on) => (on ? 'on' : 'off');
// Snapshot key -> [label, format] of a monitor line, in the snapshot's order.
const FIELDS = {
  frequency: ['frequency', formatFrequency],
  mode: ['mode', String],
  passband: ['passband', formatWidth],
  vfo: ['VFO', String],
  ptt: ['PTT', onOff],
  split: ['split', onOff],
  txVfo: ['TX VFO', String],
  txFrequency: ['TX frequency', formatFrequency],
  txMode: ['TX mode', String],
  txPassband: ['TX passband', formatWidth],
  otherFrequency: ['other VFO', formatFrequency],
  otherMode: ['other mode', String],
  otherPassband: ['other passband', formatWidth],
  strength: ['S-meter', formatStrength],
  powerstat: ['power', (p) => POWER[p] || String(p)],
};

function changeText(changed) {
  return Object.entries(changed).filter(([key]) => FIELDS[key])
    .map(([key, value]) => `${FIELDS[key][0]} ${value === null ? '-' : FIELDS[key][1](value)}`).join('  ');
}

const clock = (time) => new Date(time).toISOString().slice(11, 23);

function positiveCount(text, option, unit) {
  if (text === undefined) return undefined;
  if (!/^\d+$/.test(text) || Number(text) === 0) throw new UsageError(`${option} must be a number of ${unit}, not "${text}"`);
  return Number(text);
}

// Until interrupted: one line per change, and offline/online.
async function monitor(values) {
  const poll = positiveCount(values.poll, '--poll', 'milliseconds');
  const { Radio } = movane;
  const t = target(values, (model, port) => (port === undefined
    ? new Radio(model, { poll }) : new Radio(model, port, { poll })));
  const { rig } = t;
  const line = (event, time, fields, text) => {
    console.log(values.json ? JSON.stringify({ event, time, ...fields }) : `${clock(time)}  ${text}`);
  };
  rig.on('change', (changed, state) => line('change', state.time, { changed, state }, changeText(changed)));
  rig.on('offline', (err) => line('offline', Date.now(), { error: err.message },
    `offline: ${radioFailure(t, t.where, err).message}`));
  rig.on('online', () => line('online', Date.now(), {}, 'online'));
  try {
    await open(t);
  } catch (err) {
    await rig.destroy().catch(() => {});
    throw err;
  }
  await untilSignal();
  await rig.close().catch(() => {});
  await rig.destroy().catch(() => {});
}

// Resolves on SIGINT or SIGTERM. A radio's own timers do not keep the
// process alive; this one does, until then.
function untilSignal() {
  const keepAlive = setInterval(() => {}, 60000);
  return new Promise((resolve) => {
    const done = () => {
      process.off('SIGINT', done);
      process.off('SIGTERM', done);
      clearInterval(keepAlive);
      resolve();
    };
    process.on('SIGINT', done);
    process.on('SIGTERM', done);
  });
}

// --- panel ------------------------------------------------------------------

const DEFAULT_LISTEN = '127.0.0.1:8073';
const DEFAULT_MAX_TRANSMIT_S = 180;

async function panel(values) {
  const { startPanel, parseListen } = require('../panel.js');
  let listen;
  try {
    listen = parseListen(values.listen === undefined ? DEFAULT_LISTEN : values.listen);
  } catch (err) {
    throw new UsageError(err.message);
  }
  const poll = positiveCount(values.poll, '--poll', 'milliseconds');
  const maxTransmitMs = (values['max-transmit'] === undefined ? DEFAULT_MAX_TRANSMIT_S
    : positiveCount(values['max-transmit'], '--max-transmit', 'seconds')) * 1000;
  const { Radio } = movane;
  const options = { maxTransmitMs, ...(poll === undefined ? {} : { poll }) };
  const t = target(values, (model, port) => (port === undefined
    ? new Radio(model, options) : new Radio(model, port, options)));
  let server;
  try {
    await open(t);
    server = await startPanel(t.rig, { ...listen, title: t.title }).catch((err) => {
      throw new Error(`cannot listen on ${values.listen || DEFAULT_LISTEN}: ${err.message}`);
    });
  } catch (err) {
    await t.rig.destroy().catch(() => {});
    throw err;
  }
  console.log(`movane panel for ${t.title}: ${server.url}`);
  if (server.token) console.log('Every request needs the token in this address; give it only to those who may transmit.');
  await untilSignal();
  await server.close();
  await t.rig.close().catch(() => {});
  await t.rig.destroy().catch(() => {});
}

// --- the table of commands --------------------------------------------------

const RADIO = { model: { type: 'string' }, port: { type: 'string' } };
const JSON_OPTION = { json: { type: 'boolean' } };

const commands = {
  status: { run: status, options: { ...RADIO, ...JSON_OPTION } },
  set: {
    run: set,
    options: {
      ...RADIO, ...JSON_OPTION,
      vfo: { type: 'string' }, freq: { type: 'string' }, mode: { type: 'string' }, passband: { type: 'string' },
    },
  },
  monitor: { run: monitor, options: { ...RADIO, ...JSON_OPTION, poll: { type: 'string' } } },
  panel: {
    run: panel,
    options: { ...RADIO, listen: { type: 'string' }, poll: { type: 'string' }, 'max-transmit': { type: 'string' } },
  },
  serial: {
    run: serial,
    options: {
      ...RADIO, ...JSON_OPTION,
      set: { type: 'string' }, ptt: { type: 'string' }, dcd: { type: 'string' }, open: { type: 'boolean' },
    },
  },
  ports: { run: ports, options: JSON_OPTION },
  models: { run: models, options: JSON_OPTION, positionals: 1 },
  version: { run: version, options: JSON_OPTION },
};

// parseArgs's own texts, in the words of this command line.
function usageMessage(err, name) {
  const quoted = /'([^']*)'/.exec(err.message);
  const what = quoted ? quoted[1] : '';
  switch (err.code) {
    case 'ERR_PARSE_ARGS_UNKNOWN_OPTION': return `unknown option ${what} for ${name}`;
    case 'ERR_PARSE_ARGS_UNEXPECTED_POSITIONAL': return `unexpected argument "${what}" for ${name}`;
    case 'ERR_PARSE_ARGS_INVALID_OPTION_VALUE': {
      const option = /--[\w-]+/.exec(err.message)[0];
      return /does not take an argument/.test(err.message) ? `${option} takes no value` : `${option} needs a value`;
    }
    default: return err.message;
  }
}

function parse(name, command, args) {
  let parsed;
  try {
    parsed = util.parseArgs({
      args,
      options: { ...command.options, help: { type: 'boolean', short: 'h' } },
      strict: true,
      allowPositionals: true,
    });
  } catch (err) {
    throw new UsageError(usageMessage(err, name), { showUsage: true });
  }
  const allowed = command.positionals || 0;
  if (parsed.positionals.length > allowed) {
    throw new UsageError(`unexpected argument "${parsed.positionals[allowed]}" for ${name}`, { showUsage: true });
  }
  return parsed;
}

async function main(argv) {
  const named = argv.length > 0 && !argv[0].startsWith('-');
  const name = named ? argv[0] : 'status';
  if (name === 'help') {
    process.stdout.write(USAGE);
    return;
  }
  const command = Object.prototype.hasOwnProperty.call(commands, name) ? commands[name] : undefined;
  if (!command) throw new UsageError(`unknown command "${name}"`, { showUsage: true });
  const { values, positionals } = parse(name, command, named ? argv.slice(1) : argv);
  if (values.help) {
    process.stdout.write(USAGE);
    return;
  }
  await command.run(values, positionals);
}

if (require.main === module) {
  main(process.argv.slice(2)).catch((err) => {
    process.stderr.write(`movane: ${err.message}\n${err.showUsage ? `\n${USAGE}` : ''}`);
    process.exitCode = err instanceof UsageError ? 2 : 1;
  });
}

module.exports = {
  main, commands, statusReaders, target, call, open, UsageError, formatFrequency, formatWidth, formatStrength, formatMode,
};
