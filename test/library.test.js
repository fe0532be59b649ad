'use strict';
// The static calls: catalogue, version, debug level.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.join(__dirname, '..');
const { Movane } = require(root);
const { hamlib } = require('./helpers/hamlib');

const RIG_TYPES = ['Other', 'Receiver', 'Transceiver', 'Scanner', 'Mobile', 'Handheld', 'PC Receiver', 'Computer', 'Trunk Scanner', 'Unknown'];

test('the catalogue: every entry has exactly six keys in order, model-number order, known rig types', () => {
  const rigs = Movane.getSupportedRigs();
  // Every model Hamlib lists (283 in 4.5.4, 313 in 4.6.2, 322 in 4.7.2).
  assert.ok(Array.isArray(rigs));
  assert.strictEqual(rigs.length, hamlib().models);
  for (const r of rigs) {
    assert.deepStrictEqual(Object.keys(r), ['rigModel', 'modelName', 'mfgName', 'version', 'status', 'rigType']);
    assert.strictEqual(typeof r.rigModel, 'number');
    for (const k of ['modelName', 'mfgName', 'version', 'status']) assert.strictEqual(typeof r[k], 'string', k);
    assert.ok(RIG_TYPES.includes(r.rigType), r.rigType);
  }
  const byModel = new Map(rigs.map((r) => [r.rigModel, r]));
  assert.deepStrictEqual(byModel.get(1), { rigModel: 1, modelName: 'Dummy', mfgName: 'Hamlib', version: byModel.get(1).version, status: 'Stable', rigType: 'Other' });
  assert.strictEqual(byModel.get(2014).rigType, 'Transceiver');
  // A tuner, and a receiver that is also a handheld, have no name of their own.
  assert.strictEqual(byModel.get(2032).rigType, 'Unknown');
  assert.strictEqual(byModel.get(3036).rigType, 'Unknown');
  assert.strictEqual(Movane.getSupportedRigs().length, rigs.length, 'a second walk gives the same catalogue');
});

test('each catalogue is the caller\'s own: changing one does not change the next', () => {
  const first = Movane.getSupportedRigs();
  const pristine = JSON.stringify(first);
  first[0].modelName = 'changed';
  first.pop();
  const second = Movane.getSupportedRigs();
  assert.notStrictEqual(second, first);
  assert.strictEqual(JSON.stringify(second), pristine);
});

test('the version string needs no radio and does not change', () => {
  const v = Movane.getHamlibVersion(1, 2);
  assert.match(v, /^Hamlib 4\./);
  assert.strictEqual(Movane.getHamlibVersion(), v);
});

test('setDebugLevel argument rules; getDebugLevel always throws', () => {
  const cases = [
    [[5], undefined], [[0], undefined], [[4.9], undefined], [[NaN], undefined], [[4294967298], undefined],
    [[6], { name: 'RangeError', message: 'Debug level must be between 0 (NONE) and 5 (TRACE)' }],
    [[-1], { name: 'RangeError', message: 'Debug level must be between 0 (NONE) and 5 (TRACE)' }],
    [['5'], { name: 'TypeError', message: 'Debug level (number) required' }],
    [[], { name: 'TypeError', message: 'Debug level (number) required' }],
  ];
  try {
    for (const [args, expected] of cases) {
      if (expected === undefined) assert.strictEqual(Movane.setDebugLevel(...args), undefined, String(args));
      else assert.throws(() => Movane.setDebugLevel(...args), expected, String(args));
    }
  } finally {
    Movane.setDebugLevel(0);
  }
  const msg = 'Getting debug level is not supported by Hamlib API. Please track the debug level you set using setDebugLevel().';
  assert.throws(() => Movane.getDebugLevel(), (e) => e.constructor === Error && e.message === msg);
  Movane.setDebugLevel(3);
  assert.throws(() => Movane.getDebugLevel(), { message: msg });
  Movane.setDebugLevel(0);
});

// What Hamlib prints to stderr while a handle is made at a level.
function debugOutput(setup) {
  const r = spawnSync(process.execPath, ['-e', `
    const { Movane } = require(${JSON.stringify(root)});
    (async () => {
      ${setup}
      new Movane(1);
    })();
  `], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  return r.stderr.split('\n').filter(Boolean).length;
}

test('the level set is the 32-bit conversion of the number, and loading sets it back to none', async () => {
  assert.strictEqual(debugOutput(''), 0, 'silent after load');
  const trace = debugOutput('Movane.setDebugLevel(5)');
  const verbose = debugOutput('Movane.setDebugLevel(4)');
  assert.ok(trace > verbose && verbose > 0, `trace ${trace} > verbose ${verbose} > 0`);
  assert.strictEqual(debugOutput('Movane.setDebugLevel(4.9)'), verbose);
  assert.strictEqual(debugOutput('Movane.setDebugLevel(5); Movane.setDebugLevel(NaN)'), 0);
  assert.strictEqual(debugOutput('Movane.setDebugLevel(4294967298)'), debugOutput('Movane.setDebugLevel(2)'));
  // A second environment (a worker thread) loading the module silences Hamlib again.
  assert.strictEqual(debugOutput(`
    Movane.setDebugLevel(5);
    const { Worker } = require('worker_threads');
    const w = new Worker('require(' + JSON.stringify(${JSON.stringify(root)}) + ').Movane.getSupportedRigs()', { eval: true });
    await new Promise((res, rej) => w.on('exit', res).on('error', rej));
  `), 0);
});
