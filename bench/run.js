#!/usr/bin/env node
'use strict';
// Benchmarks on Hamlib's dummy rig; prints one table. A benchmark, never a
// test: nothing here passes or fails on a figure.
//   npm run bench                      (all rows)
//   MOVANE_BENCH_ROUNDS=5              rounds per figure (medians)
//   MOVANE_BENCH_MEMORY_CALLS=1000000  awaited calls of the memory row
//   MOVANE_BENCH_IDLE_OBJECTS=1000     objects of the idle-objects row
//   MOVANE_BENCH_ONLY=pool,idle        only these parts (overhead, parallel,
//                                      pool, isolation, peers, catalogue,
//                                      memory, idle)
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const { printTable } = require('./table');

const root = path.join(__dirname, '..');
const { Movane } = require(root);
const { startRigctld } = require(path.join(root, 'test', 'helpers', 'rigctld'));
const { runWithFaults } = require(path.join(root, 'test', 'helpers', 'fault'));

const ROUNDS = Number(process.env.MOVANE_BENCH_ROUNDS || 5);
const MEMORY_CALLS = Number(process.env.MOVANE_BENCH_MEMORY_CALLS || 1000000);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const now = () => Number(process.hrtime.bigint()) / 1e3; // µs
const fmt = (x, digits = 1) => (Number.isFinite(x) ? x.toFixed(digits) : String(x));

// ------------------------------------------------------------ builds

function buildNoop() {
  const dir = path.join(__dirname, 'noop');
  const out = path.join(dir, 'build', 'Release', 'movane_noop.node');
  const r = spawnSync(process.execPath, [path.join(root, 'scripts', 'build.js'), `--directory=${dir}`], { encoding: 'utf8' });
  if (r.status !== 0 || !fs.existsSync(out)) throw new Error(`the no-op addon did not build:\n${r.stdout}${r.stderr}`);
  return require(out).Movane;
}

// moduleDebug: with Hamlib's debug calls bound to the module's own
// definitions (bench/c/module_debug.c), as in the module; otherwise with
// Hamlib's own debug log.
function buildC(name, { moduleDebug = false } = {}) {
  const out = path.join(__dirname, 'build', moduleDebug ? `${name}-module-debug` : name);
  fs.mkdirSync(path.dirname(out), { recursive: true });
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'hamlib'], { encoding: 'utf8' }).trim().split(/\s+/);
  const sources = [path.join(__dirname, 'c', `${name}.c`), ...(moduleDebug ? [path.join(__dirname, 'c', 'module_debug.c')] : [])];
  execFileSync('cc', ['-O2', '-Wall', '-Wextra', '-rdynamic', '-o', out, ...sources, ...flags, '-lpthread'], { stdio: 'inherit' });
  return out;
}

// freq_loop HANDLES CALLS -> { nsPerCall, perSecond }
function cFreqLoop(bin, handles, calls) {
  const [ns, rate] = execFileSync(bin, [String(handles), String(calls)], { encoding: 'utf8' }).trim().split(/\s+/).map(Number);
  return { usPerCall: ns / 1000, perSecond: rate };
}

// ------------------------------------------------------------ measures

// Median µs of one awaited call, over ROUNDS rounds of n calls.
async function awaitedLatency(call, n) {
  for (let i = 0; i < Math.min(n, 2000); i++) await call(); // warm-up
  const rounds = [];
  for (let r = 0; r < ROUNDS; r++) {
    const t = now();
    for (let i = 0; i < n; i++) await call();
    rounds.push((now() - t) / n);
  }
  return median(rounds);
}

// Completed calls per second with `inFlight` calls kept outstanding on each
// object, over `ms` milliseconds.
function throughput(objects, inFlight, call, ms) {
  return new Promise((resolve, reject) => {
    let done = 0;
    let open = 0;
    const t0 = now();
    const end = t0 + ms * 1000;
    const pump = (rig) => {
      open++;
      call(rig).then(() => {
        done++;
        open--;
        if (now() < end) pump(rig);
        else if (open === 0) resolve(done / ((now() - t0) / 1e6));
      }, reject);
    };
    for (const rig of objects) for (let i = 0; i < inFlight; i++) pump(rig);
  });
}

