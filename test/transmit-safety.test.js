'use strict';
// A transmitter keyed through this module is never left keyed: each way a
// program can let go of the radio sends PTT off first. On the TS-2000
// emulator "TX" keys and "RX" unkeys; every child runs with the fault
// library preloaded, whose tracker logs "overlap" when two calls on one
// handle are in flight at once.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const path = require('path');
const emulator = require('./helpers/kenwood-emulator');
const { startRigctld } = require('./helpers/rigctld');
const { runWithFaults, spawnWithFaults } = require('./helpers/fault');

const root = path.join(__dirname, '..');
const ROOT = JSON.stringify(root);

const keyIt = (port, config = '') => `
  let rig = new Movane(2014, ${JSON.stringify(port)});
  ${config}
  await rig.open();
  await rig.setPtt(true);`;

// The program keys the radio, says "keyed", then runs `end`.
const mainProgram = (port, end, config = '') => `
  const { Movane } = require(${ROOT});
  (async () => {
    ${keyIt(port, config)}
    process.stdout.write('keyed\\n');
    ${end}
  })();`;

// A worker thread keys the radio, then runs `end`; the main thread runs
// `onKeyed` when told, and kills itself once the worker is gone, so that
// only the worker's own end can have unkeyed.
const workerProgram = (port, end, onKeyed) => `
  const { Worker } = require('worker_threads');
  const w = new Worker(${JSON.stringify(`
    const { Movane } = require(${ROOT});
    const { parentPort } = require('worker_threads');
    (async () => {
      ${keyIt(port)}
      parentPort.postMessage('keyed');
      ${end}
    })();`)}, { eval: true });
  w.on('message', async () => { process.stdout.write('keyed\\n'); ${onKeyed} });
  w.on('exit', () => process.kill(process.pid, 'SIGKILL'));`;

// Holds the object too: a collected object unkeys on its own, which is not
// the path under test.
const KEEP_ALIVE = 'setInterval(() => rig, 1000);';
// Ends the process with nothing of its own: whatever was sent, the path under test sent.
const KILL_SELF = "process.kill(process.pid, 'SIGKILL');";

// Runs the program against a fresh emulator; `onKeyed(child, emu)` runs when it
// says "keyed".
async function run(t, program, { faults = {}, onKeyed = () => {} } = {}) {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const { child, ended } = spawnWithFaults(faults, ['--expose-gc', '-e', program(emu.path)], { timeout: 30000 });
  let told = false;
  child.stdout.on('data', (d) => {
    if (!told && String(d).includes('keyed')) {
      told = true;
      onKeyed(child, emu);
    }
  });
  const outcome = await ended;
  const endedAt = Date.now();
  // The emulator reads the line behind socat: let its last bytes arrive.
  await new Promise((r) => setTimeout(r, 100));
  return { ...outcome, endedAt, received: [...emu.received] };
}

// The radio heard RX after its last TX; in Hamlib's calls the unkey came
// before any close of the port (and a close came when the path closes it).
function assertUnkeyed(r, { closes }) {
  const seen = r.received.join(' ');
  const lastTx = r.received.lastIndexOf('TX');
  assert.ok(lastTx >= 0, `never keyed: ${seen}`);
  assert.ok(r.received.indexOf('RX', lastTx) > lastTx, `no RX after the last TX: ${seen}\n${r.stderr}`);
  const names = r.calls.map((c) => (c.fn === 'rig_set_ptt' ? `ptt=${c.args.ptt}` : c.fn));
  const keyed = names.lastIndexOf('ptt=1');
  const unkey = names.indexOf('ptt=0', keyed);
  const close = names.findIndex((n, i) => i > keyed && /^rig_(close|cleanup)$/.test(n));
  assert.ok(unkey > keyed, `no PTT off after keying: ${names.join(' ')}`);
  if (close >= 0) assert.ok(unkey < close, `the port was closed before PTT off: ${names.join(' ')}`);
  if (closes) assert.ok(close > unkey, `the port was not closed: ${names.join(' ')}`);
  assert.ok(!names.includes('overlap'), 'two Hamlib calls on one handle overlapped');
  assert.doesNotMatch(r.stderr, /Failed to release PTT/);
}

// A set that reaches the radio in every Hamlib version, and what the radio hears.
const SET_FREQ = 'rig.setFrequency(14074000)';
const HEARD_FREQ = 'FA00014074000';

