'use strict';
// What the tuning, split and offset methods hand to Hamlib, read from the
// failure-injection library's record of each call.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { recordCalls } = require(path.join(__dirname, 'helpers', 'tuning'));
const { hamlib, moduleOutcome } = require(path.join(__dirname, 'helpers', 'hamlib'));

const A = '1';
const B = '2';
const CURR = String(0x20000000);
const USB = '4';
const CW = '2';

// [method, args, Hamlib function, the arguments it must be given]
const cases = [
  ['setFrequency', [14074000], 'rig_set_freq', { vfo: CURR, freq: '14074000.000' }],
  ['setFrequency', [14074000.5, 'VFO-B'], 'rig_set_freq', { vfo: B, freq: '14074000.500' }],
  ['setFrequency', [7000000, 'vfo-b'], 'rig_set_freq', { vfo: CURR, freq: '7000000.000' }],
  ['setFrequency', [7000000, 2], 'rig_set_freq', { vfo: CURR, freq: '7000000.000' }],
  ['getFrequency', ['VFO-B'], 'rig_get_freq', { vfo: B }],
  ['getFrequency', [], 'rig_get_freq', { vfo: CURR }],
  ['getFrequency', ['VFO-MEM'], 'rig_get_freq', { vfo: CURR }],
  ['setVfo', ['VFO-A'], 'rig_set_vfo', { vfo: A }],
  ['setVfo', ['VFO-B'], 'rig_set_vfo', { vfo: B }],
  // Passband words: the dummy's USB is 2400 normal, 1800 narrow, 3000 wide;
  // CW 500, 50, 2400.
  ['setMode', ['USB'], 'rig_set_mode', { vfo: CURR, mode: USB, width: '0' }],
  ['setMode', ['USB', 'narrow'], 'rig_set_mode', { vfo: CURR, mode: USB, width: '1800' }],
  ['setMode', ['USB', 'wide'], 'rig_set_mode', { vfo: CURR, mode: USB, width: '3000' }],
  ['setMode', ['CW', 'narrow'], 'rig_set_mode', { vfo: CURR, mode: CW, width: '50' }],
  ['setMode', ['CW', 'wide', 'VFO-B'], 'rig_set_mode', { vfo: B, mode: CW, width: '2400' }],
  ['setMode', ['USB', 'narrow', 'VFO-B'], 'rig_set_mode', { vfo: B, mode: USB, width: '1800' }],
  ['setMode', ['USB', 'Narrow'], 'rig_set_mode', { vfo: CURR, mode: USB, width: '0' }],
  ['setMode', ['USB', 'VFO-B'], 'rig_set_mode', { vfo: B, mode: USB, width: '0' }],
  ['setMode', ['USB', 1800], 'rig_set_mode', { vfo: CURR, mode: USB, width: '0' }],
  ['setMode', ['USB', 'VFO-B', 7], 'rig_set_mode', { vfo: CURR, mode: USB, width: '0' }],
  ['setMode', ['USB', 'VFO-B', 'VFO-A'], 'rig_set_mode', { vfo: A, mode: USB, width: '0' }],
  ['setMode', ['USB', 1800, 'VFO-B'], 'rig_set_mode', { vfo: B, mode: USB, width: '0' }],
  ['setSplitFreq', [7001000], 'rig_set_split_freq', { vfo: CURR, freq: '7001000.000' }],
  ['setSplitFreq', [7001000, 'VFO-B'], 'rig_set_split_freq', { vfo: B, freq: '7001000.000' }],
  ['setSplitFreq', [7001000, 2], 'rig_set_split_freq', { vfo: CURR, freq: '7001000.000' }],
  ['setSplitMode', ['CW'], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '0' }],
  ['setSplitMode', ['CW', 2400], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '2400' }],
  ['setSplitMode', ['CW', 2400, 'VFO-B'], 'rig_set_split_mode', { vfo: B, mode: CW, width: '2400' }],
  ['setSplitMode', ['CW', 2400, 5], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '0' }],
  ['setSplitMode', ['CW', 'VFO-B'], 'rig_set_split_mode', { vfo: B, mode: CW, width: '0' }],
  ['setSplitMode', ['CW', 2400.9], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '2400' }],
  ['setSplitMode', ['CW', -500.9, 'VFO-A'], 'rig_set_split_mode', { vfo: A, mode: CW, width: '-500' }],
  ['setSplitMode', ['CW', true], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '0' }],
  ['setSplitMode', ['CW', 'narrow'], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '0' }],
  ['setSplitMode', ['CW', 'VFO-B', 'VFO-A'], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '0' }],
  ['setSplitMode', ['CW', 2400, 'VFO-B', 'VFO-B'], 'rig_set_split_mode', { vfo: CURR, mode: CW, width: '0' }],
  ['setSplitMode', ['USB', 2147483648, 'VFO-B'], 'rig_set_split_mode', { vfo: B, mode: USB, width: '-2147483648' }],
  ['setSplit', [true], 'rig_set_split_vfo', { vfo: CURR, split: '1', tx_vfo: B }],
  ['setSplit', [true, 'VFO-A'], 'rig_set_split_vfo', { vfo: A, split: '1', tx_vfo: B }],
  ['setSplit', [true, 'VFO-A', 'VFO-B'], 'rig_set_split_vfo', { vfo: A, split: '1', tx_vfo: B }],
  ['setSplit', [true, 'VFO-B', 'VFO-A'], 'rig_set_split_vfo', { vfo: B, split: '1', tx_vfo: A }],
  ['setSplit', [true, 'VFO-X', 'VFO-A'], 'rig_set_split_vfo', { vfo: CURR, split: '1', tx_vfo: A }],
  ['setSplit', [true, 'VFO-A', 'VFO-CURR'], 'rig_set_split_vfo', { vfo: A, split: '1', tx_vfo: B }],
  ['setSplit', [true, 'VFO-B', 1], 'rig_set_split_vfo', { vfo: CURR, split: '1', tx_vfo: B }],
  ['setSplit', [true, 2], 'rig_set_split_vfo', { vfo: CURR, split: '1', tx_vfo: B }],
  ['setSplit', [false, 'VFO-A', 'VFO-A', 'x'], 'rig_set_split_vfo', { vfo: CURR, split: '0', tx_vfo: B }],
  ['setSplit', [false], 'rig_set_split_vfo', { vfo: CURR, split: '0', tx_vfo: B }],
  ['getSplit', ['VFO-B'], 'rig_get_split_vfo', { vfo: B }],
  ['getSplit', [1], 'rig_get_split_vfo', { vfo: CURR }],
  // Offsets and steps: Node-API's 32-bit conversion.
  ['setRit', [-500], 'rig_set_rit', { vfo: CURR, offset: '-500' }],
  ['setRit', [2.7], 'rig_set_rit', { vfo: CURR, offset: '2' }],
  ['setRit', [-2.7], 'rig_set_rit', { vfo: CURR, offset: '-2' }],
  ['setRit', [2147483648], 'rig_set_rit', { vfo: CURR, offset: '-2147483648' }],
  ['setRit', [4294967297], 'rig_set_rit', { vfo: CURR, offset: '1' }],
  ['setRit', [NaN], 'rig_set_rit', { vfo: CURR, offset: '0' }],
  ['setRit', [Infinity, 'VFO-B'], 'rig_set_rit', { vfo: CURR, offset: '0' }],
  ['setXit', [-500], 'rig_set_xit', { vfo: CURR, offset: '-500' }],
  ['setXit', [2147483648], 'rig_set_xit', { vfo: CURR, offset: '-2147483648' }],
  ['setTuningStep', [100], 'rig_set_ts', { vfo: CURR, step: '100' }],
  ['setTuningStep', [2.7, 'VFO-B'], 'rig_set_ts', { vfo: B, step: '2' }],
  ['setTuningStep', [2147483648, 'VFO-A'], 'rig_set_ts', { vfo: A, step: '-2147483648' }],
  ['setRepeaterShift', ['NONE'], 'rig_set_rptr_shift', { vfo: CURR, shift: '0' }],
  ['setRepeaterShift', ['none'], 'rig_set_rptr_shift', { vfo: CURR, shift: '0' }],
  ['setRepeaterShift', ['MINUS'], 'rig_set_rptr_shift', { vfo: CURR, shift: '1' }],
  ['setRepeaterShift', ['minus'], 'rig_set_rptr_shift', { vfo: CURR, shift: '1' }],
  ['setRepeaterShift', ['-'], 'rig_set_rptr_shift', { vfo: CURR, shift: '1' }],
  ['setRepeaterShift', ['PLUS'], 'rig_set_rptr_shift', { vfo: CURR, shift: '2' }],
  ['setRepeaterShift', ['plus', 'VFO-B'], 'rig_set_rptr_shift', { vfo: B, shift: '2' }],
  ['setRepeaterShift', ['+', 'VFO-C'], 'rig_set_rptr_shift', { vfo: CURR, shift: '2' }],
  ['getRepeaterShift', ['VFO-B'], 'rig_get_rptr_shift', { vfo: B }],
  ['setRepeaterOffset', [-600000.9], 'rig_set_rptr_offs', { vfo: CURR, offset: '-600000' }],
  ['setRepeaterOffset', [2147483648, 'VFO-B'], 'rig_set_rptr_offs', { vfo: B, offset: '-2147483648' }],
  ['setRepeaterOffset', [NaN, 'VFO-A'], 'rig_set_rptr_offs', { vfo: A, offset: '0' }],
];