async function medianThroughput(objects, inFlight, call, ms) {
  const xs = [];
  for (let r = 0; r < ROUNDS; r++) xs.push(await throughput(objects, inFlight, call, ms));
  return median(xs);
}

async function openDummies(n) {
  const rigs = [];
  for (let i = 0; i < n; i++) { const r = new Movane(1); await r.open(); rigs.push(r); }
  return rigs;
}

// A minimal rigctld client: one request line, one answer line.
function tcpClient(port) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(port, '127.0.0.1');
    sock.setNoDelay(true);
    let buf = '';
    let waiting = null;
    sock.on('data', (d) => {
      buf += d;
      const nl = buf.indexOf('\n');
      if (nl >= 0 && waiting) {
        const line = buf.slice(0, nl);
        buf = buf.slice(nl + 1);
        const w = waiting;
        waiting = null;
        w(line);
      }
    });
    sock.once('error', reject);
    sock.once('connect', () => resolve({
      ask: (text) => new Promise((res) => { waiting = res; sock.write(text); }),
      close: () => sock.destroy(),
    }));
  });
}

// ------------------------------------------------------------ rows

const rows = [];
const row = (measure, figure, target = '') => {
  rows.push([measure, figure, target]);
  process.stderr.write(`  ${measure}: ${figure}\n`);
};

async function overhead(noopClass, freqLoop, freqLoopModuleDebug) {
  const noopRig = new noopClass(1);
  await noopRig.open();
  const noop = await awaitedLatency(() => noopClass.noop(noopRig), 20000);
  row('no-op native async round trip (µs)', fmt(noop));
  const spare = [];
  for (let i = 0; i < 3; i++) { const r = new noopClass(1); await r.open(); spare.push(r); }
  noopClass.getFreqLoop(noopRig, 2000);
  const inProcess = median(Array.from({ length: ROUNDS }, () => noopClass.getFreqLoop(noopRig, 20000)));
  row('rig_get_freq in this process, one handle (µs)', fmt(inProcess));
  const objects = [noopRig, ...spare];
  const call = (r) => noopClass.noop(r);
  const one = await medianThroughput(objects.slice(0, 1), 16, call, 500);
  const four = await medianThroughput(objects, 16, call, 500);
  for (const r of objects) await r.destroy();
  row('no-op round trips: 4 objects x16 / 1 object x16 (calls/s)', `${fmt(four / one, 2)} (${fmt(four, 0)} / ${fmt(one, 0)})`);
  const cOwnLog = median(Array.from({ length: ROUNDS }, () => cFreqLoop(freqLoop, 1, 20000).usPerCall));
  row('rig_get_freq in C, one handle, Hamlib\'s own debug log (µs)', fmt(cOwnLog));
  const c = median(Array.from({ length: ROUNDS }, () => cFreqLoop(freqLoopModuleDebug, 1, 20000).usPerCall));
  row('rig_get_freq in C, one handle, the module\'s debug treatment (µs)', fmt(c));
  const [rig] = await openDummies(1);
  const direct = await awaitedLatency(() => rig.getFrequency(), 20000);
  row('awaited getFrequency (µs)', fmt(direct));
  // The Hamlib call's time is taken in this process, with the debug log
  // replaced as in the module.
  row('per-call overhead: (getFrequency - its Hamlib call) / no-op', fmt((direct - inProcess) / noop, 2), '≤ 1.15');
  const perSecond = await medianThroughput([rig], 16, (r) => r.getFrequency(), 500);
  await rig.destroy();
  const pipelined = 1e6 / perSecond;
  row('one object, 16 cached getFrequency in flight (µs per call)',
    `${fmt(pipelined)} (${fmt(pipelined / inProcess, 2)} x its Hamlib call; awaited one by one ${fmt(direct)})`, '≤ 2 x the Hamlib call');
  return { noop, c, direct };
}

let nextFrequency = 7000000;
const setFrequency = (r) => r.setFrequency((nextFrequency += 100) > 7300000 ? (nextFrequency = 7000000) : nextFrequency);

