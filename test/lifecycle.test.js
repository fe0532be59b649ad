'use strict';
// open, close, destroy and the destructor, through every state.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { runWithFaults } = require('./helpers/fault');
const { hamlib } = require('./helpers/hamlib');

const { Movane } = require(path.join(__dirname, '..'));
const DESTROYED = 'RIG is not initialized or has been destroyed';
const NOT_OPEN = { name: 'TypeError', message: 'Rig is not open!' };
const isOpen = (rig) => rig.getConnectionInfo().isOpen;

test('closed -> open -> closed -> open -> released on the dummy rig', async () => {
  const rig = new Movane(1);
  assert.throws(() => rig.close(), NOT_OPEN);
  assert.strictEqual(await rig.open(), 0);
  assert.strictEqual(isOpen(rig), true);
  assert.strictEqual(await rig.open(), 0, 'open on an open object leaves it open');
  assert.strictEqual(isOpen(rig), true);
  assert.strictEqual(await rig.close(), 0);
  assert.strictEqual(isOpen(rig), false);
  assert.throws(() => rig.close(), NOT_OPEN);
  assert.strictEqual(await rig.open(), 0, 'a closed handle opens again');
  assert.strictEqual(await rig.destroy(), 0);
  assert.strictEqual(isOpen(rig), false);
  await assert.rejects(rig.destroy(), (e) => e.constructor === Error && e.message === DESTROYED && e.code === 'MOVANE_DESTROYED' && !('status' in e));
  await assert.rejects(rig.open(), { message: DESTROYED });
  assert.throws(() => rig.close(), NOT_OPEN);
  assert.deepStrictEqual(rig.getSupportedModes(), [], 'no handle, no modes');
  assert.deepStrictEqual(rig.getConnectionInfo(),
    { connectionType: 'serial', portPath: '/dev/ttyUSB0', isOpen: false, originalModel: 1, currentModel: 1 });
});

test('a serial model opens its path as a serial line: a missing device rejects with Hamlib\'s text', async () => {
  const rig = new Movane(2014, '/dev/movane-no-such-tty');
  await assert.rejects(rig.open(), { message: 'IO error' });
  assert.strictEqual(isOpen(rig), false);
  assert.strictEqual(await rig.destroy(), 0);
});

// Each case runs in a child with the failing call injected; `steps` returns
// what was observed and the test compares it with `expected`.
const failureCases = [
  {
    name: 'open fails: rejects with the text, stays closed',
    faults: { rig_open: { status: -5 } },
    body: `const r = new Movane(1); const e = await r.open().catch((x) => x.message);
           return [e, r.getConnectionInfo().isOpen];`,
    expected: ['Communication timed out', false],
  },
  {
    name: 'close fails: rejects with the text, stays open',
    faults: { rig_close: { status: -6, times: 1 } },
    body: `const r = new Movane(1); await r.open(); const e = await r.close().catch((x) => x.message);
           return [e, r.getConnectionInfo().isOpen, await r.close()];`,
    expected: ['IO error', true, 0],
  },
  {
    name: 'destroy fails: rejects with the text, the handle stays usable',
    faults: { rig_cleanup: { status: -1, times: 1 } },
    body: `const r = new Movane(1); await r.open(); const e = await r.destroy().catch((x) => x.message);
           return [e, r.getConnectionInfo().isOpen, r.getSupportedModes().length > 0, await r.close(), await r.destroy()];`,
    expected: ['Invalid parameter', true, true, 0, 0],
  },
];

for (const c of failureCases) {
  test(`lifecycle failure: ${c.name}`, async () => {
    const { result, code } = await runWithFaults(c.faults, c.body);
    assert.strictEqual(code, 0);
    assert.deepStrictEqual(result, c.expected);
  });
}

