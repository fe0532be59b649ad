'use strict';
// Levels and signal strength: names, float values, strength as an integer.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');

const SETTABLE = ['AF', 'RF', 'SQL', 'RFPOWER', 'MICGAIN', 'IF', 'APF', 'NR', 'PBT_IN', 'PBT_OUT', 'CWPITCH',
  'KEYSPD', 'NOTCHF', 'COMP', 'AGC', 'BKINDL', 'BALANCE', 'VOXGAIN', 'VOXDELAY', 'ANTIVOX'];
const METERS = ['STRENGTH', 'RAWSTR', 'SWR', 'ALC', 'RFPOWER_METER', 'COMP_METER', 'VD_METER', 'ID_METER', 'TEMP_METER'];
const READABLE = ['AF', 'RF', 'SQL', 'RFPOWER', 'MICGAIN', ...METERS];
// Hamlib's level bits (rig.h).
const BIT = {
  AF: 3, RF: 4, SQL: 5, RFPOWER: 12, MICGAIN: 13, IF: 6, APF: 7, NR: 8, PBT_IN: 9, PBT_OUT: 10, CWPITCH: 11,
  KEYSPD: 14, NOTCHF: 15, COMP: 16, AGC: 17, BKINDL: 18, BALANCE: 19, VOXGAIN: 21, VOXDELAY: 2, ANTIVOX: 22,
  STRENGTH: 30, RAWSTR: 26, SWR: 28, ALC: 29, RFPOWER_METER: 32, COMP_METER: 33, VD_METER: 34, ID_METER: 35,
  TEMP_METER: 48,
};
const VFO_CURR = String(0x20000000);
const VFO_B = String(1 << 1);

test('on the dummy rig', async (t) => {
  const rig = new Movane(1);
  await rig.open();
  t.after(() => rig.destroy());

  await t.test('the readable settable levels read back the float that was set', async () => {
    for (const name of ['AF', 'RF', 'SQL', 'RFPOWER', 'MICGAIN']) {
      for (const value of [0.25, 0.1, 0.75]) {
        assert.strictEqual(await rig.setLevel(name, value), 0);
        // 0.1 comes back as the nearest float, widened.
        assert.strictEqual(await rig.getLevel(name), Math.fround(value), `${name} ${value}`);
      }
    }
  });

  await t.test('every settable level is accepted', async () => {
    for (const name of SETTABLE) assert.strictEqual(await rig.setLevel(name, 1), 0, name);
  });

  await t.test('every meter reads as a number', async () => {
    for (const name of METERS) assert.strictEqual(typeof await rig.getLevel(name), 'number', name);
  });

  await t.test('getStrength resolves with an integer', async () => {
    for (const args of [[], ['VFO-A'], ['VFO-B'], [3]]) {
      const s = await rig.getStrength(...args);
      assert.ok(Number.isInteger(s), `${JSON.stringify(args)} gave ${s}`);
    }
  });

  await t.test('the dummy lists all 29 levels in table order', () => {
    assert.deepStrictEqual(rig.getSupportedLevels(), [...SETTABLE, ...METERS]);
  });

  await t.test('argument errors throw a TypeError and queue nothing', () => {
    const cases = [
      ['setLevel', [], 'Expected (levelType: string, value: number)'],
      ['setLevel', ['AF'], 'Expected (levelType: string, value: number)'],
      ['setLevel', ['AF', '0.5'], 'Expected (levelType: string, value: number)'],
      ['setLevel', [3, 0.5], 'Expected (levelType: string, value: number)'],
      ['setLevel', ['af', 0.5], 'Invalid level type'],
      ['setLevel', ['AF ', 0.5], 'Invalid level type'],
      ['setLevel', ['STRENGTH', 1], 'Invalid level type'],
      ['setLevel', ['SWR', 1], 'Invalid level type'],
      ['setLevel', ['PREAMP', 1], 'Invalid level type'],
      ['getLevel', [], 'Expected (levelType: string)'],
      ['getLevel', [3], 'Expected (levelType: string)'],
      ['getLevel', ['KEYSPD'], 'Invalid level type'],
      ['getLevel', ['AGC'], 'Invalid level type'],
      ['getLevel', ['strength'], 'Invalid level type'],
    ];
    for (const [method, args, message] of cases) {
      assert.throws(() => rig[method](...args), { name: 'TypeError', message }, `${method}(${JSON.stringify(args)})`);
    }
  });
});

