'use strict';
// Argument checks of the tuning, split and offset methods: what throws at
// once, with which class and text, and what is let through to Hamlib.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));

const NOT_OPEN = 'Rig is not open!';
const RANGE = 'Frequency out of range (1 kHz - 10 GHz)';
const SHIFT = "Invalid repeater shift (must be 'NONE', 'MINUS', or 'PLUS')";
const FREQ_MODE = 'Expected TX frequency, mode, and width';

// [method, args, error class, message] on an open rig.
const refused = [
  ['setFrequency', [], TypeError, 'Must specify frequency'],
  ['setFrequency', ['14074000'], TypeError, 'Frequency must be specified as a number'],
  ['setFrequency', [null, 'VFO-A'], TypeError, 'Frequency must be specified as a number'],
  ['setFrequency', [999], Error, RANGE],
  ['setFrequency', [999.9], Error, RANGE],
  ['setFrequency', [10000000001], Error, RANGE],
  ['setFrequency', [Infinity], Error, RANGE],
  ['setFrequency', [-Infinity], Error, RANGE],
  ['setVfo', [], TypeError, 'Must specify VFO'],
  ['setVfo', [1], TypeError, 'Must specify VFO-A or VFO-B as a string'],
  ['setVfo', [new String('VFO-A')], TypeError, 'Must specify VFO-A or VFO-B as a string'],
  ['setVfo', ['vfo-a'], TypeError, 'Invalid VFO name'],
  ['setVfo', [' VFO-A'], TypeError, 'Invalid VFO name'],
  ['setVfo', ['VFO-CURR'], TypeError, 'Invalid VFO name'],
  ['setVfo', ['VFO-MEM'], TypeError, 'Invalid VFO name'],
  ['setMode', [], TypeError, 'Must specify mode'],
  ['setMode', [4], TypeError, 'Must specify mode as string'],
  ['setMode', ['usb'], Error, 'Invalid mode: usb'],
  ['setMode', ['BOGUS', 'narrow'], Error, 'Invalid mode: BOGUS'],
  ['setPtt', [], TypeError, 'Must specify PTT state'],
  ['setPtt', [1], TypeError, 'PTT state must be boolean'],
  ['setPtt', [0], TypeError, 'PTT state must be boolean'],
  ['setPtt', ['true'], TypeError, 'PTT state must be boolean'],
  ['setSplitFreq', [], TypeError, 'Expected TX frequency'],
  ['setSplitFreq', ['7000000'], TypeError, 'Expected TX frequency'],
  ['setSplitFreq', [999], Error, RANGE],
  ['setSplitMode', [], TypeError, 'Expected TX mode string'],
  ['setSplitMode', [2400], TypeError, 'Expected TX mode string'],
  ['setSplitMode', ['Usb', 2400], Error, 'Invalid mode: Usb'],
  ['setSplit', [], TypeError, 'Expected boolean split enable state'],
  ['setSplit', [1], TypeError, 'Expected boolean split enable state'],
  ['setSplit', ['true', 'VFO-A'], TypeError, 'Expected boolean split enable state'],
  ['setSplitFreqMode', [14000000, 'USB'], TypeError, FREQ_MODE],
  ['setSplitFreqMode', ['14000000', 'USB', 2400], TypeError, FREQ_MODE],
  ['setSplitFreqMode', [14000000, 4, 2400], TypeError, FREQ_MODE],
  ['setSplitFreqMode', [14000000, 'USB', '2400'], TypeError, FREQ_MODE],
  ['setSplitFreqMode', [500, 'USB', 2400], Error, RANGE],
  ['setSplitFreqMode', [14000000, 'NOPE', 2400], Error, 'Invalid mode: NOPE'],
  ['setRit', [], TypeError, 'Expected (ritOffset: number)'],
  ['setRit', ['-500'], TypeError, 'Expected (ritOffset: number)'],
  ['setXit', [], TypeError, 'Expected (xitOffset: number)'],
  ['setXit', [true], TypeError, 'Expected (xitOffset: number)'],
  ['setTuningStep', [], TypeError, 'Expected tuning step as number'],
  ['setTuningStep', ['100'], TypeError, 'Expected tuning step as number'],
  ['setRepeaterShift', [], TypeError, 'Expected repeater shift as string'],
  ['setRepeaterShift', [1], TypeError, 'Expected repeater shift as string'],
  ['setRepeaterShift', ['Plus'], TypeError, SHIFT],
  ['setRepeaterShift', ['minus '], TypeError, SHIFT],
  ['setRepeaterShift', [''], TypeError, SHIFT],
  ['setRepeaterShift', ['None'], TypeError, SHIFT],
  ['setRepeaterOffset', [], TypeError, 'Expected repeater offset as number'],
  ['setRepeaterOffset', ['600000'], TypeError, 'Expected repeater offset as number'],
];

