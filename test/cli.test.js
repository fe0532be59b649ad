'use strict';
// The movane command line on the dummy rig.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { spawnSync } = require('child_process');

const bin = path.join(__dirname, '..', 'bin', 'movane.js');
const cli = (...args) => spawnSync(process.execPath, [bin, ...args], { encoding: 'utf8' });

test('movane version, models and status', () => {
  const version = cli('version');
  assert.strictEqual(version.status, 0);
  assert.match(version.stdout, /^Hamlib 4\./);

  const kenwood = cli('models', 'kenwood');
  assert.strictEqual(kenwood.status, 0);
  const [header, ...lines] = kenwood.stdout.trim().split('\n');
  assert.match(header, /^model {2}maker {4}name +type +status$/);
  assert.ok(lines.length > 5);
  assert.ok(lines.every((l) => /Kenwood/i.test(l)), 'filtered by maker');
  assert.ok(lines.some((l) => /^\s*2014\s+Kenwood\s+TS-2000/.test(l)));

  const status = cli('status', '--json');
  assert.strictEqual(status.status, 0, status.stderr);
  const report = JSON.parse(status.stdout);
  assert.strictEqual(report.connection.currentModel, 1);
  assert.strictEqual(report.connection.isOpen, true, 'reported while open');

  // A model number the catalogue does not have is refused before Hamlib is asked.
  const bad = cli('status', '--model', '3');
  assert.deepStrictEqual([bad.status, bad.stderr], [2, 'movane: unknown model 3 (movane models lists the models Hamlib supports)\n']);
  assert.strictEqual(cli('frobnicate').status, 2);
});

