'use strict';
// The demo's set command and the tuning readings of its status.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { execFile } = require('child_process');

const { Movane } = require(path.join(__dirname, '..'));

const cli = path.join(__dirname, '..', 'bin', 'movane.js');

function run(...args) {
  return new Promise((resolve) => {
    execFile(process.execPath, [cli, ...args], { encoding: 'utf8', timeout: 30000 }, (err, stdout, stderr) => {
      resolve({ code: err ? err.code : 0, stdout, stderr });
    });
  });
}

test('set tunes the dummy rig and prints what it then reports', async () => {
  const r = await run('set', '--freq', '14074000', '--mode', 'CW', '--passband', 'narrow', '--json');
  assert.strictEqual(r.code, 0, r.stderr);
  // Only the report, also where Hamlib calls the frequency callback (the
  // dummy of 4.7 does): the command line's handles print nothing of it.
  const report = JSON.parse(r.stdout);
  assert.strictEqual(report.frequency, 14074000);
  assert.strictEqual(report.mode.mode, 'CW');
  assert.strictEqual(typeof report.vfo, 'string');
  assert.deepStrictEqual(Object.keys(report.split), ['enabled', 'txVfo']);
});

test('set refuses bad input with the module\'s message, as a usage error', async () => {
  for (const [args, message] of [
    [['set', '--mode', 'usb'], `movane: Invalid mode: usb (one of ${new Movane(1).getSupportedModes().join(', ')})`],
    [['set', '--freq', '999'], 'movane: Frequency out of range (1 kHz - 10 GHz)'],
    [['set', '--vfo', 'VFO-C'], 'movane: --vfo must be VFO-A or VFO-B (or VFOA, A, VFOB, B), not "VFO-C"'],
    [['set'], 'movane: set needs --freq, --mode or --vfo'],
  ]) {
    const r = await run(...args);
    assert.strictEqual(r.code, 2, args.join(' '));
    assert.strictEqual(r.stderr.trim(), message);
  }
});

test('status reports frequency, mode and passband, VFO and split of the dummy rig', async () => {
  const r = await run('status', '--json');
  assert.strictEqual(r.code, 0, r.stderr);
  const report = JSON.parse(r.stdout);
  assert.strictEqual(typeof report.frequency, 'number');
  assert.deepStrictEqual(Object.keys(report.mode), ['mode', 'bandwidth']);
  assert.match(report.vfo, /^VFO-/);
  assert.strictEqual(typeof report.split.enabled, 'boolean');
});
