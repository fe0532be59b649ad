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
  const lines = kenwood.stdout.trim().split('\n');
  assert.ok(lines.length > 5);
  assert.ok(lines.every((l) => /Kenwood/i.test(l)), 'filtered by maker');
  assert.ok(lines.some((l) => /^\s*2014\s+Kenwood\s+TS-2000/.test(l)));

  const status = cli('status');
  assert.strictEqual(status.status, 0, status.stderr);
  const report = JSON.parse(status.stdout);
  assert.strictEqual(report.connection.currentModel, 1);
  assert.strictEqual(report.connection.isOpen, true, 'reported while open');

  const bad = cli('status', '--model', '3');
  assert.strictEqual(bad.status, 1);
  assert.match(bad.stderr, /Unable to initialize rig \(model: 3\)/);
  assert.strictEqual(cli('frobnicate').status, 2);
});

test('the tuning example runs on the dummy rig', () => {
  const r = spawnSync(process.execPath, [path.join(__dirname, '..', 'examples', 'tune.js')], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  assert.match(r.stdout, /^frequency 14074000$/m);
  assert.match(r.stdout, /mode \{ mode: 'USB', bandwidth: 3000 \}/);
});
