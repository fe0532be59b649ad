'use strict';
// Scanning, VFO operations, antennas, power state and reset.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');

const VFO_CURR = String(0x20000000);
const VFO_B = '2';
const OPS = [['CPY', 1], ['XCHG', 2], ['FROM_VFO', 4], ['TO_VFO', 8], ['MCL', 16], ['UP', 32], ['DOWN', 64],
  ['BAND_UP', 128], ['BAND_DOWN', 256], ['LEFT', 512], ['RIGHT', 1024], ['TUNE', 2048], ['TOGGLE', 4096]];

test('on the dummy rig', async (t) => {
  const rig = new Movane(1);
  await rig.open();
  t.after(() => rig.destroy());

  await t.test('scans start and stop', async () => {
    for (const args of [['VFO'], ['MEM', 5], ['PROG'], ['DELTA'], ['PRIO']]) {
      assert.strictEqual(await rig.startScan(...args), 0, args[0]);
      assert.strictEqual(await rig.stopScan(), 0);
    }
  });

  await t.test('each VFO operation but MCL', async () => {
    // MCL corrupts the dummy's channel memory; its value is checked through the fixture.
    for (const [name] of OPS.filter(([n]) => n !== 'MCL')) {
      const answer = await rig.vfoOperation(name).catch((e) => e.message);
      // The dummy has no band steps.
      assert.strictEqual(answer, name.startsWith('BAND_') ? 'Feature not implemented' : 0, name);
    }
  });

  await t.test('an antenna set reads back', async () => {
    for (const antenna of [2, 1]) {
      assert.strictEqual(await rig.setAntenna(antenna), 0);
      const read = await rig.getAntenna();
      assert.deepStrictEqual(Object.keys(read), ['currentAntenna', 'txAntenna', 'rxAntenna', 'option']);
      assert.strictEqual(read.currentAntenna, antenna);
      assert.strictEqual(read.option, 0);
    }
  });

  await t.test('the power state reads back', async () => {
    for (const state of [0, 1]) {
      assert.strictEqual(await rig.setPowerstat(state), 0);
      assert.strictEqual(await rig.getPowerstat(), state);
    }
  });

  await t.test('the dummy refuses a reset', async () => {
    await assert.rejects(rig.reset(), (e) => e.constructor === Error && e.message === 'Feature not available' && e.code === 'RIG_ENAVAIL' && e.status === -11);
  });

  await t.test('argument errors throw', () => {
    const resetMessage = (name) => `Invalid reset type: ${name} (valid: NONE, SOFT, VFO, MCALL, MASTER)`;
    const cases = [
      ['startScan', [], TypeError, 'Expected scan type (VFO, MEM, PROG, etc.)'],
      ['startScan', [1], TypeError, 'Expected scan type (VFO, MEM, PROG, etc.)'],
      ['startScan', ['STOP'], TypeError, 'Invalid scan type'],
      ['startScan', ['vfo'], TypeError, 'Invalid scan type'],
      ['vfoOperation', [], TypeError, 'Expected VFO operation string'],
      ['vfoOperation', [1], TypeError, 'Expected VFO operation string'],
      ['vfoOperation', ['cpy'], TypeError, 'Invalid VFO operation'],
      ['vfoOperation', ['NONE'], TypeError, 'Invalid VFO operation'],
      ['setAntenna', [], TypeError, 'Expected antenna number'],
      ['setAntenna', ['2'], TypeError, 'Expected antenna number'],
      ['setPowerstat', [], TypeError, 'Expected power status as number'],
      ['setPowerstat', ['1'], TypeError, 'Expected power status as number'],
      ...REFUSED_POWER.map((value) => ['setPowerstat', [value], TypeError, powerMessage(value)]),
      ['reset', ['soft'], Error, resetMessage('soft')],
      ['reset', [''], Error, resetMessage('')],
      ['reset', ['HARD'], Error, resetMessage('HARD')],
    ];
    for (const [method, args, cls, message] of cases) {
      assert.throws(() => rig[method](...args), (e) => {
        assert.strictEqual(e.constructor, cls, `${method}(${JSON.stringify(args)}) threw ${e.name}`);
        assert.strictEqual(e.message, message);
        return true;
      });
    }
    for (const value of REFUSED_POWER) assert.throws(() => rig.setPowerstat(value), { code: 'MOVANE_INVALID_ARGUMENT' });
  });
});

// Numbers that name no power state: Node-API's conversion makes most of them
// 0 (off), and backends read any unknown state as off too.
const REFUSED_POWER = [NaN, Infinity, -Infinity, 2 ** 32, 1e308, 0.5, 1e-310, 2.7, -1, 3, 8, 2 ** 32 + 1];
const powerMessage = (value) => `Invalid power status: ${value} (valid: 0 OFF, 1 ON, 2 STANDBY, 4 OPERATE)`;