async function parallel(freqLoop) {
  {
    const rigs = await openDummies(16);
    const one = await medianThroughput(rigs.slice(0, 1), 16, setFrequency, 1000);
    const four = await medianThroughput(rigs.slice(0, 4), 16, setFrequency, 1000);
    const sixteen = await medianThroughput(rigs, 16, setFrequency, 1000);
    for (const r of rigs) await r.destroy();
    row('setFrequency throughput, 1 object x16 in flight (calls/s)', fmt(one, 0));
    row('setFrequency throughput, 4 objects x16 in flight (calls/s)', fmt(four, 0));
    row('parallel radios: setFrequency 4 objects / 1 object', fmt(four / one, 2), '≥ 3.6 (limit 4.0)');
    row('parallel radios: setFrequency 16 objects / 1 object', `${fmt(sixteen / one, 2)} (${fmt(sixteen, 0)} calls/s)`, '≥ 14 (limit 16)');
  }
  const c1 = median(Array.from({ length: ROUNDS }, () => cFreqLoop(freqLoop, 1, 20000).perSecond));
  const c4 = median(Array.from({ length: ROUNDS }, () => cFreqLoop(freqLoop, 4, 20000).perSecond));
  row('cached rig_get_freq in C: 4 threads on 4 handles / 1 (calls/s)', `${fmt(c4 / c1, 2)} (${fmt(c4, 0)} / ${fmt(c1, 0)})`);
  const rigs = await openDummies(4);
  const get = (r) => r.getFrequency();
  const one = await medianThroughput(rigs.slice(0, 1), 16, get, 500);
  const four = await medianThroughput(rigs, 16, get, 500);
  for (const r of rigs) await r.destroy();
  row('cached getFrequency: 4 objects x16 / 1 object x16 (calls/s)', `${fmt(four / one, 2)} (${fmt(four, 0)} / ${fmt(one, 0)})`);
}

async function isolation() {
  // In a child with the failure-injection library: the first rig_close of
  // the process takes 2 s (rig_open may read the frequency itself, so a
  // delayed read would be spent by open).
  const r = await runWithFaults({ rig_close: { delay: 2000, times: 1 } }, `
    const fsp = require('fs').promises;
    const now = () => Number(process.hrtime.bigint()) / 1e6;
    const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
    const stuck = new Movane(1); await stuck.open();
    const other = new Movane(1); await other.open();
    const measure = async (ms) => {
      let n = 0; const reads = [];
      const end = now() + ms;
      const loop = async () => { while (now() < end) { await other.getFrequency(); n++; } };
      const files = async () => { while (now() < end) { const t = now(); await fsp.readFile(${JSON.stringify(__filename)}); reads.push(now() - t); } };
      const t0 = now();
      await Promise.all([loop(), files()]);
      return { rate: n / ((now() - t0) / 1000), read: median(reads) };
    };
    await measure(500);                       // warm-up
    const before = await measure(1500);
    const stuckCall = stuck.close();
    const t0 = now();
    const during = await measure(1500);
    await stuckCall;
    const stuckMs = now() - t0;
    const after = await measure(1500);
    const alone = { rate: (before.rate + after.rate) / 2, read: (before.read + after.read) / 2 };
    await stuck.destroy(); await other.destroy();
    return { during, alone, stuckMs };
  `, { log: false });
  if (!r.result || r.result.uncaught) throw new Error(`isolation child failed: ${JSON.stringify(r.result)} ${r.stderr}`);
  const { during, alone, stuckMs } = r.result;
  row('isolation: other object\'s getFrequency while one is stuck / alone',
    `${fmt(during.rate / alone.rate, 2)} (${fmt(during.rate, 0)} / ${fmt(alone.rate, 0)} calls/s; stuck call ${fmt(stuckMs, 0)} ms)`, '≥ 0.90');
  row('isolation: fs.promises.readFile latency while stuck / alone',
    `${fmt(during.read / alone.read, 2)} (${fmt(during.read * 1000, 0)} / ${fmt(alone.read * 1000, 0)} µs)`, '≈ 1');
}

