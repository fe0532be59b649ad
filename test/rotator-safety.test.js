'use strict';
// A rotator set turning through this module is never left turning: each way
// a program can let go of it stops it first, as the transmitter guard
// unkeys. The rotator is a real rotctld -m 1 whose dummy keeps turning for
// a minute towards the far end; after the program has ended, its position,
// read twice through a connection of the test's own, stands still. Every
// child runs with the fault fixture preloaded, which logs "overlap" when
// two calls on one handle are in flight at once.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const path = require('path');
const { startRotctld } = require('./helpers/rigctld');
const gs232 = require('./helpers/gs232-emulator');
const { spawnWithFaults } = require('./helpers/fault');

const ROOT = JSON.stringify(path.join(__dirname, '..'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The program's rotator heads for whichever end is farther.
const turnIt = (port, model) => `
  let rot = new Rotator(${model}, ${JSON.stringify(port)});
  await rot.open();
  const { azimuth } = await rot.getPosition();
  await rot.setPosition(azimuth < 135 ? 440 : -170, 0);`;

// The program turns the rotator, says "turning", then runs `end`.
const mainProgram = (port, end, model = 1) => `
  const { Rotator } = require(${ROOT});
  (async () => {
    ${turnIt(port, model)}
    process.stdout.write('turning\\n');
    ${end}
  })();`;

// A worker thread turns it, then runs `end`; the main thread runs
// `onTurning` when told, and kills itself once the worker is gone, so that
// only the worker's own end can have stopped it.
const workerProgram = (port, end, onTurning) => `
  const { Worker } = require('worker_threads');
  const w = new Worker(${JSON.stringify(`
    const { Rotator } = require(${ROOT});
    const { parentPort } = require('worker_threads');
    (async () => {
      ${turnIt(port, 1)}
      parentPort.postMessage('turning');
      ${end}
    })();`)}, { eval: true });
  w.on('message', async () => { process.stdout.write('turning\\n'); ${onTurning} });
  w.on('exit', () => process.kill(process.pid, 'SIGKILL'));`;

// Holds the object: a collected object stops on its own, which is not the
// path under test.
const KEEP_ALIVE = 'setInterval(() => rot, 1000);';
// Ends the process with nothing of its own.
const KILL_SELF = "process.kill(process.pid, 'SIGKILL');";

const ENDINGS = [
  { name: 'close()', program: (p) => mainProgram(p, `console.log('closed', await rot.close()); ${KILL_SELF}`),
    exit: { signal: 'SIGKILL' }, closes: true, stdout: /closed 0/ },
  { name: 'destroy()', program: (p) => mainProgram(p, `console.log('destroyed', await rot.destroy()); ${KILL_SELF}`),
    exit: { signal: 'SIGKILL' }, closes: true, stdout: /destroyed 0/ },
  { name: 'collection of the open object',
    program: (p) => mainProgram(p, `rot = null;
      for (let i = 0; i < 5; i++) { global.gc(); await new Promise((r) => setTimeout(r, 20)); }
      ${KILL_SELF}`),
    exit: { signal: 'SIGKILL' }, closes: true },
  { name: 'worker.terminate()', program: (p) => workerProgram(p, KEEP_ALIVE, 'await w.terminate();'),
    exit: { signal: 'SIGKILL' }, closes: true },
  { name: 'the worker thread ending by itself', program: (p) => workerProgram(p, '', ''),
    exit: { signal: 'SIGKILL' }, closes: true },
  { name: 'SIGTERM with no listener while a worker holds the rotator',
    program: (p) => `require(${ROOT}); ${workerProgram(p, KEEP_ALIVE, '')}`,
    onTurning: (child) => child.kill('SIGTERM'), exit: { signal: 'SIGTERM' } },
  { name: 'process.exit(3)', program: (p) => mainProgram(p, 'process.exit(3);'), exit: { code: 3 } },
  { name: 'the event loop draining', program: (p) => mainProgram(p, ''), exit: { code: 0 } },
  { name: 'an uncaught exception', program: (p) => mainProgram(p, "setTimeout(() => { throw new Error('boom'); });"),
    exit: { code: 1 }, stderr: /Error: boom/ },
  { name: 'process.exit() while a call is in flight', faults: { rot_get_position: { delay: 400, after: 1 } },
    program: (p) => mainProgram(p, 'rot.getPosition(); setTimeout(() => process.exit(3), 50);'), exit: { code: 3 } },
  ...['SIGINT', 'SIGTERM', 'SIGHUP'].map((signal) => ({
    name: `${signal} with no listener`, program: (p) => mainProgram(p, KEEP_ALIVE),
    onTurning: (child) => child.kill(signal), exit: { signal },
  })),
];

// The daemon's position, read on a connection of the test's own.
function daemonPosition(port) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(port, '127.0.0.1');
    let reply = '';
    sock.setTimeout(5000, () => { sock.destroy(); reject(new Error('rotctld did not answer')); });
    sock.once('connect', () => sock.write('p\n'));
    sock.on('data', (d) => {
      reply += d;
      const lines = reply.split('\n');
      if (lines.length < 3) return;
      sock.end();
      resolve({ azimuth: Number(lines[0]), elevation: Number(lines[1]) });
    });
    sock.once('error', reject);
  });
}

// Whether the rotator still turns: two reads apart.
async function turning(port) {
  const first = await daemonPosition(port);
  await sleep(500);
  const second = await daemonPosition(port);
  return first.azimuth !== second.azimuth;
}

async function run(program, { faults = {}, onTurning = () => {} } = {}) {
  const { child, ended } = spawnWithFaults(faults, ['--expose-gc', '-e', program], { timeout: 30000 });
  let told = false;
  child.stdout.on('data', (d) => {
    if (!told && String(d).includes('turning')) {
      told = true;
      onTurning(child);
    }
  });
  return ended;
}