test('a closed rig: the guarded methods throw before looking at their arguments', async (t) => {
  const rig = new Movane(1);
  t.after(() => rig.destroy());
  for (const [method, args] of [['startScan', []], ['startScan', ['VFO']], ['stopScan', []], ['vfoOperation', ['cpy']],
    ['setAntenna', ['x']], ['getAntenna', ['VFO-B']]]) {
    assert.throws(() => rig[method](...args), { name: 'TypeError', message: 'Rig is not open!' }, method);
  }
  for (const p of [rig.setPowerstat(1), rig.getPowerstat(), rig.reset('NONE')]) {
    await assert.rejects(p, { message: 'Invalid parameter' });
  }
});

test('after destroy the unguarded calls reject', async () => {
  const rig = new Movane(1);
  await rig.destroy();
  for (const p of [rig.setPowerstat(1), rig.getPowerstat(), rig.reset()]) {
    await assert.rejects(p, { message: 'RIG is not initialized or has been destroyed' });
  }
});

test('what Hamlib is handed and what comes back', async () => {
  const { result, calls } = await runWithFaults({
    rig_vfo_op: { status: 0 },
    rig_reset: { status: 0 },
    rig_get_ant: { out: 2147483648, times: 1 },
    rig_get_powerstat: { status: 0, times: 1 },
    rig_scan: { status: -6, times: 1 },
  }, `
    const rig = new Movane(1);
    await rig.open();
    const out = {};
    out.scanFailed = await rig.startScan('VFO').then(() => null, (e) => e.message);
    for (const args of [['VFO'], ['MEM', 5], ['MEM', '5'], ['PROG', 7.8], ['DELTA'], ['PRIO']]) await rig.startScan(...args);
    await rig.stopScan();
    for (const name of ${JSON.stringify(OPS.map(([name]) => name))}) await rig.vfoOperation(name);
    out.topBit = await rig.getAntenna();
    await rig.getAntenna('VFO-B');
    for (const args of [[2], [2, 'VFO-B'], [2, 1], [4294967297]]) await rig.setAntenna(...args);
    out.untouched = await rig.getPowerstat();
    for (const args of [[], [3], ['NONE'], ['SOFT'], ['VFO'], ['MCALL'], ['MASTER']]) await rig.reset(...args);
    for (const state of [2, 4, 0, 1]) await rig.setPowerstat(state);
    out.refused = ${JSON.stringify(REFUSED_POWER.map(String))}.map(Number).map((value) => {
      try { rig.setPowerstat(value); return 'queued'; } catch (e) { return e.name; }
    });
    await rig.destroy();
    return out;
  `);
  assert.deepStrictEqual(result, {
    scanFailed: 'IO error',
    topBit: { currentAntenna: 2147483648, txAntenna: 2147483648, rxAntenna: 2147483648, option: 0 },
    untouched: 8,
    refused: REFUSED_POWER.map(() => 'TypeError'),
  });
  const args = (fn) => calls.filter((c) => c.fn === fn).map((c) => c.args);
  assert.deepStrictEqual(args('rig_scan').slice(1).map((a) => [a.vfo, a.scan, a.ch]), [
    [VFO_CURR, '32', '0'], [VFO_CURR, '1', '5'], [VFO_CURR, '1', '0'], [VFO_CURR, '8', '7'], [VFO_CURR, '16', '0'],
    [VFO_CURR, '4', '0'], [VFO_CURR, '128', '0']]);
  assert.deepStrictEqual(args('rig_vfo_op'), OPS.map(([, op]) => ({ vfo: VFO_CURR, op: String(op) })));
  assert.deepStrictEqual(args('rig_get_ant'), [
    { vfo: VFO_CURR, ant: '2147483648', option: '0' }, { vfo: VFO_B, ant: '2147483648', option: '0' }]);
  assert.deepStrictEqual(args('rig_set_ant'), [
    { vfo: VFO_CURR, ant: '2', option: '0' }, { vfo: VFO_B, ant: '2', option: '0' },
    { vfo: VFO_CURR, ant: '2', option: '0' }, { vfo: VFO_CURR, ant: '1', option: '0' }]);
  assert.deepStrictEqual(args('rig_reset').map((a) => a.reset), ['1', '1', '0', '1', '2', '4', '8']);
  // Only the power states reached Hamlib.
  assert.deepStrictEqual(args('rig_set_powerstat').map((a) => a.status), ['2', '4', '0', '1']);
});
