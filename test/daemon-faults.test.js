'use strict';
// rigctld killed while calls are in flight: every pending promise settles
// (rejecting with Hamlib's text) within the network port's timeout plus a
// margin, and once the daemon is back on the same port the same object
// closes and opens again.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { startRigctld } = require('./helpers/rigctld');

const { Movane } = require(path.join(__dirname, '..'));

// Hamlib's texts for its status codes -1 to -20.
const HAMLIB_TEXTS = new Set([
  'Invalid parameter', 'Invalid configuration', 'Memory shortage', 'Feature not implemented',
  'Communication timed out', 'IO error', 'Internal Hamlib error', 'Protocol error',
  'Command rejected by the rig', 'Command performed, but arg truncated, result not guaranteed',
  'Feature not available', 'Target VFO unaccessible', 'Communication bus error',
  'Communication bus collision', 'NULL RIG handle or invalid pointer parameter', 'Invalid VFO',
  'Argument out of domain of func', 'Function deprecated',
  'Security error password not provided or crypto failure', 'Rig is not powered on',
]);
// Hamlib's network model waits 10 s for an answer.
const PORT_TIMEOUT_MS = 10000;
const MARGIN_MS = 5000;


// Starts the calls, tracking each; resolves once all have settled or the
// bound has passed.
function track(promises) {
  const outcomes = promises.map(() => null);
  const all = Promise.all(promises.map((p, i) => p.then(
    (v) => { outcomes[i] = { ok: true, value: v }; },
    (e) => { outcomes[i] = { ok: false, error: e }; })));
  return { outcomes, all };
}

async function settledWithin(all, ms) {
  let timer;
  const r = await Promise.race([all.then(() => true), new Promise((res) => { timer = setTimeout(() => res(false), ms); })]);
  clearTimeout(timer);
  return r;
}

function assertHamlibRejections(outcomes) {
  for (const o of outcomes) {
    if (o.ok) continue;
    assert.strictEqual(o.error.constructor, Error, String(o.error));
    assert.ok(HAMLIB_TEXTS.has(o.error.message), `rejected with "${o.error.message}", not a Hamlib text`);
  }
}

async function recovers(rig, port) {
  const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'], port });
  try {
    if (rig.getConnectionInfo().isOpen) {
      // Closing a handle whose daemon died may report the broken link; it must still settle and leave it closed.
      try { await rig.close(); } catch (e) { assert.ok(HAMLIB_TEXTS.has(e.message), e.message); }
    }
    if (rig.getConnectionInfo().isOpen) await rig.close();
    assert.strictEqual(await rig.open(), 0, 'opens again against the restarted daemon');
    assert.strictEqual(rig.getConnectionInfo().isOpen, true);
    assert.strictEqual(typeof await rig.getFrequency(), 'number');
    assert.strictEqual(await rig.close(), 0);
  } finally {
    await daemon.stop();
  }
}

test('rigctld killed during open/close cycles: all settle, and the object works after a restart', async (t) => {
  const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
  t.after(() => daemon.stop());
  const rig = new Movane(1, daemon.address);
  t.after(() => rig.destroy());
  assert.strictEqual(await rig.open(), 0);
  const calls = [];
  // Enough cycles that many are still queued when the daemon dies.
  for (let i = 0; i < 100; i++) {
    calls.push(rig.close());
    calls.push(rig.open());
  }
  const { outcomes, all } = track(calls);
  await calls[0].catch(() => {});
  await daemon.stop('SIGKILL');
  assert.ok(await settledWithin(all, PORT_TIMEOUT_MS + MARGIN_MS),
    `${outcomes.filter((o) => !o).length} calls still pending ${PORT_TIMEOUT_MS + MARGIN_MS} ms after the kill`);
  assertHamlibRejections(outcomes);
  assert.ok(outcomes.some((o) => !o.ok), 'opening against the dead daemon must have failed at least once');
  await recovers(rig, daemon.port);
});

test('rigctld killed with frequency calls in flight: all settle with Hamlib\'s text, then the object recovers',
  async (t) => {
    const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
    t.after(() => daemon.stop());
    const rig = new Movane(1, daemon.address);
    t.after(() => rig.destroy());
    assert.strictEqual(await rig.open(), 0);
    // Sets always reach the daemon; reads may be answered from Hamlib's 500 ms cache.
    const calls = [];
    for (let i = 0; i < 100; i++) {
      calls.push(rig.setFrequency(7000000 + i * 100));
      calls.push(rig.getFrequency());
    }
    const { outcomes, all } = track(calls);
    await calls[0];
    await daemon.stop('SIGKILL');
    assert.ok(await settledWithin(all, PORT_TIMEOUT_MS + MARGIN_MS),
      `${outcomes.filter((o) => !o).length} calls still pending ${PORT_TIMEOUT_MS + MARGIN_MS} ms after the kill`);
    assertHamlibRejections(outcomes);
    for (const o of outcomes) if (o.ok) assert.strictEqual(typeof o.value, 'number');
    // Once the cache has expired a read must go to the dead daemon and fail, in bounded time.
    const started = Date.now();
    let failure = outcomes.find((o) => !o.ok);
    while (!failure && Date.now() - started < 3000) {
      await new Promise((r) => setTimeout(r, 100));
      const read = track([rig.getFrequency()]);
      assert.ok(await settledWithin(read.all, PORT_TIMEOUT_MS + MARGIN_MS), 'a read of the dead daemon did not settle');
      assertHamlibRejections(read.outcomes);
      if (!read.outcomes[0].ok) failure = read.outcomes[0];
    }
    assert.ok(failure, 'calls to the dead daemon never failed');
    await recovers(rig, daemon.port);
  });

test('a serial radio that stops answering with calls in flight: all settle within their timeouts, then it works again', async (t) => {
  const emulator = require('./helpers/kenwood-emulator');
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const rig = new Movane(2014, emu.path);
  t.after(() => rig.destroy().catch(() => {}));
  const TIMEOUT_MS = 200;
  await rig.setSerialConfig('timeout', String(TIMEOUT_MS));
  await rig.setSerialConfig('retry', '0');
  await rig.open();

  emu.setSilent(true);
  const started = Date.now();
  const calls = [];
  for (let i = 0; i < 8; i++) {
    calls.push(rig.setCtcssTone(885 + i), rig.getCtcssTone(), rig.getPowerstat());
  }
  const outcomes = await Promise.all(calls.map((p) => p.then(() => 'resolved', (e) => e.message)));
  const waited = Date.now() - started;
  // One call at a time, each waiting at most for its timeout (a set waits for
  // the answer to the "ID;" that follows it, once).
  const bound = calls.length * 2 * TIMEOUT_MS + MARGIN_MS;
  assert.ok(waited < bound, `settled after ${waited} ms, bound ${bound} ms`);
  const failures = outcomes.filter((o) => o !== 'resolved');
  assert.ok(failures.length >= calls.length / 3, `only ${failures.length} calls failed`);
  for (const f of failures) assert.ok(HAMLIB_TEXTS.has(f), f);

  emu.setSilent(false);
  assert.strictEqual(await rig.close(), 0);
  assert.strictEqual(await rig.open(), 0);
  assert.strictEqual(await rig.setCtcssTone(885), 0);
});
