'use strict';
// Hamlib 4.6 and later start threads of their own when a radio opens (the
// Morse queue, the polling). Where one cannot start (a process limit,
// `ulimit -u`), Hamlib keeps it in its books all the same, and closing or
// releasing the handle joins it: a crash in rig_close, a hang in
// rig_cleanup. The fault fixture fails Hamlib's pthread_create for real, by
// lowering the limit around it, which binds any user but root: the child
// runs as nobody when this process is root.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');

const DESTROYED = 'RIG is not initialized or has been destroyed';
const NOBODY = 65534;
const [major, minor] = Movane.getHamlibVersion().match(/(\d+)\.(\d+)/).slice(1).map(Number);
const skip = major * 100 + minor < 406 && 'Hamlib 4.5 starts no thread when it opens a radio';

const CASES = [
  // The Morse queue's thread: rig_open fails, its port closed, the thread
  // still in its books.
  { name: 'the first thread Hamlib starts fails, and so does rig_open', faults: { pthread_create: { status: 1, times: 1 } } },
  // The polling's thread: Hamlib goes on, and rig_open succeeds.
  { name: 'a later thread fails, and rig_open succeeds', faults: { pthread_create: { status: 1, after: 1, times: 1 } } },
];

test('a handle Hamlib left with a thread it never started is never closed or released', { skip }, async (t) => {
  for (const c of CASES) {
    await t.test(c.name, async () => {
      const run = await runWithFaults(c.faults, `
        const settle = (p) => p.then((v) => 'resolved ' + v, (e) => e.message);
        const rig = new Movane(1);
        const out = { open: await rig.open().then((v) => v, (e) => ({ message: e.message, code: e.code, status: e.status })) };
        out.isOpen = rig.getConnectionInfo().isOpen;
        out.again = await settle(rig.open());
        out.destroy = await settle(rig.destroy());
        // The port lock is free: another radio opens and closes.
        const other = new Movane(1);
        out.other = [await settle(other.open()), await settle(other.close()), await settle(other.destroy())];
        return out;`, { user: process.getuid() === 0 ? NOBODY : undefined, timeout: 30000 });
      assert.deepStrictEqual({ code: run.code, signal: run.signal }, { code: 0, signal: null }, run.stderr);
      const { open, ...rest } = run.result;
      assert.match(open.message, /^Internal Hamlib error: Hamlib could not start a thread for the radio/);
      assert.deepStrictEqual([open.code, open.status], ['RIG_EINTERNAL', -7]);
      assert.deepStrictEqual(rest, { isOpen: false, again: DESTROYED, destroy: DESTROYED, other: ['resolved 0', 'resolved 0', 'resolved 0'] });
      const names = run.calls.map((call) => (call.fn === 'pthread_create' ? `pthread_create=${call.args.status}` : call.fn));
      assert.ok(names.some((n) => /^pthread_create=[1-9]/.test(n)), `no thread failed to start: ${names.join(' ')}`);
      // Nothing but the other radio's own calls after the first open.
      const opens = names.map((n, i) => (n === 'rig_open' ? i : -1)).filter((i) => i >= 0);
      assert.strictEqual(opens.length, 2, names.join(' '));
      const between = names.slice(opens[0] + 1, opens[1]);
      assert.ok(!between.some((n) => /^rig_(close|cleanup|open)$/.test(n)), between.join(' '));
    });
  }
});
