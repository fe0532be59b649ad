'use strict';
// Environments going away with calls in flight: worker threads terminated,
// exit handlers, process.exit() and uncaught exceptions. Each case is a child
// process whose exit status and standard error are checked.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { runWithFaults } = require('./helpers/fault');

const root = path.join(__dirname, '..');

test('worker threads loading, using and terminated with calls in flight: no abort, descriptors and RSS flat', async () => {
  const { result, code, signal, stderr } = await runWithFaults({}, `
    const fs = require('fs');
    const { Worker } = require('worker_threads');
    // Loaded here as well: a second environment must not touch the first one's state.
    new Movane(1);
    const source = \`
      const { parentPort, workerData } = require('worker_threads');
      const { Movane } = require(workerData.root);
      if (workerData.loadOnly) {
        parentPort.postMessage('ready');
      } else {
        (async () => {
          // Each rig_open of the dummy takes 0.1 s, one at a time across the
          // process: one radio per worker keeps the rounds short.
          const rig = new Movane(1);
          const opening = rig.open();
          if (workerData.early) parentPort.postMessage('ready');   // terminated inside rig_open
          await opening;
          if (!workerData.early) parentPort.postMessage('ready');
          for (let f = 14e6; ; f += 10) {
            rig.getFrequency(); rig.getLevel('AF');           // never awaited
            await rig.setFrequency(f);
          }
        })();
      }
    \`;
    const descriptors = () => fs.readdirSync('/proc/self/fd').length;
    const rss = () => process.memoryUsage().rss / 1048576;
    const round = async (i) => {
      const workers = Array.from({ length: 2 + (i % 3) }, (_, k) =>
        new Worker(source, { eval: true, workerData: { root: ${JSON.stringify(root)}, loadOnly: k === 0 && i % 2 === 0, early: i % 5 === 0 } }));
      await Promise.all(workers.map((w) => new Promise((res, rej) => { w.once('message', res); w.once('error', rej); })));
      await new Promise((res) => setTimeout(res, i % 5));
      await Promise.all(workers.map((w) => w.terminate()));
    };
    for (let i = 0; i < 10; i++) await round(i);
    global.gc();
    const before = { fds: descriptors(), rss: rss() };
    for (let i = 10; i < 50; i++) await round(i);
    global.gc();
    return { before, after: { fds: descriptors(), rss: rss() } };
  `, { timeout: 180000 });
  assert.strictEqual(signal, null, stderr.slice(-2000));
  assert.strictEqual(code, 0, stderr.slice(-2000));
  assert.ok(result && !result.uncaught, JSON.stringify(result));
  assert.strictEqual(result.after.fds, result.before.fds, 'open descriptors');
  // Under AddressSanitizer freed memory waits in its quarantine (256 MB)
  // before it is reused, so RSS there says nothing of a leak.
  if (!process.env.ASAN_OPTIONS) {
    assert.ok(result.after.rss - result.before.rss < 40,
      `RSS grew from ${result.before.rss.toFixed(0)} MB to ${result.after.rss.toFixed(0)} MB over 40 rounds`);
  }
});

// Each child opens a radio whose reads take 100 ms, so a call is inside
// Hamlib when the environment goes away.
const exitCases = [
  {
    name: 'calls made in an exit handler never settle; the process keeps its own status',
    body: `
      const r = new Movane(1);
      await r.open();
      process.exitCode = 7;
      process.on('exit', () => {
        const settled = (p) => p.then(() => console.error('settled'), () => console.error('rejected'));
        settled(r.close()); settled(r.getFrequency()); settled(new Movane(1).open());
      });
    `,
    status: 7,
    stderr: /^$/,
  },
  {
    name: 'process.exit() with calls in flight',
    body: `
      const r = new Movane(1);
      await r.open();
      for (let i = 0; i < 20; i++) r.getFrequency();
      await new Promise((res) => setTimeout(res, 20));
      process.exit(3);
    `,
    status: 3,
    stderr: /^$/,
  },
  {
    name: 'an uncaught exception with calls in flight',
    body: `
      const r = new Movane(1);
      await r.open();
      for (let i = 0; i < 20; i++) r.getFrequency();
      setTimeout(() => { throw new Error('thrown by the application'); }, 20);
      await new Promise(() => {});
    `,
    status: 1,
    stderr: /Error: thrown by the application/,
  },
];

for (const c of exitCases) {
  test(`exit path: ${c.name}`, async () => {
    const { code, signal, stderr } = await runWithFaults({ rig_get_freq: { delay: 100 } }, c.body);
    assert.strictEqual(signal, null, stderr);
    assert.strictEqual(code, c.status, stderr);
    assert.match(stderr, c.stderr);
    assert.doesNotMatch(stderr, /FATAL|Abort|napi/i);
  });
}