test('the tuning example runs on the dummy rig', () => {
  const r = spawnSync(process.execPath, [path.join(__dirname, '..', 'examples', 'tune.js')], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  assert.match(r.stdout, /^frequency 14074000$/m);
  assert.match(r.stdout, /mode \{ mode: 'USB', bandwidth: 3000 \}/);
});

const { formatFrequency, formatStrength } = require('../lib/panel/static/format.js');
const { freePort } = require('./helpers/rigctld');
const emulator = require('./helpers/kenwood-emulator');
const { execFile } = require('child_process');

const cliAsync = (...args) => new Promise((resolve) => {
  execFile(process.execPath, [bin, ...args], { encoding: 'utf8', timeout: 30000 },
    (err, stdout, stderr) => resolve({ status: err ? err.code : 0, stdout, stderr }));
});

test('usage errors exit 2 with the offending word and the usage on stderr, and open no radio', () => {
  for (const [args, message] of [
    [['status', '--modle', '3'], 'unknown option --modle for status'],
    [['models', '--freq', '1'], 'unknown option --freq for models'],
    [['status', '--json=yes'], '--json takes no value'],
    [['status', 'extra'], 'unexpected argument "extra" for status'],
    [['models', 'icom', 'yaesu'], 'unexpected argument "yaesu" for models'],
    [['status', '--model'], '--model needs a value'],
    [['frobnicate'], 'unknown command "frobnicate"'],
  ]) {
    const r = cli(...args);
    assert.strictEqual(r.status, 2, args.join(' '));
    assert.strictEqual(r.stdout, '', `${args.join(' ')}: nothing on stdout`);
    assert.ok(r.stderr.startsWith(`movane: ${message}`), `${args.join(' ')}: ${r.stderr}`);
    assert.match(r.stderr, /^usage: movane <command>/m, args.join(' '));
  }
  for (const [args, message] of [
    [['status', '--model', 'abc'], 'movane: unknown model "abc" (movane models lists the models Hamlib supports)'],
    [['set', '--freq', '14.074MHzz'], 'movane: --freq must be a frequency such as 14074000, 7074k or 14.074M, not "14.074MHzz"'],
    [['panel', '--listen', 'radio'], 'movane: --listen takes HOST:PORT, not "radio"'],
    [['panel', '--max-transmit=-5'], 'movane: --max-transmit must be a number of seconds, not "-5"'],
  ]) {
    const r = cli(...args);
    assert.deepStrictEqual([r.status, r.stdout, r.stderr.trim()], [2, '', message], args.join(' '));
  }
  const help = cli('status', '--help');
  assert.strictEqual(help.status, 0);
  assert.match(help.stdout, /^usage: movane/);
});

test('status prints a few readable lines; --json prints the report of every command', () => {
  const r = cli('status');
  assert.strictEqual(r.status, 0, r.stderr);
  const lines = r.stdout.trimEnd().split('\n');
  assert.strictEqual(lines[0], 'Hamlib Dummy (model 1)');
  const rows = Object.fromEntries(lines.slice(1).map((l) => l.split(/\s{2,}/)));
  // The dummy reads PTT only where its PTT type is RIG from the start (Hamlib 4.7).
  const ptt = rows.PTT === undefined ? [] : ['PTT'];
  assert.deepStrictEqual(Object.keys(rows), ['frequency', 'mode', 'VFO', 'split', ...ptt, 'S-meter']);
  if (ptt.length) assert.strictEqual(rows.PTT, 'off');
  assert.strictEqual(rows.frequency, '145.000 000 MHz');
  assert.strictEqual(rows.mode, 'FM, passband 15 kHz');
  assert.strictEqual(rows.VFO, 'VFO-A');
  assert.strictEqual(rows.split, 'off');
  assert.match(rows['S-meter'], /^S\d( \(-\d+ dB\))?$|^S9\+\d+ dB$/);

  for (const args of [['status'], ['set', '--vfo', 'VFO-B'], ['serial'], ['models', 'dummy'], ['version'], ['ports']]) {
    const json = cli(...args, '--json');
    assert.strictEqual(json.status, 0, `${args}: ${json.stderr}`);
    assert.doesNotThrow(() => JSON.parse(json.stdout), `${args} --json: ${json.stdout}`);
  }
});

test('frequencies and S-meter readings as a person reads them', () => {
  for (const [hz, text] of [
    [14074000, '14.074 000 MHz'], [7074001, '7.074 001 MHz'], [1000, '0.001 000 MHz'],
    [10e9, '10000.000 000 MHz'], [145000000.4, '145.000 000 MHz'], [3573999.6, '3.574 000 MHz'],
  ]) assert.strictEqual(formatFrequency(hz), text, String(hz));
  for (const [db, text] of [[0, 'S9'], [10, 'S9+10 dB'], [-12, 'S7 (-12 dB)'], [-3, 'S9 (-3 dB)'], [-60, 'S0 (-60 dB)']]) {
    assert.strictEqual(formatStrength(db), text, String(db));
  }
});

test('a failure says what failed, where, and what to check, and exits 1', async () => {
  const port = await freePort();
  const emu = await emulator.start({ silent: true });
  try {
    const cases = [
      [['--model', '2014', '--port', '/dev/nonexistent'],
        'cannot open Kenwood TS-2000 on /dev/nonexistent: IO error (no such device; check --port)'],
      [['--model', '2', '--port', `127.0.0.1:${port}`],
        `cannot open rigctld at 127.0.0.1:${port}: IO error (nothing answers at 127.0.0.1:${port}; check that rigctld runs there)`],
      [['--model', '2014', '--port', emu.path],
        `cannot open Kenwood TS-2000 on ${emu.path}: Communication timed out (the radio does not answer; `
        + 'check that it is on, the cable, the serial rate (--set rate=...) and --model 2014)'],
    ];
    const results = await Promise.all(cases.map(([args]) => cliAsync('status', ...args)));
    results.forEach((r, i) => {
      assert.deepStrictEqual([r.status, r.stdout, r.stderr], [1, '', `movane: ${cases[i][1]}\n`], cases[i][0].join(' '));
    });
    assert.ok(emu.received.length > 0, 'the silent radio was asked');
  } finally {
    await emu.stop();
  }
});
