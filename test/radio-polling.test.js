'use strict';
// Radio's polling: change events while someone listens (or while `poll` is
// given), one clock for the radios of one interval, the operator's calls
// ahead of the snapshots, and a process that still ends by itself. On the
// dummy rig and the TS-2000 emulator (whose state the test changes as an
// operator turning the dial would).
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { performance } = require('perf_hooks');

const root = path.join(__dirname, '..');
const { Radio } = require(root);
const emulator = require('./helpers/kenwood-emulator');
const { TS2000, ts2000, runAlone } = require('./helpers/radio');
const { next, until } = require('./helpers/until');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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

test('the polling\'s timer does not keep the process alive: with unref() it exits with a Radio still open and polled', async () => {
  const { code, signal, out } = await runAlone(`
    const { Radio } = require(${JSON.stringify(root)});
    const radio = new Radio(1, { poll: 20 });
    let first = null;
    radio.on('change', (changed, state) => { if (first === null) first = state.time; });
    radio.unref();
    radio.open().then(() => setTimeout(() => console.log(radio.state.time > first), 500));
  `);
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


test('with poll given, an open radio is polled without a listener, and not once closed', async (t) => {
  const { emu, radio } = await ts2000(t, { poll: 100 });
  await radio.open();
  const first = await until('a first snapshot', () => radio.state);
  await until('a later snapshot', () => radio.state.time > first.time);
  await radio.close();
  await sleep(50); // a snapshot in progress ends
  const from = emu.received.length;
  await sleep(300);
  assert.deepStrictEqual(emu.received.slice(from), [], 'polled after close()');
});

test('radios polled at the same interval share one clock: their snapshots start together', async (t) => {
  // The second radio opens half an interval after the first: on a clock of
  // its own, its snapshots would start half an interval after the first's.
  const poll = 600;
  const a = await ts2000(t, { poll });
  const b = await ts2000(t, { poll });
  await a.radio.open();
  await sleep(poll / 2);
  await b.radio.open();
  const opened = performance.now();
  await sleep(3 * poll + 100);
  // A snapshot starts with the first command after a pause; the first of
  // each radio runs on at once from its open.
  const starts = ({ emu }) => emu.receivedAt.filter((at, i) => at > opened && at - emu.receivedAt[i - 1] > poll / 3);
  const [startsA, startsB] = [starts(a), starts(b)];
  assert.ok(startsB.length >= 2, `${startsB.length} snapshots of the second radio`);
  for (const at of startsB) {
    const apart = Math.min(...startsA.map((other) => Math.abs(other - at)));
    assert.ok(apart < poll / 6, `a snapshot of the second radio ${Math.round(apart)} ms from one of the first`);
  }
});
