'use strict';
// Functions (on/off switches of the current VFO) and radio parameters.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');

// Table order, with Hamlib's bits (rig.h).
const FUNCTIONS = [
  ['FAGC', 0], ['NB', 1], ['COMP', 2], ['VOX', 3], ['TONE', 4], ['TSQL', 5], ['SBKIN', 6], ['FBKIN', 7],
  ['ANF', 8], ['NR', 9], ['AIP', 10], ['APF', 11], ['TUNER', 30], ['XIT', 31], ['RIT', 24], ['LOCK', 16],
  ['MUTE', 17], ['VSC', 18], ['REV', 19], ['SQL', 20], ['ABM', 21], ['BC', 22], ['MBC', 23], ['AFC', 25],
  ['SATMODE', 26], ['SCOPE', 27], ['RESUME', 28], ['TBURST', 29],
];
const NAMES = FUNCTIONS.map(([name]) => name);
const VFO_CURR = String(0x20000000);

test('on the dummy rig', async (t) => {
  const rig = new Movane(1);
  await rig.open();
  t.after(() => rig.destroy());

  await t.test('each function switches on and off', async () => {
    for (const name of NAMES) {
      assert.strictEqual(await rig.setFunction(name, true), 0);
      assert.strictEqual(await rig.getFunction(name), true, `${name} on`);
      assert.strictEqual(await rig.setFunction(name, false), 0);
      assert.strictEqual(await rig.getFunction(name), false, `${name} off`);
    }
  });

  await t.test('switching one function leaves the others', async () => {
    await rig.setFunction('XIT', true);
    assert.strictEqual(await rig.getFunction('RIT'), false);
    assert.strictEqual(await rig.getFunction('TUNER'), false);
    await rig.setFunction('XIT', false);
  });

  await t.test('BACKLIGHT and APO read back as floats', async () => {
    for (const [name, value] of [['BACKLIGHT', 0.5], ['BACKLIGHT', 0.1], ['APO', 30], ['APO', 0]]) {
      assert.strictEqual(await rig.setParm(name, value), 0);
      assert.strictEqual(await rig.getParm(name), Math.fround(value), `${name} ${value}`);
    }
  });

  await t.test('the dummy lists all 28 functions in table order', () => {
    assert.deepStrictEqual(rig.getSupportedFunctions(), NAMES);
  });

  await t.test('argument errors throw and queue nothing', () => {
    const cases = [
      ['setFunction', [], TypeError, 'Expected (functionType: string, enable: boolean)'],
      ['setFunction', ['NB'], TypeError, 'Expected (functionType: string, enable: boolean)'],
      ['setFunction', ['NB', 1], TypeError, 'Expected (functionType: string, enable: boolean)'],
      ['setFunction', ['NB', 'true'], TypeError, 'Expected (functionType: string, enable: boolean)'],
      ['setFunction', ['nb', true], TypeError, 'Invalid function type'],
      ['setFunction', ['AGC', true], TypeError, 'Invalid function type'],
      ['getFunction', [], TypeError, 'Expected (functionType: string)'],
      ['getFunction', [1], TypeError, 'Expected (functionType: string)'],
      ['getFunction', ['rit'], TypeError, 'Invalid function type'],
      ['setParm', ['APO'], TypeError, 'Expected parameter name as string and value as number'],
      ['setParm', ['APO', '1'], TypeError, 'Expected parameter name as string and value as number'],
      ['setParm', [1, 1], TypeError, 'Expected parameter name as string and value as number'],
      ['setParm', ['NOPE', 1], Error, 'Invalid parameter name: NOPE'],
      ['setParm', ['backlight', 1], Error, 'Invalid parameter name: backlight'],
      ['getParm', [], TypeError, 'Expected parameter name as string'],
      ['getParm', [2], TypeError, 'Expected parameter name as string'],
      ['getParm', ['NOPE'], Error, 'Invalid parameter name: NOPE'],
    ];
    for (const [method, args, cls, message] of cases) {
      assert.throws(() => rig[method](...args), (e) => {
        assert.strictEqual(e.constructor, cls, `${method}(${JSON.stringify(args)}) threw ${e.name}`);
        assert.strictEqual(e.message, message);
        return true;
      });
    }
  });
});

test('a closed rig: functions are guarded, parameters reach Hamlib', async (t) => {
  const rig = new Movane(1);
  t.after(() => rig.destroy());
  for (const [method, args] of [['setFunction', []], ['setFunction', ['NB', true]], ['getFunction', [1]]]) {
    assert.throws(() => rig[method](...args), { name: 'TypeError', message: 'Rig is not open!' }, method);
  }
  assert.deepStrictEqual(rig.getSupportedFunctions(), NAMES);
  // Hamlib refuses calls on a handle that is not open.
  await assert.rejects(rig.setParm('APO', 1), { message: 'Invalid parameter' });
  await assert.rejects(rig.getParm('APO'), { message: 'Invalid parameter' });
});

test('after destroy: no functions listed, parameters reject', async () => {
  const rig = new Movane(1);
  await rig.destroy();
  assert.deepStrictEqual(rig.getSupportedFunctions(), []);
  await assert.rejects(rig.getParm('BACKLIGHT'), { message: 'RIG is not initialized or has been destroyed' });
});

test('what Hamlib is handed and what comes back', async () => {
  const { result, calls } = await runWithFaults({
    rig_get_func: { out: 5, times: 1 },
    rig_set_func: { status: -11, times: 1 },
    rig_get_parm: { status: -8, times: 1 },
  }, `
    const rig = new Movane(1);
    await rig.open();
    const nonZero = await rig.getFunction('NB');
    const reject = (p) => p.then(() => null, (e) => e.message);
    const failedSet = await reject(rig.setFunction('NB', true));
    const failedParm = await reject(rig.getParm('APO'));
    for (const name of ${JSON.stringify(NAMES)}) await rig.setFunction(name, true);
    await rig.setFunction('XIT', false);
    await rig.setParm('BACKLIGHT', 0.1);
    await rig.destroy();
    return { nonZero, failedSet, failedParm };
  `);
  assert.deepStrictEqual(result, { nonZero: true, failedSet: 'Feature not available', failedParm: 'Protocol error' });
  const sets = calls.filter((c) => c.fn === 'rig_set_func').slice(1);
  assert.deepStrictEqual(sets.map((c) => c.args), [
    ...FUNCTIONS.map(([, bit]) => ({ vfo: VFO_CURR, func: String(2 ** bit), status: '1' })),
    { vfo: VFO_CURR, func: '2147483648', status: '0' },
  ]);
  const parm = calls.find((c) => c.fn === 'rig_set_parm');
  // BACKLIGHT is Hamlib's parameter bit 2; the value is narrowed to a float.
  assert.deepStrictEqual(parm.args, { parm: '4', f: String(Math.fround(0.1).toPrecision(9)) });
});