// Methods that check the open state before anything else.
const guarded = [
  ['setFrequency', []], ['setFrequency', ['x']], ['getFrequency', []],
  ['setVfo', [1]], ['getVfo', []], ['setMode', []], ['setMode', ['BOGUS']], ['getMode', []],
  ['setPtt', ['true']], ['setSplitFreq', [1]], ['getSplitFreq', []], ['setSplitMode', []],
  ['getSplitMode', []], ['setSplit', [1]], ['getSplit', []],
  ['setRit', []], ['getRit', []], ['setXit', []], ['getXit', []], ['clearRitXit', []],
];

// Methods without the guard: on a closed rig Hamlib's refusal settles them.
const unguarded = [
  ['setTuningStep', [10]], ['getTuningStep', []], ['setRepeaterShift', ['+']], ['getRepeaterShift', []],
  ['setRepeaterOffset', [600000]], ['getRepeaterOffset', []],
];

function matcher(cls, message) {
  return (err) => {
    assert.strictEqual(err.constructor, cls, `${err.constructor.name}: ${err.message}`);
    assert.strictEqual(err.message, message);
    return true;
  };
}

test('argument checks throw at once, with their class and text', async () => {
  const rig = new Movane(1);
  await rig.open();
  try {
    for (const [method, args, cls, message] of refused) {
      assert.throws(() => rig[method](...args), matcher(cls, message), `${method}(${args.map(String).join(', ')})`);
    }
  } finally {
    await rig.close();
    await rig.destroy();
  }
});

test('the open guard comes before every argument check', async () => {
  const rig = new Movane(1);
  for (const [method, args] of guarded) {
    assert.throws(() => rig[method](...args), matcher(TypeError, NOT_OPEN), method);
  }
  await rig.open();
  await rig.close();
  for (const [method, args] of guarded) {
    assert.throws(() => rig[method](...args), matcher(TypeError, NOT_OPEN), `${method} after close`);
  }
  await rig.destroy();
});

test('methods without the guard reach Hamlib on a closed rig, and fail cleanly after destroy', async () => {
  const rig = new Movane(1);
  for (const [method, args] of unguarded) {
    await assert.rejects(rig[method](...args), matcher(Error, 'Invalid parameter'), method);
  }
  // Their argument checks still apply when closed.
  assert.throws(() => rig.setRepeaterShift('Plus'), matcher(TypeError, SHIFT));
  await rig.destroy();
  for (const [method, args] of unguarded) {
    await assert.rejects(rig[method](...args), matcher(Error, 'RIG is not initialized or has been destroyed'), method);
  }
  assert.throws(() => rig.setRit(5), matcher(TypeError, NOT_OPEN));
});

test('the combined split frequency-and-mode pair always rejects with its fixed text', async () => {
  const setText = 'rig_set_split_freq_mode not available - use setSplitFreq and setSplitMode separately';
  const getText = 'rig_get_split_freq_mode not available - use getSplitFreq and getSplitMode separately';
  const rig = new Movane(1);
  // No guard: closed and open alike.
  await assert.rejects(rig.setSplitFreqMode(14000000, 'USB', 2400), matcher(Error, setText));
  await assert.rejects(rig.getSplitFreqMode(), matcher(Error, getText));
  await rig.open();
  await assert.rejects(rig.setSplitFreqMode(1000, 'CW', 500, 'VFO-B'), matcher(Error, setText));
  await assert.rejects(rig.getSplitFreqMode('VFO-A'), matcher(Error, getText));
  await rig.close();
  await rig.destroy();
  const gone = 'RIG is not initialized or has been destroyed';
  await assert.rejects(rig.setSplitFreqMode(14000000, 'USB', 2400), matcher(Error, gone));
  await assert.rejects(rig.getSplitFreqMode(), matcher(Error, gone));
});

test('frequencies at the range bounds are let through', async () => {
  const rig = new Movane(1);
  await rig.open();
  try {
    assert.strictEqual(await rig.setFrequency(1000), 0);
    assert.strictEqual(await rig.getFrequency(), 1000);
    // The dummy rig accepts frequencies beyond any band; the bound is ours.
    assert.strictEqual(await rig.setFrequency(10000000000, 'VFO-B'), 0);
    assert.strictEqual(await rig.getFrequency('VFO-B'), 10000000000);
    assert.strictEqual(await rig.setSplitFreq(1000), 0);
  } finally {
    await rig.close();
    await rig.destroy();
  }
});
