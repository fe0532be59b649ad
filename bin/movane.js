#!/usr/bin/env node
'use strict';
// movane: a small command line over the module, on Hamlib's dummy rig by default.
const { Movane } = require('..');

const USAGE = `usage: movane <command> [options]

commands:
  models [TEXT]          list the rig models Hamlib supports (TEXT filters by maker or name)
  version                print Hamlib's version
  status                 open the radio, print what it reports as JSON, close it
  set [--vfo V] [--freq HZ] [--mode M [--passband narrow|wide]]
                         open the radio, select the VFO, set frequency and mode,
                         print what it then reports, close it
  serial [--set NAME=VALUE,...] [--ptt TYPE] [--dcd TYPE] [--open]
                         show (and change) the serial settings and line types
                         without opening the radio; --open then opens it once

options:
  --model N              Hamlib model number (default 1, the dummy rig)
  --port P               serial device or rigctld host:port (default /dev/ttyUSB0;
                         the dummy rig needs none)
`;

function parseArgs(argv) {
  const opts = { _: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a.startsWith('--')) {
      const eq = a.indexOf('=');
      if (eq > 0) opts[a.slice(2, eq)] = a.slice(eq + 1);
      else if (i + 1 < argv.length && !argv[i + 1].startsWith('--')) opts[a.slice(2)] = argv[++i];
      else opts[a.slice(2)] = true;
    } else {
      opts._.push(a);
    }
  }
  return opts;
}

function makeRig(opts) {
  const model = opts.model === undefined ? 1 : Number(opts.model);
  if (!Number.isInteger(model) || model < 0) throw new Error(`--model must be a model number, not ${opts.model}`);
  return opts.port === undefined ? new Movane(model) : new Movane(model, String(opts.port));
}

// What `status` reads: [key, read(rig)]. A reading the radio refuses is left out.
const statusReaders = [];
// Tuning and VFO control
statusReaders.push(
  ['frequency', (rig) => rig.getFrequency()],
  ['mode', (rig) => rig.getMode()],
  ['vfo', (rig) => rig.getVfo()],
  ['split', (rig) => rig.getSplit()],
  ['ptt', (rig) => rig.getPtt()],
);
// Radio features
statusReaders.push(
  ['strength', (rig) => rig.getStrength()],
  ['supportedLevels', (rig) => rig.getSupportedLevels()],
  ['supportedFunctions', (rig) => rig.getSupportedFunctions()],
);

// Adds what the radio answers to the report; a reading it refuses is left out.
async function readStatus(rig, report) {
  for (const [key, read] of statusReaders) {
    try {
      report[key] = await read(rig);
    } catch (_) { /* the radio does not answer this one */ }
  }
  return report;
}

async function status(opts) {
  const rig = makeRig(opts);
  const report = { connection: rig.getConnectionInfo() };
  try {
    await rig.open();
    await readStatus(rig, report);
    report.connection = rig.getConnectionInfo();
    await rig.close();
  } finally {
    await rig.destroy().catch(() => {});
  }
  console.log(JSON.stringify(report, null, 2));
}

// movane set --freq 14074000 --mode USB [--passband narrow|wide] [--vfo VFO-B]
async function set(opts) {
  if (opts.freq === undefined && opts.mode === undefined && opts.vfo === undefined) {
    throw new Error('set needs --freq, --mode or --vfo');
  }
  const frequency = opts.freq === undefined ? undefined : Number(opts.freq);
  if (opts.freq !== undefined && !Number.isFinite(frequency)) throw new Error(`--freq must be a number of Hz, not ${opts.freq}`);
  if (opts.passband !== undefined && opts.mode === undefined) throw new Error('--passband needs --mode');
  const rig = makeRig(opts);
  try {
    await rig.open();
    if (opts.vfo !== undefined) await rig.setVfo(String(opts.vfo));
    if (frequency !== undefined) await rig.setFrequency(frequency);
    if (opts.mode !== undefined) {
      const args = [String(opts.mode)];
      if (opts.passband !== undefined) args.push(String(opts.passband));
      await rig.setMode(...args);
    }
    console.log(JSON.stringify(await readStatus(rig, {}), null, 2));
    await rig.close();
  } finally {
    await rig.destroy().catch(() => {});
  }
}

function models(opts) {
  const filter = (opts._[1] || '').toLowerCase();
  const rigs = Movane.getSupportedRigs().filter((r) => !filter
    || r.mfgName.toLowerCase().includes(filter) || r.modelName.toLowerCase().includes(filter));
  for (const r of rigs) {
    console.log(`${String(r.rigModel).padStart(6)}  ${r.mfgName.padEnd(16)} ${r.modelName.padEnd(24)} ${r.rigType.padEnd(12)} ${r.status}`);
  }
  if (rigs.length === 0) console.error(`no model matches "${opts._[1]}"`);
}

// Tone squelch and line status.
statusReaders.push(
  ['dcd', (rig) => rig.getDcd()],
  ['ctcssTone', (rig) => rig.getCtcssTone()],
  ['dcsCode', (rig) => rig.getDcsCode()],
);

// Serial port configuration and line types.
const SERIAL_SETTINGS = ['data_bits', 'stop_bits', 'serial_parity', 'serial_handshake', 'rts_state', 'dtr_state',
  'rate', 'timeout', 'retry', 'write_delay', 'post_write_delay', 'flushx'];

// The settings live in the handle, so they are shown and changed without a
// radio; --open proves them by opening it.
async function serial(opts) {
  const rig = makeRig(opts);
  try {
    const changes = typeof opts.set === 'string' ? opts.set.split(',').filter(Boolean) : [];
    for (const change of changes) {
      const eq = change.indexOf('=');
      if (eq <= 0) throw new Error(`--set takes NAME=VALUE, not "${change}"`);
      await rig.setSerialConfig(change.slice(0, eq), change.slice(eq + 1));
    }
    if (opts.ptt !== undefined) await rig.setPttType(String(opts.ptt));
    if (opts.dcd !== undefined) await rig.setDcdType(String(opts.dcd));
    const report = { connection: rig.getConnectionInfo(), serial: {} };
    for (const name of SERIAL_SETTINGS) report.serial[name] = await rig.getSerialConfig(name);
    report.pttType = await rig.getPttType();
    report.dcdType = await rig.getDcdType();
    if (opts.open) {
      await rig.open();
      report.opened = true;
      await rig.close();
    }
    console.log(JSON.stringify(report, null, 2));
  } finally {
    await rig.destroy().catch(() => {});
  }
}

const commands = {
  models,
  version: () => console.log(Movane.getHamlibVersion()),
  status,
  set,
  serial,
};

async function main(argv) {
  const opts = parseArgs(argv);
  const name = opts._[0] || 'status';
  if (opts.help || name === 'help') {
    process.stdout.write(USAGE);
    return;
  }
  const command = commands[name];
  if (!command) {
    process.stderr.write(`unknown command "${name}"\n${USAGE}`);
    process.exitCode = 2;
    return;
  }
  await command(opts);
}

if (require.main === module) {
  main(process.argv.slice(2)).catch((err) => {
    console.error(`movane: ${err.message}`);
    process.exitCode = 1;
  });
}

module.exports = { main, commands, statusReaders, makeRig, parseArgs };
