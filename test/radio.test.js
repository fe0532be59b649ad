'use strict';
// Radio itself: a Movane with the same checks and results, and its
// snapshot (what it reads, from the radio and not Hamlib's cache), on the
// dummy rig and on the TS-2000 emulator. Its parts have tests of their own:
// radio-polling, radio-supervision, radio-watchdog.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const root = path.join(__dirname, '..');
const { Movane, Radio } = require(root);
const { runWithFaults } = require('./helpers/fault');
const { ts2000 } = require('./helpers/radio');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('a Radio is a Movane with the same checks and results, and an event emitter; Movane gains nothing', async (t) => {
  const plain = new Movane(1);
  const radio = new Radio(1, { poll: 1000 });
  t.after(async () => {
    for (const r of [plain, radio]) {
      if (r.getConnectionInfo().isOpen) await r.close();
      await r.destroy();
    }
  });
  assert.ok(radio instanceof Movane);
  for (const name of ['getState', 'on', 'emit', 'state', 'online']) assert.ok(!(name in Movane.prototype), name);
  const outcome = (fn) => {
    try {
      const p = fn();
      return p && typeof p.then === 'function' ? p.then((v) => ['resolved', v], (e) => ['rejected', e.constructor.name, e.message]) : ['returned', p];
    } catch (e) {
      return ['threw', e.constructor.name, e.message];
    }
  };
  const calls = [
    ['setFrequency', [14074000]], ['getFrequency', []], ['setPtt', [true]], ['close', []],
  ];
  const openCalls = [
    ['setFrequency', []], ['setFrequency', ['x']], ['setFrequency', [10]], ['setFrequency', [7074000]],
    ['getFrequency', []], ['setMode', ['usb']], ['setPtt', [1]], ['setPtt', [true]], ['getLevel', ['NOPE']],
    ['getSplitFreqMode', []], ['getConnectionInfo', []], ['getSupportedModes', []],
  ];
  for (const [name, args] of calls) {
    assert.deepStrictEqual(await outcome(() => radio[name](...args)), await outcome(() => plain[name](...args)), `${name} closed`);
  }
  assert.throws(() => radio.getState(), { name: 'TypeError', message: 'Rig is not open!' });
  await plain.open();
  await radio.open();
  for (const [name, args] of openCalls) {
    assert.deepStrictEqual(await outcome(() => radio[name](...args)), await outcome(() => plain[name](...args)), `${name} open`);
  }
  for (const bad of [{ poll: 0 }, { poll: '100' }, { reconnect: true }, { reconnect: { first: -1 } }, { maxTransmitMs: NaN }]) {
    assert.throws(() => new Radio(1, bad), TypeError, JSON.stringify(bad));
  }
});

test('getState reads every field the model reports, and leaves out what its capabilities lack', async (t) => {
  // The dummy addresses both VFOs and reads PTT only with CAT PTT; the
  // TS-2000 reads VFO B's frequency but not its mode.
  const dummy = new Radio(1);
  await dummy.setPttType('NONE');
  const keyed = new Radio(1);
  await keyed.setPttType('RIG');
  const { radio: kenwood } = await ts2000(t);
  t.after(async () => { for (const r of [dummy, keyed]) { await r.close(); await r.destroy(); } });
  const cases = [
    [dummy, ['frequency', 'mode', 'passband', 'vfo', 'split', 'otherFrequency', 'otherMode', 'otherPassband', 'strength', 'powerstat']],
    [keyed, ['frequency', 'mode', 'passband', 'vfo', 'ptt', 'split', 'otherFrequency', 'otherMode', 'otherPassband', 'strength', 'powerstat']],
    [kenwood, ['frequency', 'mode', 'passband', 'vfo', 'ptt', 'split', 'otherFrequency', 'strength', 'powerstat']],
  ];
  for (const [radio, fields] of cases) {
    await radio.open();
    const state = await radio.getState();
    assert.deepStrictEqual(Object.keys(state), [...fields, 'online', 'time']);
    assert.strictEqual(state.online, true);
    assert.ok(Math.abs(state.time - Date.now()) < 5000);
    assert.strictEqual(radio.state, state);
  }
  assert.strictEqual(kenwood.state.frequency, 14250000);
  assert.strictEqual(kenwood.state.otherFrequency, 7074000);
  assert.strictEqual(kenwood.state.strength, 0, 'S-meter reading 15 of 30 is S9');
  await keyed.setSplit(true);
  await keyed.setSplitFreq(14080000);
  await keyed.setPtt(true);
  const split = await keyed.getState();
  assert.deepStrictEqual([split.split, split.txVfo, split.txFrequency, split.ptt], [true, 'VFO-B', 14080000, true]);
  await keyed.setPtt(false);
});