test('open on an open object does not call rig_open again; destroy does not close first', async () => {
  const { result, calls } = await runWithFaults({}, `
    const r = new Movane(1);
    await r.open(); await r.open(); await r.open();
    process.env.MARK = '1';
    await r.destroy();
    return true;
  `);
  assert.strictEqual(result, true);
  const names = calls.map((c) => c.fn);
  assert.strictEqual(names.filter((n) => n === 'rig_open').length, 1);
  const cleanup = names.indexOf('rig_cleanup');
  assert.ok(cleanup > 0, 'destroy released the handle');
  assert.ok(!names.slice(names.lastIndexOf('rig_open') + 1, cleanup).includes('rig_close'),
    'no rig_close between the last open and the release');
});

test('garbage collection closes an open rig and releases the handle; pending work keeps the object alive', async () => {
  const { result, calls, code, signal } = await runWithFaults({ rig_open: { delay: 50 } }, `
    (() => { const r = new Movane(1); r.open(); })();               // dropped with work pending
    (() => { const r = new Movane(1); r.destroy(); for (let i = 0; i < 5; i++) r.open().catch(() => {}); })();
    for (let i = 0; i < 20; i++) { global.gc(); await new Promise((res) => setTimeout(res, 20)); }
    return 'survived';
  `);
  assert.strictEqual(signal, null);
  assert.strictEqual(code, 0);
  assert.strictEqual(result, 'survived');
  const names = calls.map((c) => c.fn);
  assert.strictEqual(names.filter((n) => n === 'rig_open').length, 1, 'only the first object opened');
  assert.strictEqual(names.filter((n) => n === 'rig_cleanup').length, 2, 'both handles released');
  assert.ok(names.includes('rig_close'), 'the collected open rig was closed');
});

test('collecting an open object does not wait for another radio\'s slow close', async () => {
  const { result, calls, code, signal } = await runWithFaults({ rig_close: { delay: 4000, times: 1 } }, `
    const slow = new Movane(1);
    await slow.open();
    let dropped = new Movane(1);
    await dropped.open();
    const closing = slow.close();                        // holds the port for 4 s
    await new Promise((res) => setTimeout(res, 300));
    // The longest the event loop stood still while the object was collected.
    let last = Date.now();
    let collectMs = 0;
    const ticker = setInterval(() => { const now = Date.now(); collectMs = Math.max(collectMs, now - last); last = now; }, 10);
    dropped = null;
    global.gc();
    await closing;
    clearInterval(ticker);
    await new Promise((res) => setTimeout(res, 500));   // the released handle's own thread finishes
    await slow.destroy();
    return { collectMs };
  `);
  assert.strictEqual(signal, null);
  assert.strictEqual(code, 0);
  assert.ok(result.collectMs < 2000, `the event loop stood still for ${result.collectMs} ms`);
  const names = calls.map((c) => c.fn);
  assert.strictEqual(names.filter((n) => n === 'rig_cleanup').length, 2, 'both handles released');
});

// The event lines go to the C library's standard output, which a child
// flushes when it exits. Each case runs where the running Hamlib calls that
// callback of the dummy rig (4.7 calls both); the probe asks it.
const EVENT_CASES = [
  ['a frequency change prints "Rig changed freq to %0.7f Hz" and a line break', 'freqEvents',
    'await rig.setFrequency(14074000.25);', 'Rig changed freq to 14074000.2500000 Hz\n'],
  ['keying and unkeying print "PPT pushed!" each, without a line break', 'pttEvents',
    'await rig.setPtt(true); await rig.setPtt(false);', 'PPT pushed!PPT pushed!'],
];
for (const [name, fact, call, printed] of EVENT_CASES) {
  const fires = hamlib()[fact];
  test(name, { skip: !fires && `${hamlib().version} never calls this callback of the dummy rig` }, () => {
    const { execFileSync } = require('child_process');
    const stdout = execFileSync(process.execPath, ['-e', `
      const { Movane } = require(${JSON.stringify(path.join(__dirname, '..'))});
      (async () => {
        const rig = new Movane(1);
        await rig.setPttType('RIG');
        await rig.open();
        ${call}
        await rig.close();
        await rig.destroy();
      })();
    `], { encoding: 'utf8' });
    assert.strictEqual(stdout, printed);
  });
}