const ENDINGS = [
  { name: 'close()', program: (p) => mainProgram(p, `console.log('closed', await rig.close()); ${KILL_SELF}`),
    exit: { signal: 'SIGKILL' }, closes: true, stdout: /closed 0/ },
  { name: 'destroy()', program: (p) => mainProgram(p, `console.log('destroyed', await rig.destroy()); ${KILL_SELF}`),
    exit: { signal: 'SIGKILL' }, closes: true, stdout: /destroyed 0/ },
  { name: 'collection of the open object',
    program: (p) => mainProgram(p, `rig = null;
      for (let i = 0; i < 5; i++) { global.gc(); await new Promise((r) => setTimeout(r, 20)); }
      ${KILL_SELF}`),
    exit: { signal: 'SIGKILL' }, closes: true },
  { name: 'worker.terminate()', program: (p) => workerProgram(p, KEEP_ALIVE, 'await w.terminate();'),
    exit: { signal: 'SIGKILL' }, closes: true },
  // Only the environment's cleanup hook can unkey here: the object is busy.
  { name: 'worker.terminate() while a call is in flight', faults: { rig_get_ptt: { delay: 400 } },
    program: (p) => workerProgram(p, `rig.getPtt(); ${KEEP_ALIVE}`, 'setTimeout(() => w.terminate(), 50);'),
    exit: { signal: 'SIGKILL' } },
  { name: 'the worker thread ending by itself', program: (p) => workerProgram(p, '', ''),
    exit: { signal: 'SIGKILL' }, closes: true },
  // The signal ends the process without ending the worker first: the main
  // thread, which has loaded the module too, unkeys the worker's radio.
  { name: 'SIGTERM with no listener while a worker holds the radio',
    program: (p) => `require(${ROOT}); ${workerProgram(p, KEEP_ALIVE, '')}`,
    onKeyed: (child) => child.kill('SIGTERM'), exit: { signal: 'SIGTERM' } },
  { name: 'process.exit(3)', program: (p) => mainProgram(p, 'process.exit(3);'), exit: { code: 3 } },
  { name: 'the event loop draining', program: (p) => mainProgram(p, ''), exit: { code: 0 } },
  { name: 'an uncaught exception', program: (p) => mainProgram(p, "setTimeout(() => { throw new Error('boom'); });"),
    exit: { code: 1 }, stderr: /Error: boom/ },
  { name: 'process.exit() while a call is in flight', faults: { rig_get_ptt: { delay: 400 } },
    program: (p) => mainProgram(p, 'rig.getPtt(); setTimeout(() => process.exit(3), 50);'), exit: { code: 3 } },
  ...['SIGINT', 'SIGTERM', 'SIGHUP'].map((signal) => ({
    name: `${signal} with no listener`, program: (p) => mainProgram(p, KEEP_ALIVE),
    onKeyed: (child) => child.kill(signal), exit: { signal },
  })),
  { name: 'SIGINT with a listener of the program, which closes',
    // The handler sets the frequency before closing: nothing may have
    // unkeyed before that.
    program: (p) => mainProgram(p, `const keep = ${KEEP_ALIVE}
      process.on('SIGINT', async () => {
        await ${SET_FREQ};
        console.log('handled', await rig.close());
        clearInterval(keep);
      });`),
    onKeyed: (child) => child.kill('SIGINT'), exit: { code: 0 }, closes: true, stdout: /handled 0/,
    check: (r) => {
      const lastTx = r.received.lastIndexOf('TX');
      const set = r.received.indexOf(HEARD_FREQ, lastTx);
      assert.ok(set > lastTx && set < r.received.indexOf('RX', lastTx), `unkeyed before the program's handler ran: ${r.received.join(' ')}`);
    } },
];

test('every way of letting go of a keyed radio sends PTT off first, with the exit status unchanged', async (t) => {
  for (const c of ENDINGS) {
    await t.test(c.name, { todo: c.todo }, async (t) => {
      const r = await run(t, c.program, c);
      const exit = { code: null, signal: null, ...c.exit };
      assert.deepStrictEqual({ code: r.code, signal: r.signal }, exit, `${r.stdout}\n${r.stderr}`);
      assertUnkeyed(r, c);
      if (c.stdout) assert.match(r.stdout, c.stdout);
      if (c.stderr) assert.match(r.stderr, c.stderr);
      if (c.check) c.check(r);
    });
  }
});

