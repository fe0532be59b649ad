#!/usr/bin/env node
'use strict';
// Benchmarks on Hamlib's dummy rig; prints one table. A benchmark, never a
// test: nothing here passes or fails on a figure.
//   npm run bench                      (every part)
//   MOVANE_BENCH_ONLY=call,objects     only these parts (see PARTS)
//   MOVANE_BENCH_BEFORE=main           the same parts, in the same run, on a
//                                      build of that git revision as well
//   MOVANE_BENCH_CPUS=11-14            cores the measured processes are pinned to
//   MOVANE_BENCH_ROUNDS=5              rounds per figure (medians)
//   MOVANE_BENCH_MEMORY_CALLS=1000000  awaited calls of the memory row
//   MOVANE_BENCH_IDLE_OBJECTS=1000     objects of the idle-objects rows
// Each part runs in a process of its own for each build, the builds in turn;
// a ratio is always of two figures of one process, measured round by round.
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const { printTable } = require('./table');

const here = path.join(__dirname, '..');
const ROUNDS = Number(process.env.MOVANE_BENCH_ROUNDS || 5);
const MEMORY_CALLS = Number(process.env.MOVANE_BENCH_MEMORY_CALLS || 1000000);
const IDLE_OBJECTS = Number(process.env.MOVANE_BENCH_IDLE_OBJECTS || 1000);
const CPUS = process.env.MOVANE_BENCH_CPUS || '';

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * q))]; };
const now = () => Number(process.hrtime.bigint()) / 1e3; // µs
const fmt = (x, digits = 1) => (Number.isFinite(x) ? x.toFixed(digits) : String(x));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const MARK = '\u0001ROWS\u0001';

// ------------------------------------------------------------ processes

// node ARGS (pinned when MOVANE_BENCH_CPUS is set), with the environment
// less NODE_EXTRA_CA_CERTS, which makes every node start read certificates.
function nodeProcess(args, { env = {}, preload, timeout = 600000 } = {}) {
  const childEnv = { ...process.env, ...env };
  delete childEnv.NODE_EXTRA_CA_CERTS;
  if (preload) childEnv.LD_PRELOAD = [process.env.LD_PRELOAD, preload].filter(Boolean).join(' ');
  const [file, argv] = CPUS ? ['taskset', ['-c', CPUS, process.execPath, ...args]] : [process.execPath, args];
  return spawnSync(file, argv, { encoding: 'utf8', env: childEnv, timeout, maxBuffer: 1 << 26 });
}

// The JSON a child printed last.
function lastJson(r, what) {
  if (r.status !== 0) throw new Error(`${what} failed (${r.status} ${r.signal || ''}):\n${r.stdout}\n${r.stderr}`);
  return JSON.parse(r.stdout.trim().split('\n').pop());
}

// A script run by node with `root` (the module under measure) and the
// helpers of this file in scope: `median`, `now`, `sleep`; prints what the
// async body returns.
function runScript(root, body, options) {
  const script = `
    const root = ${JSON.stringify(root)};
    const median = ${median.toString()};
    const now = () => Number(process.hrtime.bigint()) / 1e3;
    const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    (async () => { ${body} })().then((r) => { console.log(JSON.stringify(r)); process.exit(0); },
      (e) => { console.error(e); process.exit(1); });
  `;
  return lastJson(nodeProcess(['--expose-gc', '-e', script], options), 'a measuring script');
}

// ------------------------------------------------------------ builds

function hamlibFlags(kind) {
  return execFileSync('pkg-config', [kind, 'hamlib'], { encoding: 'utf8' }).trim().split(/\s+/).filter(Boolean);
}