// In Hamlib's calls, the stop came after the last set and before any close
// of the port, and a close came when the path closes it.
function assertStopped(r, { closes }) {
  const names = r.calls.map((c) => c.fn);
  const set = names.lastIndexOf('rot_set_position');
  const stop = names.indexOf('rot_stop', set);
  const close = names.findIndex((n, i) => i > set && /^rot_(close|cleanup)$/.test(n));
  assert.ok(set >= 0, `never turned: ${names.join(' ')}\n${r.stderr}`);
  assert.ok(stop > set, `no stop after turning: ${names.join(' ')}\n${r.stderr}`);
  if (close >= 0) assert.ok(stop < close, `the port was closed before the stop: ${names.join(' ')}`);
  if (closes) assert.ok(close > stop, `the port was not closed: ${names.join(' ')}`);
  assert.ok(!names.includes('overlap'), 'two Hamlib calls on one handle overlapped');
  assert.doesNotMatch(r.stderr, /Failed to stop the rotator/);
}

test('every way of letting go of a turning rotator stops it, with the exit status unchanged', async (t) => {
  const daemon = await startRotctld();
  t.after(() => daemon.stop());
  for (const c of ENDINGS) {
    await t.test(c.name, async () => {
      const r = await run(c.program(daemon.address), c);
      const exit = { code: null, signal: null, ...c.exit };
      assert.deepStrictEqual({ code: r.code, signal: r.signal }, exit, `${r.stdout}\n${r.stderr}`);
      assertStopped(r, c);
      assert.strictEqual(await turning(daemon.port), false, 'the dummy still turns');
      if (c.stdout) assert.match(r.stdout, c.stdout);
      if (c.stderr) assert.match(r.stderr, c.stderr);
    });
  }
  // The check can fail: a process killed outright stops nothing.
  await t.test('SIGKILL, which no code survives, leaves it turning', async () => {
    const r = await run(mainProgram(daemon.address, KEEP_ALIVE), { onTurning: (child) => child.kill('SIGKILL') });
    assert.strictEqual(r.signal, 'SIGKILL');
    assert.strictEqual(await turning(daemon.port), true);
    await daemonPosition(daemon.port);
  });
});

test('a rotator that never turned, or was stopped, is sent nothing extra', async () => {
  const daemon = await startRotctld();
  try {
    const cases = [
      { name: 'never turned', body: 'await rot.getPosition(); process.exit(3);', stops: 0 },
      { name: 'turned and stopped', body: 'await rot.setPosition(10, 10); await rot.stop(); process.exit(3);', stops: 1 },
      { name: 'turned and stopped, then closed', body: 'await rot.setPosition(10, 10); await rot.stop(); await rot.close(); process.exit(3);', stops: 1 },
    ];
    for (const c of cases) {
      const r = await run(`
        const { Rotator } = require(${ROOT});
        (async () => {
          const rot = new Rotator(1, ${JSON.stringify(daemon.address)});
          await rot.open();
          ${c.body}
        })();`);
      assert.strictEqual(r.code, 3, `${c.name}: ${r.stderr}`);
      assert.strictEqual(r.calls.filter((call) => call.fn === 'rot_stop').length, c.stops, c.name);
      assert.strictEqual(r.stderr, '', c.name);
    }
  } finally {
    await daemon.stop();
  }
});

test('on the GS-232 line: the controller hears S after the last turn, whatever ends the program', async (t) => {
  const cases = [
    { name: 'close()', end: "await rot.close(); process.kill(process.pid, 'SIGKILL');", exit: { signal: 'SIGKILL' } },
    { name: 'process.exit(3)', end: 'process.exit(3);', exit: { code: 3 } },
    { name: 'SIGTERM with no listener', end: KEEP_ALIVE, exit: { signal: 'SIGTERM' }, onTurning: (child) => child.kill('SIGTERM') },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      const emu = await gs232.start();
      t.after(() => emu.stop());
      const r = await run(mainProgram(emu.path, c.end, 601), c);
      await sleep(100);
      assert.deepStrictEqual({ code: r.code, signal: r.signal }, { code: null, signal: null, ...c.exit }, r.stderr);
      const lastTurn = emu.received.findLastIndex((cmd) => cmd.startsWith('W'));
      assert.ok(lastTurn >= 0 && emu.received.indexOf('S', lastTurn) > lastTurn, emu.received.join(' '));
      assert.strictEqual(emu.moving(), false);
    });
  }
});

test('a failed stop at exit, or a call in flight that does not return in time, is reported on standard error', async () => {
  const cases = [
    { name: 'the stop fails', faults: { rot_stop: { status: -5 } }, body: 'process.exit(3);',
      stderr: /^movane: Failed to stop the rotator: Communication timed out$/m },
    // The dummy's port has no timeout: the exit waits a second for it.
    { name: 'a call in flight outlasts its bound', faults: { rot_get_position: { delay: 1700, after: 1 } },
      body: 'rot.getPosition(); setTimeout(() => process.exit(3), 50);',
      stderr: /^movane: Rotator not stopped: a Hamlib call in flight did not return within the port's timeout$/m },
  ];
  for (const c of cases) {
    const r = await run(`
      const { Rotator } = require(${ROOT});
      (async () => {
        const rot = new Rotator(1);
        await rot.open();
        await rot.getPosition();
        await rot.setPosition(100, 0);
        ${c.body}
      })();`, c);
    assert.strictEqual(r.code, 3, `${c.name}: ${r.stderr}`);
    assert.match(r.stderr, c.stderr, c.name);
  }
});
