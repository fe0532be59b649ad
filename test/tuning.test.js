'use strict';
// Round trips of the tuning, split and offset methods on Hamlib's dummy rig.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));
const { hamlib, moduleVfoName } = require(path.join(__dirname, 'helpers', 'hamlib'));

let rig;
test.before(async () => {
  rig = new Movane(1);
  await rig.open();
});
test.after(async () => {
  await rig.close();
  await rig.destroy();
});

test('frequency on VFO A, VFO B and the current VFO', async () => {
  assert.strictEqual(await rig.setFrequency(14074000, 'VFO-A'), 0);
  assert.strictEqual(await rig.setFrequency(7074000.5, 'VFO-B'), 0);
  assert.strictEqual(await rig.getFrequency('VFO-A'), 14074000);
  assert.strictEqual(await rig.getFrequency('VFO-B'), 7074000.5);
  assert.strictEqual(await rig.setVfo('VFO-B'), 0);
  assert.strictEqual(await rig.setFrequency(3573000, 'no such VFO'), 0);
  assert.strictEqual(await rig.getFrequency(), 3573000);
  assert.strictEqual(await rig.getFrequency('VFO-B'), 3573000);
  assert.strictEqual(await rig.getFrequency('VFO-A'), 14074000);
  await rig.setVfo('VFO-A');
});

test('getVfo after setVfo reports what the dummy answers, by the module\'s names', async () => {
  // The dummy of Hamlib 4.5 answers Main and Sub (reported as the current
  // VFO), later ones VFO A and B.
  const { vfoAfterA, vfoAfterB } = hamlib();
  for (const [name, answered] of [['VFO-A', vfoAfterA], ['VFO-B', vfoAfterB]]) {
    assert.strictEqual(await rig.setVfo(name), 0);
    assert.strictEqual(await rig.getVfo(), moduleVfoName(answered));
  }
  await rig.setVfo('VFO-A');
});

test('mode names round trip; getMode has the keys mode and bandwidth', async () => {
  // Widths are checked against what setMode hands to Hamlib (tuning-calls):
  // Hamlib may answer getMode's width from its cache right after a set.
  for (const [args, mode] of [[['USB'], 'USB'], [['CW', 'narrow'], 'CW'], [['LSB', 'wide'], 'LSB'], [['PKTUSB'], 'PKTUSB']]) {
    assert.strictEqual(await rig.setMode(...args), 0);
    const result = await rig.getMode();
    assert.deepStrictEqual(Object.keys(result), ['mode', 'bandwidth']);
    assert.strictEqual(result.mode, mode);
    assert.strictEqual(typeof result.bandwidth, 'number');
  }
});

test('split on and off, with each VFO combination', async () => {
  await rig.setSplit(true, 'VFO-B', 'VFO-A');
  assert.deepStrictEqual(await rig.getSplit(), { enabled: true, txVfo: 'VFO-A' });
  await rig.setSplit(false);
  // Split off with VFO B named: the dummy of 4.5 keeps B as the transmit
  // VFO, later ones take the receive VFO. Any VFO but A reads VFO-B.
  const txVfo = hamlib().txVfoAfterSplitOff === 'VFOA' ? 'VFO-A' : 'VFO-B';
  assert.deepStrictEqual(await rig.getSplit(), { enabled: false, txVfo });
  await rig.setSplit(true, 'VFO-A');
  assert.deepStrictEqual(await rig.getSplit('VFO-A'), { enabled: true, txVfo: 'VFO-B' });
  await rig.setSplit(true, 'VFO-A', 'VFO-A');
  assert.deepStrictEqual(await rig.getSplit(), { enabled: true, txVfo: 'VFO-A' });
  await rig.setSplit(true);
  const split = await rig.getSplit();
  assert.deepStrictEqual(Object.keys(split), ['enabled', 'txVfo']);
  assert.deepStrictEqual(split, { enabled: true, txVfo: 'VFO-B' });
  await rig.setSplit(false);
  assert.strictEqual((await rig.getSplit()).enabled, false);
});

test('split frequency and mode with widths', async () => {
  await rig.setSplit(true);
  assert.strictEqual(await rig.setSplitFreq(14076000), 0);
  assert.strictEqual(await rig.getSplitFreq(), 14076000);
  assert.strictEqual(await rig.setSplitMode('CW', 500), 0);
  const mode = await rig.getSplitMode();
  assert.deepStrictEqual(Object.keys(mode), ['mode', 'width']);
  assert.deepStrictEqual(mode, { mode: 'CW', width: 500 });
  assert.strictEqual(await rig.setSplitMode('USB', 2400.9), 0);
  assert.deepStrictEqual(await rig.getSplitMode(), { mode: 'USB', width: 2400 });
  await rig.setSplit(false);
});

test('RIT, XIT and clearRitXit', async () => {
  assert.strictEqual(await rig.setRit(-500), 0);
  assert.strictEqual(await rig.setXit(2147483648), 0);
  assert.strictEqual(await rig.getRit(), -500);
  assert.strictEqual(await rig.getXit(), -2147483648);
  assert.strictEqual(await rig.setRit(99.9), 0);
  assert.strictEqual(await rig.getRit(), 99);
  assert.strictEqual(await rig.clearRitXit(), 0);
  assert.strictEqual(await rig.getRit(), 0);
  assert.strictEqual(await rig.getXit(), 0);
});

test('tuning step and repeater offset per VFO', async () => {
  assert.strictEqual(await rig.setTuningStep(100, 'VFO-B'), 0);
  assert.strictEqual(await rig.setTuningStep(25, 'VFO-A'), 0);
  assert.strictEqual(await rig.getTuningStep('VFO-B'), 100);
  assert.strictEqual(await rig.getTuningStep('VFO-A'), 25);
  assert.strictEqual(await rig.setRepeaterOffset(600000), 0);
  assert.strictEqual(await rig.getRepeaterOffset(), 600000);
  assert.strictEqual(await rig.setRepeaterOffset(-1600000.7, 'VFO-B'), 0);
  assert.strictEqual(await rig.getRepeaterOffset('VFO-B'), -1600000);
});

test('repeater shift words', async () => {
  for (const [word, text] of [['PLUS', '+'], ['none', 'None'], ['-', '-'], ['plus', '+'], ['NONE', 'None'], ['minus', '-'], ['+', '+'], ['MINUS', '-']]) {
    assert.strictEqual(await rig.setRepeaterShift(word), 0);
    assert.strictEqual(await rig.getRepeaterShift(), text, word);
  }
  await rig.setRepeaterShift('NONE', 'VFO-A');
  await rig.setRepeaterShift('+', 'VFO-B');
  assert.strictEqual(await rig.getRepeaterShift('VFO-B'), '+');
  assert.strictEqual(await rig.getRepeaterShift('VFO-A'), 'None');
});

test('calls started without awaiting settle in order, each with its own result', async () => {
  const results = await Promise.all([
    rig.setFrequency(21074000, 'VFO-A'), rig.getFrequency('VFO-A'),
    rig.setFrequency(28074000, 'VFO-A'), rig.getFrequency('VFO-A'),
    rig.setRit(10), rig.getRit(),
  ]);
  assert.deepStrictEqual(results, [0, 21074000, 0, 28074000, 0, 10]);
});