// moduleDebug: with Hamlib's debug calls bound to the module's own
// definitions (c/module_debug.c), as in the module.
function buildC(name, { moduleDebug = true, shared = false } = {}) {
  const out = path.join(__dirname, 'build', shared ? `${name}.so` : (moduleDebug ? `${name}-module-debug` : name));
  fs.mkdirSync(path.dirname(out), { recursive: true });
  const sources = [path.join(__dirname, 'c', `${name}.c`), ...(moduleDebug && !shared ? [path.join(__dirname, 'c', 'module_debug.c')] : [])];
  const link = shared ? ['-shared', '-fPIC', ...hamlibFlags('--cflags')] : ['-rdynamic', ...hamlibFlags('--cflags'), ...hamlibFlags('--libs'), '-lpthread'];
  execFileSync('cc', ['-O2', '-Wall', '-Wextra', '-o', out, ...sources, ...link], { stdio: 'inherit' });
  return out;
}

// A build of a git revision of the module, beside this one: its own sources,
// this tree's dependencies.
function buildRevision(revision) {
  const sha = execFileSync('git', ['rev-parse', '--short', revision], { cwd: here, encoding: 'utf8' }).trim();
  const dir = path.join(__dirname, 'build', `before-${sha}`);
  if (!fs.existsSync(path.join(dir, 'build', 'Release', 'movane.node'))) {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    execFileSync('sh', ['-c', `git archive ${sha} | tar -x -C ${JSON.stringify(dir)}`], { cwd: here });
    fs.symlinkSync(path.join(here, 'node_modules'), path.join(dir, 'node_modules'));
    execFileSync(process.execPath, [path.join(dir, 'scripts', 'build.js')], { cwd: dir, stdio: 'ignore' });
  }
  return { name: `before (${sha})`, root: dir };
}

// ------------------------------------------------------------ measures (in a part's process)

let Movane;
let Radio;
const rows = [];
const row = (measure, figure, target = '') => { rows.push([measure, figure, target]); };

