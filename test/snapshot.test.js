'use strict';
// The snapshot as Radio reports it: the state built from the native array,
// the changes between two snapshots, and the native helpers' check that they
// are handed a Movane.
const test = require('node:test');
const assert = require('node:assert');
const { Movane, Radio } = require('..');
const { internals } = require('../lib/native');
const { stateOf, changes } = require('../lib/radio/snapshot');

// A snapshot's array as the native snapshot writes it: which fields were read
// (bits), then each value at its position.
const BIT = { frequency: 1, mode: 2, vfo: 4, ptt: 8, split: 16, txFrequency: 32, txMode: 64, otherFrequency: 128, otherMode: 256, strength: 512, powerstat: 1024, txVfo: 2048,
  afGain: 1 << 12, rfGain: 1 << 13, squelch: 1 << 14, rfPower: 1 << 15, rit: 1 << 16, xit: 1 << 17, powerMeter: 1 << 18, swr: 1 << 19, alc: 1 << 20 };
const AT = { frequency: 1, mode: 2, passband: 3, vfo: 4, ptt: 5, split: 6, txVfo: 7, txFrequency: 8, txMode: 9, txPassband: 10, otherFrequency: 11, otherMode: 12, otherPassband: 13, strength: 14, powerstat: 15,
  afGain: 16, rfGain: 17, squelch: 18, rfPower: 19, rit: 20, xit: 21, powerMeter: 22, swr: 23, alc: 24 };
function snapshot(read, values) {
  const a = new Float64Array(25);
  a[0] = read.reduce((bits, name) => bits | BIT[name], 0);
  for (const [name, value] of Object.entries(values)) a[AT[name]] = value;
  return a;
}
// Hamlib's numbers: RIG_MODE_USB, RIG_MODE_FM, RIG_VFO_A, RIG_VFO_B, RIG_VFO_MEM.
const USB = 4;
const FM = 32;
const VFO_A = 1;
const VFO_B = 2;
const VFO_MEM = 1 << 28;

const receiving = snapshot(['frequency', 'mode', 'vfo', 'ptt', 'split', 'strength'],
  { frequency: 14074000, mode: USB, passband: 2400, vfo: VFO_A, ptt: 0, split: 0, txVfo: VFO_B, strength: -20 });

test('the state holds the fields read, in their order, named; the transmit VFO only when marked read (split on, or asked for)', () => {
  const cases = [
    [receiving, { frequency: 14074000, mode: 'USB', passband: 2400, vfo: 'VFO-A', ptt: false, split: false, strength: -20 }],
    [snapshot(['split', 'txVfo', 'txFrequency', 'txMode'], { split: 1, txVfo: VFO_B, txFrequency: 14080000, txMode: FM, txPassband: 15000 }),
      { split: true, txVfo: 'VFO-B', txFrequency: 14080000, txMode: 'FM', txPassband: 15000 }],
    [snapshot(['vfo', 'otherFrequency', 'otherMode', 'powerstat'], { vfo: VFO_MEM, otherFrequency: 7e6, otherMode: USB, otherPassband: 2400, powerstat: 1 }),
      { vfo: 'VFO-MEM', otherFrequency: 7e6, otherMode: 'USB', otherPassband: 2400, powerstat: 1 }],
    [snapshot(['split', 'txVfo'], { split: 0, txVfo: VFO_A }), { split: false, txVfo: 'VFO-A' }],
    [snapshot(['ptt', 'afGain', 'squelch', 'rit', 'xit', 'powerMeter', 'alc'], { ptt: 1, afGain: 0.5, rfGain: 0.7, squelch: 0, rit: -120, xit: 0, powerMeter: 0.25, alc: 0.1 }),
      { ptt: true, afGain: 0.5, squelch: 0, rit: -120, xit: 0, powerMeter: 0.25, alc: 0.1 }],
    [snapshot([], { frequency: 14074000 }), {}],
  ];
  for (const [fields, state] of cases) {
    const built = stateOf(fields);
    assert.deepStrictEqual(built, state);
    assert.deepStrictEqual(Object.keys(built), Object.keys(state));
  }
});

test('changes: every field at first, none for the same snapshot, the fields that differ, null for a field gone', () => {
  const moved = snapshot(['frequency', 'mode', 'vfo', 'ptt', 'split', 'strength'],
    { frequency: 7074000, mode: USB, passband: 2400, vfo: VFO_A, ptt: 1, split: 0, strength: -20 });
  const split = snapshot(['frequency', 'mode', 'vfo', 'ptt', 'split', 'txVfo'],
    { frequency: 14074000, mode: USB, passband: 2400, vfo: VFO_A, ptt: 0, split: 1, txVfo: VFO_B });
  // Two numbers Hamlib may report for a VFO that both read VFO-CURR.
  const current = snapshot(['vfo'], { vfo: 1 << 29 });
  const other = snapshot(['vfo'], { vfo: 1 << 27 });
  const cases = [
    [null, receiving, stateOf(receiving)],
    [receiving, snapshot(['frequency', 'mode', 'vfo', 'ptt', 'split', 'strength'],
      { frequency: 14074000, mode: USB, passband: 2400, vfo: VFO_A, ptt: 0, split: 0, txVfo: VFO_B, strength: -20 }), null],
    [receiving, moved, { frequency: 7074000, ptt: true }],
    [receiving, split, { split: true, txVfo: 'VFO-B', strength: null }],
    [split, receiving, { split: false, txVfo: null, strength: -20 }],
    [current, other, null],
    [snapshot(['ptt', 'afGain', 'swr'], { ptt: 1, afGain: 0.5, swr: 1.5 }), snapshot(['ptt', 'afGain'], { ptt: 0, afGain: 0.6 }),
      { ptt: false, afGain: 0.6, swr: null }],
  ];
  for (const [previous, next, changed] of cases) assert.deepStrictEqual(changes(previous && stateOf(previous), stateOf(next)), changed);
});

test('the snapshot helpers take a Movane or a Radio, told by its tag, and nothing that only inherits its prototype', async () => {
  const radio = new Radio(1);
  await radio.open();
  try {
    assert.strictEqual(internals.queueLength(radio), 0);
    const fields = await internals.snapshot(radio);
    assert.ok(fields instanceof Float64Array && fields.length === 25);
    assert.strictEqual(stateOf(fields).frequency, (await radio.getState()).frequency);
    for (const value of [undefined, 1, {}, Object.create(Movane.prototype), Object.create(Radio.prototype), Movane]) {
      assert.throws(() => internals.queueLength(value), { name: 'TypeError', message: 'Expected a Movane' });
      assert.throws(() => internals.snapshot(value), { name: 'TypeError', message: 'Expected a Movane' });
    }
    assert.strictEqual(internals.queueLength(new Movane(1)), 0);
  } finally {
    await radio.close();
  }
});