// While `count` radios keep 16 setFrequency calls each in flight: the
// latency of fs.promises.readFile (libuv's pool) and the event loop's delay,
// against the same objects open and idle.
async function poolIsolation(count) {
  const { monitorEventLoopDelay } = require('perf_hooks');
  const fsp = fs.promises;
  const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * q))]; };
  const reads = async (ms) => {
    const xs = [];
    for (const end = now() + ms * 1000; now() < end;) { const t = now(); await fsp.readFile(__filename); xs.push(now() - t); }
    return xs;
  };
  const loopDelay = async (work) => {
    const h = monitorEventLoopDelay({ resolution: 1 });
    h.enable();
    const xs = await work();
    h.disable();
    return { xs, p99: h.percentile(99) / 1e6 };
  };
  const rigs = await openDummies(count);
  await reads(200); // warm-up
  const idleRounds = [];
  const busyRounds = [];
  for (let r = 0; r < ROUNDS; r++) {
    idleRounds.push(await loopDelay(() => reads(500)));
    let running = true;
    const pumps = rigs.flatMap((rig) => Array.from({ length: 16 }, async () => { while (running) await setFrequency(rig); }));
    busyRounds.push(await loopDelay(() => reads(1000)));
    running = false;
    await Promise.all(pumps);
  }
  for (const r of rigs) await r.destroy();
  const med = (rounds, f) => median(rounds.map(f));
  const idle = med(idleRounds, (x) => median(x.xs));
  const busy = med(busyRounds, (x) => median(x.xs));
  const busyP99 = med(busyRounds, (x) => quantile(x.xs, 0.99));
  row(`pool isolation: readFile latency while ${count} radios are busy / idle`,
    `${fmt(busy / idle, 2)} (${fmt(busy / 1000, 2)} / ${fmt(idle / 1000, 2)} ms; p99 busy ${fmt(busyP99 / 1000, 2)} ms)`, count === 8 ? '≤ 1.2' : '');
  if (count === 8) {
    row('event-loop delay p99 while 8 radios are busy / idle (ms)',
      `${fmt(med(busyRounds, (x) => x.p99), 2)} / ${fmt(med(idleRounds, (x) => x.p99), 2)}`);
  }
}

// 1,000 (MOVANE_BENCH_IDLE_OBJECTS) dummy rigs opened in a child process,
// each with one call made: RSS and threads right after, and once they have
// been idle for 4 s.
async function idleObjects() {
  const count = Number(process.env.MOVANE_BENCH_IDLE_OBJECTS || 1000);
  const script = `
    const fs = require('fs');
    const { Movane } = require(${JSON.stringify(root)});
    const state = () => ({ rss: process.memoryUsage().rss / 1048576, threads: fs.readdirSync('/proc/self/task').length });
    (async () => {
      const base = state();
      const rigs = [];
      for (let i = 0; i < ${count}; i++) { const r = new Movane(1); await r.open(); rigs.push(r); }
      await Promise.all(rigs.map((r) => r.getFrequency()));
      const busy = state();
      await new Promise((res) => setTimeout(res, 4000));
      global.gc();
      const idle = state();
      console.log(JSON.stringify({ base, busy, idle }));
      process.exit(0);
    })();
  `;
  const r = spawnSync(process.execPath, ['--expose-gc', '-e', script], { encoding: 'utf8', timeout: 600000 });
  if (r.status !== 0) throw new Error(`idle objects child failed: ${r.stderr}`);
  const { base, busy, idle } = JSON.parse(r.stdout.trim().split('\n').pop());
  row(`${count.toLocaleString('en')} open objects: RSS after a call each / after 4 s idle (MB over an empty process)`,
    `${fmt(busy.rss - base.rss)} / ${fmt(idle.rss - base.rss)}`, '≤ 1.2 x before');
  row(`${count.toLocaleString('en')} open objects: threads after a call each / after 4 s idle (over an empty process)`,
    `${busy.threads - base.threads} / ${idle.threads - base.threads}`, '0 once idle');
}