test('a closed rig: the guard comes first; the list still answers', async (t) => {
  const rig = new Movane(1);
  t.after(() => rig.destroy());
  for (const [method, args] of [['setLevel', []], ['setLevel', ['AF', 0.5]], ['getLevel', [7]], ['getStrength', ['VFO-B']]]) {
    assert.throws(() => rig[method](...args), { name: 'TypeError', message: 'Rig is not open!' }, method);
  }
  assert.deepStrictEqual(rig.getSupportedLevels(), [...SETTABLE, ...METERS]);
});

test('after destroy the level list is empty', async () => {
  const rig = new Movane(1);
  await rig.destroy();
  assert.deepStrictEqual(rig.getSupportedLevels(), []);
});

test('a model without levels lists none', async (t) => {
  // The network model declares nothing until it has been opened.
  const rig = new Movane(2, '127.0.0.1:1');
  t.after(() => rig.destroy());
  assert.deepStrictEqual(rig.getSupportedLevels(), []);
});

const INTEGER_LEVELS = ['IF', 'CWPITCH', 'KEYSPD', 'NOTCHF', 'AGC', 'BKINDL', 'VOXDELAY', 'STRENGTH', 'RAWSTR'];
const LEVEL_OF_BIT = Object.fromEntries(Object.entries(BIT).map(([name, bit]) => [String(2 ** bit), name]));

test('what Hamlib is handed and what comes back', async () => {
  const { result, calls } = await runWithFaults({ rig_set_level: { status: -9, times: 1 }, rig_get_level: { out: -54, times: 1 } }, `
    const rig = new Movane(1);
    await rig.open();
    const failed = await rig.setLevel('AF', 0.5).then(() => null, (e) => ({ message: e.message, code: e.code, status: e.status }));
    const strength = await rig.getStrength();
    for (const name of ${JSON.stringify(SETTABLE)}) await rig.setLevel(name, 20.5);
    for (const name of ${JSON.stringify(READABLE)}) await rig.getLevel(name);
    await rig.setLevel('AF', NaN);
    await rig.setLevel('AF', -3);
    for (const v of [undefined, 'VFO-B', 'VFO-C', 5]) await rig.getStrength(v);
    await rig.destroy();
    return { failed, strength };
  `);
  assert.deepStrictEqual(result, { failed: { message: 'Command rejected by the rig', code: 'RIG_ERJCTED', status: -9 }, strength: -54 });

  const sets = calls.filter((c) => c.fn === 'rig_set_level');
  const gets = calls.filter((c) => c.fn === 'rig_get_level');
  // The failed call, then one per name, then NaN and -3.
  // Integer levels travel in the integer member of Hamlib's value, the others as floats.
  assert.deepStrictEqual(sets.slice(1, 1 + SETTABLE.length).map(({ args }) =>
    ({ vfo: args.vfo, level: args.level, value: INTEGER_LEVELS.includes(LEVEL_OF_BIT[args.level]) ? args.i : args.f })),
  SETTABLE.map((name) => ({ vfo: VFO_CURR, level: String(2 ** BIT[name]), value: INTEGER_LEVELS.includes(name) ? '20' : '20.5' })));
  assert.deepStrictEqual(sets.slice(-2).map((c) => c.args.f), ['nan', '-3']);
  // The first strength read, the levels, then the four strength reads.
  assert.strictEqual(gets[0].args.level, String(2 ** BIT.STRENGTH));
  assert.deepStrictEqual(gets.slice(1, 1 + READABLE.length).map((c) => c.args),
    READABLE.map((name) => ({ vfo: VFO_CURR, level: String(2 ** BIT[name]) })));
  assert.deepStrictEqual(gets.slice(-4).map((c) => [c.args.vfo, c.args.level]),
    [VFO_CURR, VFO_B, VFO_CURR, VFO_CURR].map((vfo) => [vfo, String(2 ** BIT.STRENGTH)]));
});

test('the demo\'s status reports strength and the supported levels and functions', () => {
  const { execFileSync } = require('child_process');
  const report = JSON.parse(execFileSync(process.execPath, [path.join(__dirname, '..', 'bin', 'movane.js'), 'status', '--json'], { encoding: 'utf8' }));
  assert.ok(Number.isInteger(report.strength), `strength ${report.strength}`);
  assert.deepStrictEqual(report.supportedLevels, [...SETTABLE, ...METERS]);
  assert.strictEqual(report.supportedFunctions.length, 28);
});

test('integer meters read back through the integer member', async () => {
  const { result } = await runWithFaults({ rig_get_level: { out: -54, times: 2 } }, `
    const rig = new Movane(1);
    await rig.open();
    return [await rig.getLevel('STRENGTH'), await rig.getLevel('RAWSTR'), Number.isInteger(await rig.getLevel('STRENGTH'))];
  `);
  assert.deepStrictEqual(result, [-54, -54, true]);
});