test('an object that never keyed, or unkeyed itself, sends nothing extra', async (t) => {
  const cases = [
    { name: 'never keyed, process.exit', body: 'process.exit(3);', rx: 0, ptt: [] },
    { name: 'never keyed, close', body: 'await rig.close(); process.exit(3);', rx: 0, ptt: [] },
    { name: 'keyed and unkeyed, process.exit', body: 'await rig.setPtt(true); await rig.setPtt(false); process.exit(3);', rx: 1, ptt: ['1', '0'] },
    { name: 'keyed and unkeyed, close', body: 'await rig.setPtt(true); await rig.setPtt(false); await rig.close(); process.exit(3);', rx: 1, ptt: ['1', '0'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      const r = await run(t, (p) => `
        const { Movane } = require(${ROOT});
        (async () => {
          const rig = new Movane(2014, ${JSON.stringify(p)});
          await rig.open();
          ${c.body}
        })();`);
      assert.strictEqual(r.code, 3, r.stderr);
      assert.strictEqual(r.received.filter((cmd) => cmd === 'RX').length, c.rx, r.received.join(' '));
      assert.deepStrictEqual(r.calls.filter((call) => call.fn === 'rig_set_ptt').map((call) => call.args.ptt), c.ptt);
      assert.strictEqual(r.stderr, '');
    });
  }
});

test('a radio that stops answering while keyed: the exit waits for the call in flight, within its timeouts, then unkeys', async (t) => {
  const TIMEOUT_MS = 500;
  const RETRY = 1;
  let exiting = 0;
  const r = await run(t, (p) => mainProgram(p, `
    await new Promise((r) => setTimeout(r, 100));
    ${SET_FREQ};
    setTimeout(() => { process.stdout.write('exiting\\n'); process.exit(3); }, 50);`,
  `await rig.setSerialConfig('timeout', '${TIMEOUT_MS}'); await rig.setSerialConfig('retry', '${RETRY}');`), {
    onKeyed: (child, emu) => {
      emu.setSilent(true);
      child.stdout.on('data', (d) => { if (String(d).includes('exiting')) exiting = Date.now(); });
    },
  });
  assert.strictEqual(r.code, 3, r.stderr);
  assert.ok(exiting > 0, r.stdout);
  // The set waits for its answer and the check that follows it, on each try.
  const waited = r.endedAt - exiting;
  assert.ok(waited < 2 * (RETRY + 1) * TIMEOUT_MS + 1500, `the exit took ${waited} ms: ${r.stderr}`);
  assert.strictEqual(r.stderr, '');
  const lastTx = r.received.lastIndexOf('TX');
  const set = r.received.indexOf(HEARD_FREQ, lastTx);
  assert.ok(set > lastTx && r.received.indexOf('RX', set) > set, r.received.join(' '));
  assert.ok(!r.calls.some((c) => c.fn === 'overlap'));
});

test('PTT keyed over rigctld (model 2) is unkeyed when the process ends', async (t) => {
  const daemon = await startRigctld();
  t.after(() => daemon.stop());
  // rigctl of later Hamlib prints the daemon's banner first: the value is the last line.
  const daemonPtt = () => execFileSync('rigctl', ['-m', '2', '-r', daemon.address, 't'], { encoding: 'utf8' }).trim().split('\n').pop();
  let keyed = null;
  const { child, ended } = spawnWithFaults({}, ['-e', `
    const { Movane } = require(${ROOT});
    (async () => {
      const rig = new Movane(2, ${JSON.stringify(daemon.address)});
      await rig.open();
      await rig.setPtt(true);
      process.stdout.write('keyed\\n');
      ${KEEP_ALIVE}
    })();`]);
  child.stdout.once('data', () => {
    keyed = daemonPtt();
    child.kill('SIGTERM');
  });
  const r = await ended;
  assert.strictEqual(r.signal, 'SIGTERM', r.stderr);
  assert.strictEqual(keyed, '1');
  assert.strictEqual(daemonPtt(), '0');
  assert.ok(!r.calls.some((c) => c.fn === 'overlap'));
});

// In-process rules on the dummy rig, whose PTT works with the PTT type RIG:
// what counts as keyed, and what close() and destroy() report.
const onDummy = (body) => `
  const rig = new Movane(1);
  await rig.open();
  await rig.setPttType('RIG');
  const settle = (p) => p.then((v) => 'resolved ' + v, (e) => e.message);
  ${body}`;
// opens: with the opens after the first.
const pttCalls = (calls, opens = false) => calls.filter((c, i) => /^rig_(set_ptt|close|cleanup)$/.test(c.fn)
  || (opens && c.fn === 'rig_open' && calls.findIndex((o) => o.fn === 'rig_open') < i))
  .map((c) => (c.fn === 'rig_set_ptt' ? `ptt=${c.args.ptt}` : c.fn));