test('the snapshot asks nothing the model lacks, and a failure rejects with Hamlib\'s text', async () => {
  // getMem marks where the snapshot's calls begin and end: rig_open makes
  // reads of its own, which differ between Hamlib versions.
  const { result, calls, code } = await runWithFaults({ rig_get_split_vfo: { status: -8 } }, `
    const { Radio } = require(${JSON.stringify(root)});
    const r = new Radio(1);
    await r.setPttType('NONE');
    await r.open();
    await r.getMem();
    const failed = await r.getState().then(() => 'resolved', (e) => e.message);
    await r.getMem();
    await r.close();
    return { failed };
  `);
  assert.strictEqual(code, 0);
  assert.deepStrictEqual(result, { failed: 'Protocol error' });
  const names = calls.map((c) => c.fn);
  const snapshot = names.slice(names.indexOf('rig_get_mem') + 1, names.lastIndexOf('rig_get_mem'));
  // With no PTT type the PTT is never asked, rather than asked and refused.
  assert.ok(!snapshot.includes('rig_get_ptt'), snapshot.join());
  assert.ok(snapshot.includes('rig_get_vfo') && snapshot.includes('rig_get_freq'), snapshot.join());
  // The first failure ends the job: nothing after the split read.
  assert.strictEqual(snapshot[snapshot.length - 1], 'rig_get_split_vfo', snapshot.join());
});

test('a snapshot reads the radio, not Hamlib\'s cache, and leaves the cache to the other calls', async (t) => {
  const { emu, radio } = await ts2000(t);
  await radio.open();
  assert.strictEqual((await radio.getState()).frequency, 14250000);
  emu.state.FA = '00014074000';
  assert.strictEqual((await radio.getState()).frequency, 14074000);
  // Movane's own reads still answer from Hamlib's cache, which the snapshot just filled.
  const before = emu.received.length;
  assert.strictEqual(await radio.getFrequency(), 14074000);
  assert.deepStrictEqual(emu.received.slice(before), []);
});

test('a snapshot sends no more commands than reading its fields one by one, and never switches VFOs', async (t) => {
  const { emu, radio } = await ts2000(t);
  await radio.open();
  // Hamlib's caches (500 ms in 4.5, longer for some values later) have
  // expired before each way of reading.
  const expired = () => sleep(1100);
  await expired();
  let from = emu.received.length;
  await radio.getState();
  const snapshot = emu.received.slice(from);
  await expired();
  from = emu.received.length;
  await radio.getVfo();
  await radio.getFrequency();
  await radio.getMode();
  await radio.getFrequency('VFO-B');
  await radio.getPtt();
  await radio.getSplit();
  await radio.getStrength();
  await radio.getPowerstat();
  const oneByOne = emu.received.slice(from);
  assert.ok(snapshot.length <= oneByOne.length, `snapshot ${snapshot} / one by one ${oneByOne}`);
  // Split on, transmitting on B: Hamlib would read B's frequency by switching to it and back.
  emu.state.FT = '1';
  await sleep(550);
  from = emu.received.length;
  const state = await radio.getState();
  assert.deepStrictEqual([state.split, state.txVfo, state.txFrequency], [true, 'VFO-B', 7074000]);
  const sent = emu.received.slice(from);
  assert.ok(sent.every((c) => c.length <= 3 && !/^F[RT]\d/.test(c)), `the snapshot set something: ${sent}`);
});
