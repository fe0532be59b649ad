'use strict';
// Transmit power conversion and the order of its range checks.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');

const POWER = 'Power must be between 0.0 and 1.0';
const MW = 'Milliwatts out of reasonable range (max 10,000,000 mW)';
const FREQ = 'Frequency out of range (1 kHz - 10 GHz)';

test('on the dummy rig', async (t) => {
  const rig = new Movane(1);
  await rig.open();
  t.after(() => rig.destroy());

  await t.test('both conversions', async () => {
    assert.strictEqual(await rig.power2mW(0.5, 14200000, 'USB'), 50000);
    assert.strictEqual(await rig.mW2power(25000, 14200000, 'USB'), 0.25);
  });

  await t.test('values at the bounds are accepted, values past them throw an Error', async () => {
    const cases = [
      ['power2mW', [0, 14e6, 'USB'], null],
      ['power2mW', [1, 14e6, 'USB'], null],
      ['power2mW', [1.00000001, 14e6, 'USB'], null],
      ['power2mW', [-0.01, 14e6, 'USB'], POWER],
      ['power2mW', [1.01, 14e6, 'USB'], POWER],
      ['power2mW', [0.5, 1000, 'CW'], null],
      ['power2mW', [0.5, 10000000000, 'CW'], null],
      ['power2mW', [0.5, 999.999, 'CW'], FREQ],
      ['power2mW', [0.5, 10000000001, 'CW'], FREQ],
      ['power2mW', [0.5, 14e6, 'usb'], 'Invalid mode: usb'],
      // The power is checked first, then the frequency, then the mode.
      ['power2mW', [2, 1, 'usb'], POWER],
      ['power2mW', [0.5, 1, 'usb'], FREQ],
      ['mW2power', [10000000, 14e6, 'USB'], null],
      ['mW2power', [0, 14e6, 'USB'], null],
      ['mW2power', [10000001, 14e6, 'USB'], MW],
      ['mW2power', [-1, 14e6, 'USB'], MW],
      ['mW2power', [1000, 999, 'USB'], FREQ],
      ['mW2power', [1000, 14e6, 'LSBX'], 'Invalid mode: LSBX'],
      ['mW2power', [10000001, 1, 'x'], MW],
      ['mW2power', [1000, 1, 'x'], FREQ],
    ];
    for (const [method, args, message] of cases) {
      const label = `${method}(${JSON.stringify(args)})`;
      if (message === null) {
        // Accepted: a promise, settled by Hamlib's judgement.
        const p = rig[method](...args);
        assert.ok(p instanceof Promise, label);
        await p.catch(() => {});
      } else {
        assert.throws(() => rig[method](...args), (e) => e.constructor === Error && e.message === message, label);
      }
    }
  });

  await t.test('shape errors throw a TypeError', () => {
    const cases = [
      ['power2mW', [], 'Expected power2mW(power, frequency, mode)'],
      ['power2mW', [0.5, 14e6], 'Expected power2mW(power, frequency, mode)'],
      ['power2mW', ['0.5', 14e6, 'USB'], 'Expected power2mW(power, frequency, mode)'],
      ['power2mW', [0.5, '14e6', 'USB'], 'Expected power2mW(power, frequency, mode)'],
      ['power2mW', [0.5, 14e6, 4], 'Expected power2mW(power, frequency, mode)'],
      ['mW2power', [1000, 14e6], 'Expected mW2power(milliwatts, frequency, mode)'],
      ['mW2power', ['1000', 14e6, 'USB'], 'Expected mW2power(milliwatts, frequency, mode)'],
      ['mW2power', [1000, 14e6, null], 'Expected mW2power(milliwatts, frequency, mode)'],
    ];
    for (const [method, args, message] of cases) {
      assert.throws(() => rig[method](...args), { name: 'TypeError', message }, `${method}(${JSON.stringify(args)})`);
    }
  });
});

test('a closed rig throws "Rig is not open!" whatever the arguments', async (t) => {
  const rig = new Movane(1);
  t.after(() => rig.destroy());
  for (const [method, args] of [['power2mW', [0.5, 14e6, 'USB']], ['power2mW', [5]], ['mW2power', []]]) {
    assert.throws(() => rig[method](...args), { name: 'TypeError', message: 'Rig is not open!' }, method);
  }
});

test('what Hamlib is handed and what comes back', async () => {
  const { result, calls } = await runWithFaults({ rig_power2mW: { status: -1, times: 1 }, rig_mW2power: { out: 0.125, times: 1 } }, `
    const rig = new Movane(1);
    await rig.open();
    const out = {};
    out.failed = await rig.power2mW(0.5, 14e6, 'USB').then(() => null, (e) => e.message);
    out.power = await rig.mW2power(100, 7e6, 'CW');
    await rig.power2mW(1.00000001, 14e6, 'USB').catch(() => {});
    await rig.power2mW(NaN, NaN, 'FM').catch(() => {});
    await rig.mW2power(2.9, 14e6, 'USB').catch(() => {});
    await rig.mW2power(4294967297, 14e6, 'USB').catch(() => {});
    await rig.destroy();
    return out;
  `);
  assert.deepStrictEqual(result, { failed: 'Invalid parameter', power: 0.125 });
  const p2m = calls.filter((c) => c.fn === 'rig_power2mW').map((c) => c.args);
  assert.deepStrictEqual(p2m.slice(1), [{ power: '1', freq: '14000000', mode: '4' }, { power: 'nan', freq: 'nan', mode: '32' }]);
  const m2p = calls.filter((c) => c.fn === 'rig_mW2power').map((c) => c.args);
  assert.deepStrictEqual(m2p.map((a) => a.mw), ['100', '2', '1']);
  assert.deepStrictEqual(m2p[0], { mw: '100', freq: '7000000', mode: '2' });
});