async function peers(direct) {
  const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
  try {
    const client = await tcpClient(daemon.port);
    const answer = await client.ask('f\n');
    if (!/^\d+$/.test(answer)) throw new Error(`rigctld answered "${answer}" to f`);
    const tcp = await awaitedLatency(() => client.ask('f\n'), 5000);
    client.close();
    row('minimal JS TCP client, "f\\n" to rigctld -m 1 (µs)', fmt(tcp));
    row('peers: direct getFrequency / JS TCP client', fmt(direct / tcp, 2), '≤ 0.5');
    const rig = new Movane(1, daemon.address);
    await rig.open();
    const viaDaemon = await awaitedLatency(() => rig.getFrequency(), 5000);
    row('cached: module getFrequency through model 2 against the same rigctld (µs)',
      `${fmt(viaDaemon)} (${fmt(viaDaemon / tcp, 2)} x the JS client; Hamlib answers from its cache)`);
    // Every getStrength reaches the daemon: a real round trip on both sides.
    const strength = await tcpClient(daemon.port);
    const level = await strength.ask('l STRENGTH\n');
    if (!/^-?\d+$/.test(level)) throw new Error(`rigctld answered "${level}" to l STRENGTH`);
    const tcpStrength = await awaitedLatency(() => strength.ask('l STRENGTH\n'), 5000);
    strength.close();
    const moduleStrength = await awaitedLatency(() => rig.getStrength(), 5000);
    await rig.destroy();
    row('uncached: minimal JS TCP client, "l STRENGTH\\n" to rigctld -m 1 (µs)', fmt(tcpStrength));
    row('uncached: module getStrength through model 2 against the same rigctld (µs)',
      `${fmt(moduleStrength)} (${fmt(moduleStrength / tcpStrength, 2)} x the JS client)`);
  } finally {
    await daemon.stop();
  }
}

function catalogue(catalogueBin) {
  const [cUs, models] = execFileSync(catalogueBin, ['20'], { encoding: 'utf8' }).trim().split(/\s+/).map(Number);
  Movane.getSupportedRigs();
  const xs = [];
  for (let i = 0; i < 20; i++) { const t = now(); Movane.getSupportedRigs(); xs.push(now() - t); }
  const js = median(xs);
  row(`getSupportedRigs, ${models} models (µs)`, `${fmt(js, 0)} (C walk ${fmt(cUs, 0)})`);
  row('catalogue: getSupportedRigs / C walk', fmt(js / cUs, 2), '≤ 2');
}

async function memory(noopClass) {
  const rss = () => process.memoryUsage().rss / 1048576;
  const settle = async () => { for (let i = 0; i < 3; i++) { if (global.gc) global.gc(); await new Promise((r) => setImmediate(r)); } };
  const run = async (label, call) => {
    for (let i = 0; i < 100000; i++) await call();
    await settle();
    const before = rss();
    for (let i = 0; i < MEMORY_CALLS; i++) await call();
    await settle();
    const after = rss();
    row(`memory: RSS before/after ${MEMORY_CALLS.toLocaleString('en')} awaited ${label} (MB)`,
      `${fmt(before)} → ${fmt(after)} (${after >= before ? '+' : ''}${fmt(after - before)})`, label === 'getFrequency' ? '≤ +2 MB' : '');
  };
  const noopRig = new noopClass(1);
  await noopRig.open();
  await run('no-op round trips', () => noopClass.noop(noopRig));
  await noopRig.destroy();
  const [rig] = await openDummies(1);
  await run('getFrequency', () => rig.getFrequency());
  await rig.destroy();
}

async function main() {
  if (!global.gc) process.stderr.write('bench: run with --expose-gc (npm run bench does) for steady memory figures\n');
  process.stderr.write('bench: building the no-op addon and the C floors...\n');
  const noopClass = buildNoop();
  const freqLoop = buildC('freq_loop');
  const freqLoopModuleDebug = buildC('freq_loop', { moduleDebug: true });
  const catalogueBin = buildC('catalogue', { moduleDebug: true });
  const only = process.env.MOVANE_BENCH_ONLY ? new Set(process.env.MOVANE_BENCH_ONLY.split(',')) : null;
  const part = (name) => !only || only.has(name);
  let direct = NaN;
  if (part('overhead')) ({ direct } = await overhead(noopClass, freqLoop, freqLoopModuleDebug));
  if (part('parallel')) await parallel(freqLoopModuleDebug);
  if (part('pool')) { await poolIsolation(4); await poolIsolation(8); }
  if (part('isolation')) await isolation();
  if (part('peers')) await peers(direct);
  if (part('catalogue')) catalogue(catalogueBin);
  if (part('memory')) await memory(noopClass);
  if (part('idle')) await idleObjects();

  printTable(`movane benchmark, Hamlib dummy rig, ${Movane.getHamlibVersion()}; medians of ${ROUNDS} rounds; UV_THREADPOOL_SIZE=${process.env.UV_THREADPOOL_SIZE || 4}`, rows);
}

main().catch((e) => { console.error(e); process.exit(1); });
