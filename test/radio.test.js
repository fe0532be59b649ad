'use strict';
// Radio: snapshots, change events, the operator's calls ahead of polling and
// the transmit watchdog, on the dummy rig and on the TS-2000 emulator (whose
// state the test changes as an operator turning the dial would).
const test = require('node:test');
const assert = require('node:assert');
const { spawn } = require('child_process');
const { once } = require('events');
const path = require('path');
const { performance } = require('perf_hooks');

const root = path.join(__dirname, '..');
const { Movane, Radio } = require(root);
const emulator = require('./helpers/kenwood-emulator');
const { runWithFaults } = require('./helpers/fault');
const { next } = require('./helpers/until');

const TS2000 = 2014;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A TS-2000 Radio on a fresh emulator, closed and stopped after the test.
async function ts2000(t, options) {
  const emu = await emulator.start();
  const radio = new Radio(TS2000, emu.path, options);
  t.after(async () => {
    if (radio.getConnectionInfo().isOpen) await radio.close();
    await radio.destroy();
    await emu.stop();
  });
  return { emu, radio };
}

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

test('change events: a dial change within two poll intervals with only what changed, none while nothing changes, polling only while listened to', async (t) => {
  const poll = 250; // the default
  const { emu, radio } = await ts2000(t);
  await radio.open();
  const commandsSince = (from) => emu.received.length - from;
  let from = emu.received.length;
  await sleep(poll + 100);
  assert.strictEqual(commandsSince(from), 0, 'polled without a listener');

  const seen = [];
  const listener = (changed, state) => seen.push({ changed, state, at: performance.now() });
  radio.on('change', listener);
  await next(radio, 'change');
  assert.deepStrictEqual(Object.keys(seen[0].changed), ['frequency', 'mode', 'passband', 'vfo', 'ptt', 'split', 'otherFrequency', 'strength', 'powerstat']);
  assert.strictEqual(seen[0].state, radio.state);

  from = emu.received.length;
  await sleep(2 * poll + 100);
  assert.ok(commandsSince(from) > 0, 'not polling with a listener');
  assert.strictEqual(seen.length, 1, 'an event while nothing changed');

  const turned = performance.now();
  emu.state.FA = '00014074000';
  await next(radio, 'change', 2000);
  assert.deepStrictEqual(seen[1].changed, { frequency: 14074000 });
  assert.ok(seen[1].at - turned <= 2 * poll, `seen ${Math.round(seen[1].at - turned)} ms after the dial turned`);

  emu.state.SM = '0030';
  const [changed, state] = await next(radio, 'change', 2000);
  assert.deepStrictEqual(Object.keys(changed), ['strength']);
  assert.ok(changed.strength > 0 && changed.strength === state.strength, 'S-meter at full scale is above S9');

  radio.off('change', listener);
  await sleep(50); // a snapshot in progress ends
  from = emu.received.length;
  await sleep(2 * poll);
  assert.strictEqual(commandsSince(from), 0, 'still polling after the last listener left');

  // removeAllListeners() leaves the polling to the listeners added after it.
  radio.removeAllListeners();
  radio.on('change', () => {});
  from = emu.received.length;
  await sleep(poll);
  assert.ok(commandsSince(from) > 0, 'not polling with a listener added after removeAllListeners()');
});

test('the process exits with a Radio still open and polled', async () => {
  const child = spawn(process.execPath, ['-e', `
    const { Radio } = require(${JSON.stringify(root)});
    const radio = new Radio(1, { poll: 20 });
    let first = null;
    radio.on('change', (changed, state) => { if (first === null) first = state.time; });
    radio.open().then(() => setTimeout(() => console.log(radio.state.time > first), 500));
  `], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
  const [code, signal] = await once(child, 'exit');
  clearTimeout(timer);
  assert.deepStrictEqual([code, signal], [0, null], 'the process did not exit by itself');
  assert.strictEqual(out.trim(), 'true', 'not polled');
});

test('the operator first: behind 50 ms polling of a slow radio, setPtt waits for at most the snapshot in progress', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const late = 25;
  emu.setDelay(late);
  // A snapshot's time on this radio, read alone.
  const probe = new Radio(TS2000, emu.path);
  await probe.open();
  let snapshotMs = 0;
  for (let i = 0; i < 3; i++) {
    const started = performance.now();
    await probe.getState();
    snapshotMs = Math.max(snapshotMs, performance.now() - started);
  }
  await probe.close();
  await probe.destroy();

  const radio = new Radio(TS2000, emu.path, { poll: 50 });
  t.after(async () => { await radio.close(); await radio.destroy(); });
  await radio.open();
  // Polling a second: a timer that queued a snapshot every 50 ms would have
  // a backlog of seconds by now.
  await sleep(1000);
  const called = performance.now();
  await radio.setPtt(true);
  const waited = emu.receivedAt[emu.received.lastIndexOf('TX')] - called;
  assert.ok(waited <= snapshotMs + late, `setPtt reached the radio ${Math.round(waited)} ms after the call; a snapshot takes ${Math.round(snapshotMs)} ms`);
  await radio.setPtt(false);
  // A program keeping two calls in flight for several ticks: no snapshot
  // (its S-meter read) is queued among them.
  const from = emu.received.length;
  let left = 12;
  const pump = async () => { while (left > 0) await radio.setFrequency(14074000 + 100 * --left); };
  await Promise.all([pump(), pump()]);
  const sent = emu.received.slice(from);
  const stream = sent.slice(sent.indexOf('FA00014075100'), sent.indexOf('FA00014074000') + 1);
  assert.ok(stream.length > 12 && !stream.includes('SM0'), `a snapshot among the calls: ${stream}`);
});

test('the transmit watchdog unkeys a transmitter keyed through the Radio or seen keyed, and says so', async (t) => {
  const cases = [
    ['keyed through setPtt', (radio) => radio.setPtt(true)],
    ['keyed at the radio, seen in a snapshot', (radio, emu) => { emu.state.TX = '1'; }],
  ];
  const { emu, radio } = await ts2000(t, { poll: 50, maxTransmitMs: 300 });
  await radio.open();
  for (const [name, key] of cases) {
    const from = emu.received.length;
    const timedOut = next(radio, 'transmit-timeout', 3000);
    const keyed = performance.now();
    await key(radio, emu);
    await timedOut;
    assert.ok(performance.now() - keyed >= 300, `${name}: unkeyed early`);
    assert.ok(emu.received.slice(from).includes('RX'), `${name}: no RX; sent ${emu.received.slice(from)}`);
    assert.strictEqual(emu.state.TX, '0', name);
  }
});