async function awaitedLatency(call, n) {
  for (let i = 0; i < Math.min(n, 2000); i++) await call(); // warm-up
  const t = now();
  for (let i = 0; i < n; i++) await call();
  return (now() - t) / n;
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

let nextFrequency = 7000000;
const setFrequency = (r) => r.setFrequency((nextFrequency += 100) > 7300000 ? (nextFrequency = 7000000) : nextFrequency);

// A C floor run in its own process, pinned like this one.
function cFloor(bin, args) {
  const [file, argv] = CPUS ? ['taskset', ['-c', CPUS, bin, ...args]] : [bin, args];
  return execFileSync(file, argv, { encoding: 'utf8' }).trim().split(/\s+/).map(Number);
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

// ------------------------------------------------------------ parts

const PARTS = {
  // An awaited cached read against the same read in C, round by round.
  async call({ c }) {
    const [rig] = await openDummies(1);
    const module = [];
    const floor = [];
    await awaitedLatency(() => rig.getFrequency(), 5000);
    for (let r = 0; r < ROUNDS; r++) {
      floor.push(cFloor(c.freqLoop, ['1', '20000'])[0] / 1000);
      module.push(await awaitedLatency(() => rig.getFrequency(), 20000));
    }
    const perSecond = await medianThroughput([rig], 16, (x) => x.getFrequency(), 500);
    await rig.destroy();
    const [m, f] = [median(module), median(floor)];
    row('awaited getFrequency (µs)', fmt(m, 2));
    row('rig_get_freq in C, one handle, the module\'s debug treatment (µs)', fmt(f, 2));
    row('awaited getFrequency / C floor', fmt(median(module.map((x, i) => x / floor[i])), 2), '≤ 2.0');
    row('one object, 16 cached getFrequency in flight (µs per call)', `${fmt(1e6 / perSecond, 2)} (${fmt(1e6 / perSecond / f, 2)} x the C call)`, '≤ 2 x the C call');
  },

  // new Movane + destroy against rig_init + rig_cleanup in C.
  async objects({ c }) {
    const pairs = async (n) => {
      const t = now();
      for (let i = 0; i < n; i++) await new Movane(1).destroy();
      return (now() - t) / n;
    };
    await pairs(500);
    const module = [];
    const floor = [];
    for (let r = 0; r < ROUNDS; r++) {
      floor.push(cFloor(c.initCleanup, ['3000'])[0]);
      module.push(await pairs(3000));
    }
    row('new Movane(1) + await destroy() (µs)', fmt(median(module)));
    row('rig_init + rig_cleanup in C (µs)', fmt(median(floor)));
    row('construct + destroy / C', fmt(median(module.map((x, i) => x / floor[i])), 2), '≤ 2.0');
  },

  async parallel({ c }) {
    const rigs = await openDummies(16);
    const one = await medianThroughput(rigs.slice(0, 1), 16, setFrequency, 1000);
    const four = await medianThroughput(rigs.slice(0, 4), 16, setFrequency, 1000);
    const sixteen = await medianThroughput(rigs, 16, setFrequency, 1000);
    const get = (r) => r.getFrequency();
    const cachedOne = await medianThroughput(rigs.slice(0, 1), 16, get, 500);
    const cachedFour = await medianThroughput(rigs.slice(0, 4), 16, get, 500);
    for (const r of rigs) await r.destroy();
    row('parallel radios: setFrequency 4 objects / 1 object', `${fmt(four / one, 2)} (${fmt(four, 0)} / ${fmt(one, 0)} calls/s)`, '≥ 3.6 (limit 4.0)');
    row('parallel radios: setFrequency 16 objects / 1 object', `${fmt(sixteen / one, 2)} (${fmt(sixteen, 0)} calls/s)`, '≥ 14 (limit 16)');
    const c1 = median(Array.from({ length: ROUNDS }, () => cFloor(c.freqLoop, ['1', '20000'])[1]));
    const c4 = median(Array.from({ length: ROUNDS }, () => cFloor(c.freqLoop, ['4', '20000'])[1]));
    row('cached getFrequency: 4 objects x16 / 1 object x16', `${fmt(cachedFour / cachedOne, 2)} (${fmt(cachedFour, 0)} / ${fmt(cachedOne, 0)} calls/s; C, 4 threads / 1: ${fmt(c4 / c1, 2)})`);
  },

  // While 8 radios keep 16 setFrequency calls each in flight: the latency of
  // fs.promises.readFile (libuv's pool), against the same objects idle.
  async pool() {
    const reads = async (ms) => {
      const xs = [];
      for (const end = now() + ms * 1000; now() < end;) { const t = now(); await fs.promises.readFile(__filename); xs.push(now() - t); }
      return median(xs);
    };
    const rigs = await openDummies(8);
    await reads(200);
    const idle = [];
    const busy = [];
    for (let r = 0; r < ROUNDS; r++) {
      idle.push(await reads(500));
      let running = true;
      const pumps = rigs.flatMap((rig) => Array.from({ length: 16 }, async () => { while (running) await setFrequency(rig); }));
      busy.push(await reads(1000));
      running = false;
      await Promise.all(pumps);
    }
    for (const r of rigs) await r.destroy();
    row('readFile latency while 8 radios are busy / idle', `${fmt(median(busy.map((x, i) => x / idle[i])), 2)} (${fmt(median(busy), 0)} / ${fmt(median(idle), 0)} µs)`, '≤ 1.2');
  },

  // The event loop's delay while 16 objects each keep 16 cached reads in
  // flight (calls that finish in microseconds, as fast as they settle),
  // against the same objects idle; round by round.
  async flood() {
    const { monitorEventLoopDelay } = require('perf_hooks');
    const p99 = async (ms, work) => {
      const h = monitorEventLoopDelay({ resolution: 1 });
      h.enable();
      const done = work ? work() : null;
      await sleep(ms);
      h.disable();
      if (done) await done();
      return h.percentile(99) / 1e6;
    };
    const rigs = await openDummies(16);
    const idle = [];
    const busy = [];
    let settled = 0;
    const t0 = now();
    for (let r = 0; r < ROUNDS; r++) {
      idle.push(await p99(1000));
      busy.push(await p99(1000, () => {
        let running = true;
        const pumps = rigs.flatMap((rig) => Array.from({ length: 16 }, async () => { while (running) { await rig.getFrequency(); settled++; } }));
        return () => { running = false; return Promise.all(pumps); };
      }));
    }
    const rate = settled / ((now() - t0) / 1e6) * 2; // busy half of the time
    for (const r of rigs) await r.destroy();
    row('event-loop delay p99 during a flood of cached reads from 16 objects / idle', `${fmt(median(busy.map((x, i) => x / idle[i])), 2)} (${fmt(median(busy), 2)} / ${fmt(median(idle), 2)} ms; ~${fmt(rate, 0)} calls/s)`, '≤ 2.0');
  },

  // In a process with the fault fixture preloaded: each round's first
  // rig_close takes 2 s. Round by round, the other object's calls and a
  // file read while one object is stuck, against the same just before.
  async isolation({ root }) {
    const { faultLibrary } = require(path.join(here, 'test', 'helpers', 'fault'));
    const r = runScript(root, `
      const { Movane } = require(root);
      const fsp = require('fs').promises;
      const other = new Movane(1); await other.open();
      const measure = async (ms) => {
        let n = 0; const reads = [];
        const end = now() + ms * 1000;
        const loop = async () => { while (now() < end) { await other.getFrequency(); n++; } };
        const files = async () => { while (now() < end) { const t = now(); await fsp.readFile(${JSON.stringify(__filename)}); reads.push(now() - t); } };
        const t0 = now();
        await Promise.all([loop(), files()]);
        return { rate: n / ((now() - t0) / 1e6), read: median(reads) };
      };
      await measure(300);
      const rates = []; const reads = []; let stuckMs = 0;
      for (let k = 0; k < ${ROUNDS}; k++) {
        const stuck = new Movane(1); await stuck.open();
        const alone = await measure(1000);
        const t = now();
        const stuckCall = stuck.close();
        const during = await measure(1500);
        await stuckCall;
        stuckMs = (now() - t) / 1000;
        await stuck.destroy();
        rates.push(during.rate / alone.rate); reads.push(during.read / alone.read);
      }
      await other.destroy();
      return { rate: median(rates), read: median(reads), stuckMs };
    `, { preload: faultLibrary(), env: { HAMLIB_FAULTS: `rig_close:delay=2000,times=${ROUNDS}` } });
    row('isolation: other object\'s getFrequency while one is stuck / alone', `${fmt(r.rate, 2)} (stuck call ${fmt(r.stuckMs, 0)} ms)`, '≥ 0.90');
    row('isolation: readFile latency while one is stuck / alone', fmt(r.read, 2), '≈ 1');
  },

  // Round trips that reach rigctld on both sides: getStrength is never
  // answered from Hamlib's cache.
  async peers() {
    const { startRigctld } = require(path.join(here, 'test', 'helpers', 'rigctld'));
    const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
    try {
      const client = await tcpClient(daemon.port);
      const level = await client.ask('l STRENGTH\n');
      if (!/^-?\d+$/.test(level)) throw new Error(`rigctld answered "${level}" to l STRENGTH`);
      const rig = new Movane(1, daemon.address);
      await rig.open();
      const tcp = [];
      const module = [];
      for (let r = 0; r < ROUNDS; r++) {
        tcp.push(await awaitedLatency(() => client.ask('l STRENGTH\n'), 2000));
        module.push(await awaitedLatency(() => rig.getStrength(), 2000));
      }
      client.close();
      await rig.destroy();
      row('uncached getStrength through model 2 / a minimal JS TCP client, against the same rigctld', `${fmt(median(module.map((x, i) => x / tcp[i])), 2)} (${fmt(median(module))} / ${fmt(median(tcp))} µs)`);
    } finally {
      await daemon.stop();
    }
  },

  async catalogue({ c }) {
    const [cUs, models] = cFloor(c.catalogue, ['20']);
    Movane.getSupportedRigs();
    const xs = [];
    for (let i = 0; i < 20; i++) { const t = now(); Movane.getSupportedRigs(); xs.push(now() - t); }
    row(`catalogue: getSupportedRigs / C walk, ${models} models`, `${fmt(median(xs) / cUs, 2)} (${fmt(median(xs), 0)} / ${fmt(cUs, 0)} µs)`, '≤ 2');
  },

  async memory() {
    const rss = () => process.memoryUsage().rss / 1048576;
    const settle = async () => { for (let i = 0; i < 3; i++) { global.gc(); await new Promise((r) => setImmediate(r)); } };
    const [rig] = await openDummies(1);
    for (let i = 0; i < 100000; i++) await rig.getFrequency();
    await settle();
    const before = rss();
    for (let i = 0; i < MEMORY_CALLS; i++) await rig.getFrequency();
    await settle();
    const after = rss();
    await rig.destroy();
    row(`memory: RSS before/after ${MEMORY_CALLS.toLocaleString('en')} awaited getFrequency (MB)`,
      `${fmt(before)} → ${fmt(after)} (${after >= before ? '+' : ''}${fmt(after - before)})`, '≤ +2 MB');
  },

  // IDLE_OBJECTS dummies in a process of their own: opened with a call each
  // and then idle 4 s, against as many never opened; RSS over the process
  // before it made any.
  async idle({ root }) {
    const measure = (used) => runScript(root, `
      const fs = require('fs');
      const { Movane } = require(root);
      // Threads of the module by name: held by an object, or spare.
      const named = (name) => fs.readdirSync('/proc/self/task').filter((t) => {
        try { return fs.readFileSync('/proc/self/task/' + t + '/comm', 'utf8').trim() === name; } catch (_) { return false; }
      }).length;
      const state = () => ({ rss: process.memoryUsage().rss / 1048576, threads: fs.readdirSync('/proc/self/task').length, held: named('movane'), spare: named('movane-spare') });
      global.gc();
      const base = state();
      const rigs = [];
      for (let i = 0; i < ${IDLE_OBJECTS}; i++) rigs.push(new Movane(1));
      if (${used}) {
        for (const r of rigs) await r.open();
        await Promise.all(rigs.map((r) => r.getFrequency()));
      }
      await sleep(${used} ? 4000 : 100);
      global.gc();
      const idle = state();
      return { rss: idle.rss - base.rss, threads: idle.threads - base.threads, held: idle.held, spare: idle.spare, kept: rigs.length };
    `);
    const used = [];
    const fresh = [];
    for (let r = 0; r < Math.min(ROUNDS, 3); r++) {
      fresh.push(measure(false));
      used.push(measure(true));
    }
    const n = IDLE_OBJECTS.toLocaleString('en');
    row(`${n} objects idle 4 s after an open and a call each / never opened: RSS over an empty process`,
      `${fmt(median(used.map((u, i) => u.rss / fresh[i].rss)), 2)} (${fmt(median(used.map((u) => u.rss)))} / ${fmt(median(fresh.map((f) => f.rss)))} MB)`, '≤ 1.05');
    const last = used[used.length - 1];
    row(`${n} objects idle 4 s after a call each: threads over an empty process`, `${last.threads} (held by objects ${last.held}, spare ${last.spare})`, '0 held once idle');
  },

  // Processes started and ended, interleaved: node -e 0, one that requires
  // the module, one that also takes Radio, and the command line's version.
  async startup({ root }) {
    const time = (args) => { const t = now(); const r = nodeProcess(args); if (r.status !== 0) throw new Error(r.stderr); return (now() - t) / 1000; };
    const runs = { bare: ['-e', '0'], required: ['-e', `require(${JSON.stringify(root)})`],
      radio: ['-e', `require(${JSON.stringify(root)}).Radio`],
      used: ['-e', `require(${JSON.stringify(root)}).Movane.getHamlibVersion()`],
      version: [path.join(root, 'bin', 'movane.js'), 'version'] };
    const times = Object.fromEntries(Object.keys(runs).map((k) => [k, []]));
    for (let r = 0; r < ROUNDS * 4; r++) for (const [k, args] of Object.entries(runs)) times[k].push(time(args));
    const m = Object.fromEntries(Object.entries(times).map(([k, xs]) => [k, median(xs)]));
    const against = (k) => `${fmt(m[k] / m.bare, 2)} (${fmt(m[k])} / ${fmt(m.bare)} ms)`;
    row('require(\'movane\') as a process / node -e 0', against('required'), '≤ 1.1');
    row('require(\'movane\').Radio as a process / node -e 0', against('radio'));
    row('the same with a first call (getHamlibVersion) / node -e 0', against('used'));
    row('movane version as a process / node -e 0', against('version'));
  },

  // Radio in a process with the reads answered at once (c/answer.c): what
  // remains is the module's own work and the round trip.
  async state() {
    const r = new Radio(1);
    await r.open();
    const time = async (call, n) => {
      for (let i = 0; i < 1000; i++) await call();
      const t = now();
      for (let i = 0; i < n; i++) await call();
      return (now() - t) / n;
    };
    const ratios = [];
    const states = [];
    const frequencies = [];
    for (let k = 0; k < ROUNDS; k++) {
      const s = await time(() => r.getState(), 5000);
      const f = await time(() => r.getFrequency(), 5000);
      states.push(s);
      frequencies.push(f);
      ratios.push(s / f);
    }
    const oneByOne = await time(async () => {
      await r.getVfo(); await r.getFrequency(); await r.getMode(); await r.getFrequency('VFO-B');
      await r.getSplit(); await r.getStrength(); await r.getPowerstat();
    }, 1000);
    const fields = Object.keys(await r.getState()).length - 2;
    await r.close();
    row(`getState (${fields} fields) / getFrequency, reads answered at once`, `${fmt(median(ratios), 2)} (${fmt(median(states), 2)} / ${fmt(median(frequencies), 2)} µs)`, '≤ 1.5');
    row('the same fields through 7 awaited Movane reads, answered at once (µs)', `${fmt(oneByOne)} (getState is ${fmt(median(states) / oneByOne, 2)} of it)`);
  },

  // 8 radios polled every 100 ms: CPU of the whole process over 2 s rounds.
  async polling({ answered }) {
    const radios = Array.from({ length: 8 }, () => new Radio(1, { poll: 100 }));
    for (const r of radios) { await r.open(); r.on('change', () => {}); }
    await sleep(500);
    const shares = [];
    for (let k = 0; k < ROUNDS; k++) {
      const cpu = process.cpuUsage();
      const t = now();
      await sleep(2000);
      const used = process.cpuUsage(cpu);
      shares.push((used.user + used.system) / (now() - t));
    }
    for (const r of radios) await r.close();
    row(answered ? '8 radios polled every 100 ms, reads answered at once: CPU (% of one core)'
      : '8 radios polled every 100 ms on the dummy, Hamlib included: CPU (% of one core)', fmt(median(shares) * 100, 2), answered ? '< 1.5 %' : '');
  },

  // A radio that answers in 50 ms (c/answer.c with a delay), called back to
  // back: the module must not spin while it waits.
  async slow() {
    const [rig] = await openDummies(1);
    const cpu = process.cpuUsage();
    const t = now();
    let calls = 0;
    while (now() - t < 3e6) { await rig.getFrequency(); calls++; }
    const used = process.cpuUsage(cpu);
    await rig.destroy();
    row('awaited getFrequency back to back on a radio that answers in 50 ms: CPU (% of one core)', `${fmt((used.user + used.system) / (now() - t) * 100, 2)} (${calls} calls)`);
  },

  // The delay a setPtt sees behind polling: its latency while a dummy is
  // polled every 50 ms, less its latency on the same radio unpolled.
  async ptt() {
    const radio = new Radio(1, { poll: 50 });
    await radio.setPttType('RIG');
    await radio.open();
    const latency = async () => { const t = now(); await radio.setPtt(false); return (now() - t) / 1000; };
    const alone = [];
    for (let i = 0; i < 50; i++) alone.push(await latency());
    const base = median(alone);
    radio.on('change', () => {});
    await sleep(300);
    const t = now();
    await radio.getState();
    const snapshot = (now() - t) / 1000;
    const delays = [];
    for (let i = 0; i < 200; i++) {
      await sleep(Math.random() * 30);
      delays.push((await latency()) - base);
    }
    await radio.close();
    await radio.destroy();
    row('setPtt delay behind 50 ms polling of the dummy, p50 / p99 (ms)', `${fmt(quantile(delays, 0.5))} / ${fmt(quantile(delays, 0.99))} (one snapshot ${fmt(snapshot)} ms)`, 'p99 ≤ one snapshot');
  },
};

// The runs of a part that is not run once as it is: what each preloads
// (answer: c/answer.c), its environment and its options.
const RUNS = {
  state: [{ preload: 'answer' }],
  polling: [{ answered: true, preload: 'answer' }, { answered: false }],
  slow: [{ preload: 'answer', env: { MOVANE_ANSWER_DELAY_US: '50000' } }],
};

// ------------------------------------------------------------ the two sides

async function child() {
  const at = (flag) => process.argv[process.argv.indexOf(flag) + 1];
  const root = at('--root');
  const part = at('--part');
  const options = JSON.parse(at('--options'));
  ({ Movane, Radio } = require(root));
  await PARTS[part]({ ...options, root });
  console.log(MARK + JSON.stringify(rows));
  process.exit(0);
}

async function main() {
  const only = process.env.MOVANE_BENCH_ONLY ? process.env.MOVANE_BENCH_ONLY.split(',') : Object.keys(PARTS);
  for (const part of only) if (!PARTS[part]) throw new Error(`no part "${part}"; parts: ${Object.keys(PARTS).join(', ')}`);
  process.stderr.write('bench: building the C floors...\n');
  const c = {
    freqLoop: buildC('freq_loop'),
    initCleanup: buildC('init_cleanup'),
    catalogue: buildC('catalogue'),
  };
  const answer = buildC('answer', { shared: true });
  const builds = [{ name: 'this tree', root: here }];
  if (process.env.MOVANE_BENCH_BEFORE) {
    process.stderr.write(`bench: building ${process.env.MOVANE_BENCH_BEFORE}...\n`);
    builds.unshift(buildRevision(process.env.MOVANE_BENCH_BEFORE));
  }
  const table = new Map(); // measure -> { target, figures: { build: figure } }
  let turn = 0;
  for (const part of only) {
    for (const run of RUNS[part] || [{}]) {
      const { preload, env, ...options } = run;
      // The builds in turn, each part starting with the other one.
      const order = (turn++ % 2) ? [...builds].reverse() : builds;
      for (const build of order) {
        process.stderr.write(`bench: ${part} on ${build.name}...\n`);
        const r = nodeProcess(['--expose-gc', __filename, '--child', '--root', build.root, '--part', part, '--options', JSON.stringify({ ...options, c })],
          { preload: preload && answer, env });
        if (r.status !== 0) throw new Error(`part ${part} failed on ${build.name}:\n${r.stdout}\n${r.stderr}`);
        const at = r.stdout.lastIndexOf(MARK);
        for (const [measure, figure, target] of JSON.parse(r.stdout.slice(at + MARK.length))) {
          if (!table.has(measure)) table.set(measure, { target, figures: {} });
          table.get(measure).figures[build.name] = figure;
          process.stderr.write(`  ${measure}: ${figure}\n`);
        }
      }
    }
  }
  const version = execFileSync(process.execPath, ['-p', `require(${JSON.stringify(here)}).Movane.getHamlibVersion()`], { encoding: 'utf8' }).trim();
  const heading = ['Measure', ...builds.map((b) => b.name), 'Target'];
  const lines = [...table].map(([measure, { target, figures }]) => [measure, ...builds.map((b) => figures[b.name] || ''), target]);
  printTable(`movane benchmark, Hamlib dummy rig, ${version}; medians of ${ROUNDS} rounds${CPUS ? `; pinned to cores ${CPUS}` : ''}`, lines, heading);
}

if (process.argv.includes('--child')) child().catch((e) => { console.error(e); process.exit(1); });
else main().catch((e) => { console.error(e); process.exit(1); });
