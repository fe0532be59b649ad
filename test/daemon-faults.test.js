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
    // On a loaded machine an earlier close may have finished before its
    // open runs: the open guard then refuses this close at once, unqueued.
    try {
      calls.push(rig.close());
    } catch (e) {
      assert.strictEqual(e.message, 'Rig is not open!');
    }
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

test('a hostile daemon: floods, binary, 1 MiB lines, non-numbers and odd statuses settle every call, nothing crashes',
  async (t) => {
    const { startFakeRigctld } = require('./helpers/fake-rigctld');
    const { runWithFaults } = require('./helpers/fault');
    const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
    t.after(() => daemon.stop());
    const binary = Buffer.from(Array.from({ length: 65536 }, (_, i) => ((i * 2654435761) >>> 13) & 255));
    const NO_NUMBER = 'Radio reported a value that is not a number';
    const NO_MODE = 'Radio reported no mode';
    const hostile = (name, answer, expect = {}, omit = []) => ({ name, answer, expect, omit, after: /3210000/ });
    // Each daemon answers every line with answer(line) from the first
    // frequency set after a good open (or from the start, without after).
    const cases = [
      hostile('flood', () => '14074000\n'.repeat(100000)),
      hostile('binary', () => binary),
      hostile('1 MiB line', () => `${'x'.repeat(1 << 20)}\n`),
      hostile('1e400', () => '1e400\n', { getLevel: NO_NUMBER }),
      hostile('NaN', () => 'NaN\n', { getLevel: NO_NUMBER }),
      hostile('RPRT -2147483648', () => 'RPRT -2147483648\n',
        { setFrequency: 'Unknown Hamlib status -2147483648', getLevel: 'Unknown Hamlib status -2147483648' }),
      // Hamlib's network backend reads a positive status as the length of a
      // mode's reply and indexes its buffer with it, inside Hamlib: the calls
      // that read the mode (sendMorse does, from Hamlib 4.6) are left out here.
      hostile('RPRT 2147483647', () => 'RPRT 2147483647\n', { setFrequency: 'Protocol error' },
        ['getMode', 'getSplitMode', 'sendMorse']),
      hostile('RPRT -99', () => 'RPRT -99\n', { setFrequency: 'Unknown Hamlib status -99' }),
      hostile('RPRT -21', () => 'RPRT -21\n'),
      hostile('closing at once', () => 'close', { setFrequency: 'IO error' }),
      // Readings without a value from the start, so that no cached one answers.
      { name: 'a mode Hamlib does not know, a level that is no number',
        answer: (line) => ({ m: 'XYZ\n0\n', 'l AF': 'NaN\n' })[line] || null,
        expect: { getMode: NO_MODE, getLevel: NO_NUMBER }, omit: [], after: null },
    ];
    const fakes = await Promise.all(cases.map(({ after, answer }) => startFakeRigctld({ daemon, after, answer })));
    const refusing = await startFakeRigctld({ daemon, closeOnConnect: true });
    t.after(() => Promise.all([...fakes, refusing].map((f) => f.stop())));

    const run = await runWithFaults({}, `
      const calls = {
        getFrequency: (r) => r.getFrequency(), getMode: (r) => r.getMode(), getLevel: (r) => r.getLevel('AF'),
        setFrequency: (r) => r.setFrequency(7000000), getPtt: (r) => r.getPtt(), sendMorse: (r) => r.sendMorse('CQ'),
        getSplitFreq: (r) => r.getSplitFreq(), getSplitMode: (r) => r.getSplitMode(), getStrength: (r) => r.getStrength(),
        getRit: (r) => r.getRit(), getParm: (r) => r.getParm('BACKLIGHT'), close: (r) => r.close(),
      };
      const settle = (p) => p.then((value) => ({ value }), (e) => ({ error: e.constructor.name + ': ' + e.message }));
      const out = [];
      for (const [address, omit] of ${JSON.stringify(fakes.map((f, i) => [f.address, cases[i].omit]))}) {
        const rig = new Movane(1, address);
        await rig.setSerialConfig('timeout', '300');
        await rig.setSerialConfig('retry', '0');
        await rig.open();
        await rig.setFrequency(3210000);
        const got = {};
        for (const [name, call] of Object.entries(calls)) if (!omit.includes(name)) got[name] = await settle(call(rig));
        await settle(rig.destroy());
        out.push(got);
      }
      const refused = new Movane(1, ${JSON.stringify(refusing.address)});
      await refused.setSerialConfig('timeout', '300');
      out.push({ open: await settle(refused.open()) });
      return out;
    `, { timeout: 120000 });
    assert.strictEqual(run.signal, null, run.stderr);
    assert.strictEqual(run.code, 0, run.stderr);
    assert.ok(Array.isArray(run.result), JSON.stringify(run.result));
    const refusedOpen = run.result.pop().open;
    assert.match(refusedOpen.error || '', /^Error: \S/, 'opening against a daemon that hangs up rejects');
    run.result.forEach((got, i) => {
      const { name, expect: expected } = cases[i];
      assert.ok(fakes[i].lines.length > 0, `${name}: the daemon turned hostile`);
      for (const [call, outcome] of Object.entries(got)) {
        const where = `${name}: ${call} ${JSON.stringify(outcome).slice(0, 200)}`;
        if (expected[call]) assert.strictEqual(outcome.error, `Error: ${expected[call]}`, where);
        if (outcome.error) {
          assert.match(outcome.error, /^Error: \S/, where);
          continue;
        }
        // A value that resolves is a value: never "no mode" or a non-number.
        const v = outcome.value;
        if (call === 'getMode' || call === 'getSplitMode') assert.notStrictEqual(v.mode, '', where);
        else if (call === 'getPtt') assert.strictEqual(typeof v, 'boolean', where);
        else assert.ok(Number.isFinite(v), where);
      }
    });
  });