test('what counts as keyed: a keying call that may have reached the radio, until a successful unkey', async (t) => {
  const cases = [
    { name: 'keyed', body: 'await rig.setPtt(true);', sent: ['ptt=1', 'ptt=0', 'rig_close'] },
    { name: 'keying timed out (the radio may have heard it)', faults: { rig_set_ptt: { status: -5, times: 1 } },
      body: 'await settle(rig.setPtt(true));', sent: ['ptt=1', 'ptt=0', 'rig_close'] },
    { name: 'keying refused by the radio', faults: { rig_set_ptt: { status: -9, times: 1 } },
      body: 'await settle(rig.setPtt(true));', sent: ['ptt=1', 'rig_close'] },
    { name: 'keyed and unkeyed', body: 'await rig.setPtt(true); await rig.setPtt(false);', sent: ['ptt=1', 'ptt=0', 'rig_close'] },
    { name: 'keyed, unkeying failed', faults: { rig_set_ptt: { status: -5, after: 1, times: 1 } },
      body: 'await rig.setPtt(true); await settle(rig.setPtt(false));', sent: ['ptt=1', 'ptt=0', 'ptt=0', 'rig_close'] },
    { name: 'never keyed', body: '', sent: ['rig_close'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { result, calls, code, stderr } = await runWithFaults(c.faults || {}, onDummy(`${c.body} return await settle(rig.close());`));
      assert.strictEqual(code, 0, stderr);
      assert.strictEqual(result, 'resolved 0');
      // The handle is released at the process's end; nothing more is sent then.
      assert.deepStrictEqual(pttCalls(calls), [...c.sent, 'rig_cleanup']);
    });
  }
});

// Hamlib's text for a timeout, as this Hamlib words it.
const TIMEOUT_TEXT = 'const timedOut = await settle(rig.getFrequency());';

test('a failed unkey on close() or destroy() still closes the port, then rejects with Hamlib\'s text', async (t) => {
  // The object still counts as keyed: after close the exit opens the port
  // once more to try again (and says so when that fails too); after destroy
  // no handle is left to try with.
  const cases = [
    { method: 'close', after: '[rig.getConnectionInfo().isOpen]',
      then: [false], sent: ['ptt=1', 'ptt=0', 'rig_close', 'rig_open', 'ptt=0', 'rig_close', 'rig_cleanup'], exitTries: true },
    { method: 'destroy', after: '[rig.getConnectionInfo().isOpen, await settle(rig.getPtt())]',
      then: [false, 'RIG is not initialized or has been destroyed'], sent: ['ptt=1', 'ptt=0', 'rig_cleanup', 'rig_close'] },
  ];
  for (const c of cases) {
    await t.test(c.method, async () => {
      // With Hamlib's own calls: rig_cleanup closes the open port itself.
      const { result, calls, code, stderr } = await runWithFaults({ rig_set_ptt: { status: -5, after: 1 }, rig_get_freq: { status: -5 } }, onDummy(`
        ${TIMEOUT_TEXT}
        await rig.setPtt(true);
        const outcome = await settle(rig.${c.method}());
        return { timedOut, outcome, then: ${c.after} };`), { hamlibCalls: true });
      assert.strictEqual(code, 0, stderr);
      assert.deepStrictEqual(result, { timedOut: result.timedOut, outcome: `Failed to release PTT: ${result.timedOut}`, then: c.then });
      assert.deepStrictEqual(pttCalls(calls, true), c.sent);
      assert.strictEqual(stderr.includes(`movane: Failed to release PTT: ${result.timedOut}`), Boolean(c.exitTries), stderr);
    });
  }
});

test('at exit a failed unkey, or a call in flight that does not return in time, is reported on standard error', async (t) => {
  const cases = [
    { name: 'the unkey fails', faults: { rig_set_ptt: { status: -5, after: 1 }, rig_get_freq: { status: -5 } },
      body: `${TIMEOUT_TEXT} process.stderr.write('timed out: ' + timedOut + '\\n'); process.exit(3);`,
      stderr: (err) => new RegExp(`^movane: Failed to release PTT: ${err.match(/^timed out: (.*)$/m)[1]}$`, 'm'),
      sent: ['ptt=1', 'ptt=0'] },
    // The dummy's port has no timeout: the exit waits a second for it.
    { name: 'a call in flight outlasts its bound', faults: { rig_get_ptt: { delay: 1700 } },
      body: 'rig.getPtt(); setTimeout(() => process.exit(3), 50);',
      stderr: () => /^movane: PTT not released: a Hamlib call in flight did not return within the port's timeout$/m,
      sent: ['ptt=1'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { calls, code, stderr } = await runWithFaults(c.faults, onDummy(`await rig.setPtt(true); ${c.body}`));
      assert.strictEqual(code, 3, stderr);
      assert.match(stderr, c.stderr(stderr));
      assert.deepStrictEqual(pttCalls(calls), c.sent);
    });
  }
});