test('each method hands Hamlib the VFO, value and width its arguments name', async () => {
  const results = await recordCalls(cases.map(([method, args, fn]) => ({ method, args, fn })));
  cases.forEach(([method, args, fn, expected], i) => {
    const label = `${method}(${args.map(String).join(', ')})`;
    const { outcome, call } = results[i];
    assert.deepStrictEqual(call, expected, label);
    assert.ok(!('error' in outcome), `${label} rejected: ${outcome.error}`);
    if (method.startsWith('set')) assert.strictEqual(outcome.value, 0, label);
  });
});

test('setFrequency passes NaN through to Hamlib; setPtt hands over the state', async () => {
  const [nan, on, off] = await recordCalls([
    { method: 'setFrequency', args: [NaN], fn: 'rig_set_freq' },
    { method: 'setPtt', args: [true], fn: 'rig_set_ptt' },
    { method: 'setPtt', args: [false], fn: 'rig_set_ptt' },
  ]);
  assert.match(nan.call.freq, /nan/i);
  assert.strictEqual(nan.call.vfo, CURR);
  assert.deepStrictEqual(on.call, { vfo: CURR, ptt: '1' });
  assert.deepStrictEqual(off.call, { vfo: CURR, ptt: '0' });
  // Whether the dummy keys with the PTT type it has after rig_init is
  // Hamlib's (4.5 refuses, later ones key): its answer arrives as it is.
  assert.deepStrictEqual(on.outcome, moduleOutcome(hamlib().setPtt));
});
