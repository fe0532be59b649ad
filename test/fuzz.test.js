'use strict';
// Argument fuzz: every method of each native class (Movane, Rotator) and
// its objects, called with argument lists drawn from every kind of
// JavaScript value, on objects that were never opened, are open, closed or
// destroyed. Each call must throw an
// Error or return a promise that settles; the process must survive.
// The calls run in a child process so a crash is seen and its seed reported.
// Replay one seed: MOVANE_FUZZ_SEED=1234 node --test test/fuzz.test.js
// (MOVANE_FUZZ_CLASS=Rotator for the rotator's)
// (MOVANE_FUZZ_TRACE=1 prints each call before it is made.)
const path = require('path');
const { declaredMethods } = require('./helpers/declared');

const root = path.join(__dirname, '..');

// The native classes, by name; model 1 is each one's dummy.
const CLASSES = {
  Movane: () => require(root).Movane,
  Rotator: () => require(path.join(root, 'lib', 'native')).Rotator,
};

if (process.env.MOVANE_FUZZ_CHILD) {
  runChild(Number(process.env.MOVANE_FUZZ_CHILD), process.env.MOVANE_FUZZ_CLASS || 'Movane').then(
    (summary) => { process.stdout.write(`${JSON.stringify(summary)}\n`); },
    (err) => { process.stdout.write(`${JSON.stringify({ crashed: String(err && err.stack || err) })}\n`); process.exitCode = 3; });
} else if (process.env.MOVANE_FUZZ_WORKERS) {
  runTerminatedWorkers(Number(process.env.MOVANE_FUZZ_WORKERS)).then(
    (summary) => { process.stdout.write(`${JSON.stringify(summary)}\n`); },
    (err) => { process.stdout.write(`${JSON.stringify({ crashed: String(err && err.stack || err) })}\n`); process.exitCode = 3; });
} else {
  parentTests();
}

// The fuzz in worker threads that are terminated while it runs, with
// objects open and calls in flight: the process must go on.
async function runTerminatedWorkers(seed) {
  const { Worker } = require('worker_threads');
  const { setTimeout: sleep } = require('timers/promises');
  const after = [300, 800, 1500];
  let finishedEarly = 0;
  for (const [round, ms] of after.entries()) {
    const worker = new Worker(__filename, {
      env: { ...process.env, MOVANE_FUZZ_WORKERS: '', MOVANE_FUZZ_CHILD: String(seed + round) },
      stdout: true,
    });
    let exited = false;
    worker.once('exit', () => { exited = true; });
    worker.once('error', () => {});
    await new Promise((resolve) => worker.once('online', resolve));
    await sleep(ms);
    if (exited) finishedEarly++;
    await worker.terminate();
  }
  return { rounds: after.length, finishedEarly };
}

// Own properties of the class other than those every native function has.
function staticNames(cls) {
  return Object.getOwnPropertyNames(cls).filter((n) => !['length', 'name', 'prototype', 'arguments', 'caller'].includes(n));
}

// ---------------------------------------------------------------- child

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const boom = () => { throw new Error('fuzz: getter threw'); };

// Each entry makes a fresh value; the label names it in reports.
function valuePool(rand) {
  const big = 'x'.repeat(1 << 20);
  const entries = [
    ['undefined', () => undefined],
    ['null', () => null],
    ['true', () => true],
    ['false', () => false],
    ['0', () => 0],
    ['-0', () => -0],
    ['1', () => 1],
    ['-1', () => -1],
    ['2', () => 2],
    ['100', () => 100],
    ['NaN', () => NaN],
    ['Infinity', () => Infinity],
    ['-Infinity', () => -Infinity],
    ['2^31', () => 2 ** 31],
    ['-2^31', () => -(2 ** 31)],
    ['2^32', () => 2 ** 32],
    ['2^53', () => 2 ** 53],
    ['1e300', () => 1e300],
    ['0.5', () => 0.5],
    ['-1.5', () => -1.5],
    ['14074000', () => 14074000],
    ['1e10', () => 1e10],
    ['10n', () => 10n],
    ['2^64n', () => 2n ** 64n],
    ['Symbol', () => Symbol('fuzz')],
    ['""', () => ''],
    ['1 MB string', () => big],
    ['"a\\0b"', () => 'a\0b'],
    ['"\\0"', () => '\0'],
    ['multi-byte', () => 'ÄÖÜ☃𝄞日本'],
    ['"14074000"', () => '14074000'],
    ['"1e3"', () => '1e3'],
    ['"-1"', () => '-1'],
    ['"0x10"', () => '0x10'],
    ['" VFO-A"', () => ' VFO-A'],
    ['"VFO-A"', () => 'VFO-A'],
    ['"VFO-B"', () => 'VFO-B'],
    ['"VFO-CURR"', () => 'VFO-CURR'],
    ['"USB"', () => 'USB'],
    ['"usb"', () => 'usb'],
    ['"CW"', () => 'CW'],
    ['"FM"', () => 'FM'],
    ['"AF"', () => 'AF'],
    ['"RFPOWER"', () => 'RFPOWER'],
    ['"STRENGTH"', () => 'STRENGTH'],
    ['"NB"', () => 'NB'],
    ['"BACKLIGHT"', () => 'BACKLIGHT'],
    ['"CPY"', () => 'CPY'],
    ['"UP"', () => 'UP'],
    ['"ON"', () => 'ON'],
    ['"RIG"', () => 'RIG'],
    ['"data_bits"', () => 'data_bits'],
    ['"rate"', () => 'rate'],
    ['"ALL"', () => 'ALL'],
    ['"127.0.0.1:1"', () => '127.0.0.1:1'],
    ['[]', () => []],
    ['[1,2,3]', () => [1, 2, 3]],
    ['["USB"]', () => ['USB']],
    ['sparse array 2^32-1', () => { const a = []; a.length = 4294967295; return a; }],
    ['{}', () => ({})],
    ['channel-like object', () => ({ channelNumber: 1, frequency: 14074000, mode: 'USB', width: 2400, description: 'x', vfo: 'VFO-A' })],
    ['object of odd values', () => ({ channelNumber: NaN, frequency: '1', mode: 5, width: {}, description: 1n, vfo: null, ctcssTone: Symbol('t') })],
    ['Object.create(null)', () => Object.create(null)],
    ['throwing getters', () => {
      const o = {};
      for (const k of ['channelNumber', 'frequency', 'mode', 'width', 'description', 'vfo', 'txVfo', 'rate',
        'value', 'length', 'ctcssTone', 'dcsCode', 'type', 'level', 'name', 'antenna', 'option', 'tx', 'rx']) {
        Object.defineProperty(o, k, { get: boom, enumerable: true });
      }
      return o;
    }],
    ['Proxy throwing on every trap', () => new Proxy({}, {
      get: boom, has: boom, ownKeys: boom, getOwnPropertyDescriptor: boom, getPrototypeOf: boom, set: boom, defineProperty: boom,
    })],
    ['Proxy answering pool values', () => new Proxy({}, {
      get: (t, k) => (k === 'then' ? undefined : [1, 'USB', NaN, null, -1, 'VFO-A', {}, 1e10][Math.floor(rand() * 8)]),
      has: () => true,
    })],
    ['Proxy of an array', () => new Proxy([1, 2], { get: boom })],
    ['revoked Proxy', () => { const p = Proxy.revocable({}, {}); p.revoke(); return p.proxy; }],
    ['function', () => function f() { return 1; }],
    ['arrow function', () => () => { throw new Error('fuzz: called'); }],
    ['Date', () => new Date(0)],
    ['boxed number', () => new Number(5)], // eslint-disable-line no-new-wrappers
    ['boxed string', () => new String('USB')], // eslint-disable-line no-new-wrappers
    ['Buffer', () => Buffer.from('USB')],
    ['Error', () => new Error('x')],
    ['Promise', () => Promise.resolve(1)],
  ];
  return entries.map(([label, make]) => ({ label, make }));
}

function describe(label, fn, args, thisLabel) {
  return `${thisLabel ? `(${thisLabel}).` : ''}${fn}(${args.join(', ')})`;
}

// Mostly 0 to 4 arguments, sometimes many more; `fixed` pins the pool
// entry of one position ({ at, entry }) so every value is tried there.
function argList(rand, pool, fixed) {
  let n = rand() < 0.1 ? 5 + Math.floor(rand() * 6) : Math.floor(rand() * 5);
  if (fixed) n = Math.max(n, fixed.at + 1);
  const labels = [];
  const values = [];
  for (let i = 0; i < n; i++) {
    const e = fixed && fixed.at === i ? fixed.entry : pool[Math.floor(rand() * pool.length)];
    labels.push(e.label);
    values.push(e.make());
  }
  return { labels, values };
}

function withTimeout(promise, ms) {
  let timer;
  return Promise.race([
    promise.then(() => true),
    new Promise((resolve) => { timer = setTimeout(() => resolve(false), ms); }),
  ]).finally(() => clearTimeout(timer));
}

// Calls that would hurt the dummy rig itself rather than test the module.
function excluded(method, values) {
  // MCL corrupts the dummy's channel memory; destroy then aborts in Hamlib.
  if (method === 'vfoOperation' && values.some((v) => v === 'MCL')) return true;
  return false;
}

const LIFECYCLE = new Set(['open', 'close', 'destroy']);

async function runChild(seed, className) {
  const Movane = CLASSES[className]();
  const rand = mulberry32(seed);
  const pool = valuePool(rand);
  const trace = !!process.env.MOVANE_FUZZ_TRACE;
  const { instance, statics } = declaredMethods(undefined, className);
  const callsPerMethod = Number(process.env.MOVANE_FUZZ_CALLS || 12);
  // Calls that take long on the dummy (waitMorse waits ~200 ms) get fewer turns.
  const slow = { waitMorse: 2 };
  const faults = [];
  const fault = (text) => { if (faults.length < 50) faults.push(text); };
  const pending = [];
  let calls = 0;
  let threw = 0;

  const invoke = (target, name, fn, args, thisLabel, mustBeAsync) => {
    calls++;
    const text = describe(name, name, args.labels, thisLabel);
    if (trace) process.stderr.write(`fuzz ${seed}: ${text}\n`);
    let r;
    try {
      r = Reflect.apply(fn, target, args.values);
    } catch (e) {
      threw++;
      if (!(e instanceof Error)) fault(`${text} threw a non-Error: ${String(e)}`);
      return;
    }
    if (r && typeof r.then === 'function') {
      pending.push({
        text,
        done: r.then(
          () => {},
          (e) => { if (!(e instanceof Error) || !e.message) fault(`${text} rejected without an Error message: ${String(e)}`); }),
      });
    } else if (mustBeAsync) {
      fault(`${text} neither threw nor returned a promise (returned ${String(r)})`);
    }
  };

  // Objects in each state: open, close and destroy change it, so each gets a
  // fresh object of its own; the other methods share a few per state (opens
  // are made one at a time, and the dummy takes ~100 ms for each).
  const states = {
    'never opened': async () => new Movane(1),
    open: async () => { const r = new Movane(1); await r.open(); return r; },
    closed: async () => { const r = new Movane(1); await r.open(); await r.close(); return r; },
    destroyed: async () => { const r = new Movane(1); await r.destroy(); return r; },
  };
  const names = Object.getOwnPropertyNames(Movane.prototype).filter((n) => n !== 'constructor');
  const objects = [];
  for (const [state, make] of Object.entries(states)) {
    const shared = await Promise.all(Array.from({ length: 16 }, () => make()));
    objects.push(...shared);
    for (const [index, name] of names.entries()) {
      const rig = LIFECYCLE.has(name) ? await make() : shared[index % shared.length];
      if (LIFECYCLE.has(name)) objects.push(rig);
      const fn = Movane.prototype[name];
      const mustBeAsync = instance.has(name) ? instance.get(name).async : false;
      // On open objects the calls get past the open guard: there every pool
      // value is tried as the first and as the second argument.
      const sweep = state === 'open' && slow[name] === undefined;
      const turns = slow[name] !== undefined ? slow[name] : sweep ? 2 * pool.length : callsPerMethod;
      for (let i = 0; i < turns; i++) {
        const args = argList(rand, pool, sweep ? { at: Math.floor(i / pool.length), entry: pool[i % pool.length] } : null);
        if (excluded(name, args.values)) continue;
        if (rand() < 0.1) {
          // A receiver that is not one of the class.
          const e = pool[Math.floor(rand() * pool.length)];
          invoke(e.make(), name, fn, args, e.label, false);
        } else {
          invoke(rig, name, fn, args, `${state} rig`, mustBeAsync);
        }
      }
    }
  }

  // The statics, the constructor, and the constructor called without new.
  for (const name of staticNames(Movane)) {
    for (let i = 0; i < callsPerMethod; i++) {
      invoke(Movane, name, Movane[name], argList(rand, pool), className, statics.has(name) && statics.get(name).async);
    }
  }
  if (className === 'Movane') Movane.setDebugLevel(0);
  const constructed = [];
  for (let i = 0; i < callsPerMethod * 8; i++) {
    const args = argList(rand, pool);
    calls++;
    if (trace) process.stderr.write(`fuzz ${seed}: new ${className}(${args.labels.join(', ')})\n`);
    try {
      constructed.push(Reflect.construct(Movane, args.values));
    } catch (e) {
      threw++;
      if (!(e instanceof Error)) fault(`new ${className}(${args.labels.join(', ')}) threw a non-Error`);
    }
    try {
      Reflect.apply(Movane, undefined, args.values);
      fault(`${className}(${args.labels.join(', ')}) without new did not throw`);
    } catch (e) {
      if (!(e instanceof TypeError)) fault(`${className}() without new threw something else than a TypeError`);
    }
  }

  // Every promise settles within a bounded wait.
  const settled = await withTimeout(Promise.all(pending.map((p) => p.done)), 30000);
  if (!settled) {
    const flags = pending.map((p) => { let s = false; p.done.then(() => { s = true; }); return () => s; });
    await new Promise((r) => setImmediate(r));
    const stuck = pending.filter((p, i) => !flags[i]()).map((p) => p.text);
    fault(`${stuck.length} promises did not settle within 30 s, e.g. ${stuck.slice(0, 5).join('; ')}`);
  }
  // Releasing everything afterwards must work too.
  const releases = [...objects, ...constructed].map((r) => {
    try { return r.destroy().catch(() => {}); } catch (_) { return null; }
  });
  if (!await withTimeout(Promise.all(releases), 10000)) fault('destroy after the fuzz did not settle within 10 s');
  return { seed, calls, threw, promises: pending.length, faults, methods: names.length };
}

// ---------------------------------------------------------------- parent

function parentTests() {
  const test = require('node:test');
  const assert = require('node:assert');
  const { spawn } = require('child_process');
  const { Movane } = require(root);

  function runSeed(seed, env = { MOVANE_FUZZ_CHILD: String(seed) }) {
    return new Promise((resolve) => {
      const child = spawn(process.execPath, [__filename], {
        // The dummy sleeps in many calls: more pool threads keep the run short.
        env: { UV_THREADPOOL_SIZE: '16', ...process.env, ...env },
        stdio: ['ignore', 'pipe', 'pipe'],
      });
      let out = '';
      let err = '';
      child.stdout.on('data', (d) => { out += d; });
      child.stderr.on('data', (d) => { err += d; if (err.length > 1e5) err = err.slice(-5e4); });
      const timer = setTimeout(() => child.kill('SIGKILL'), 90000);
      child.on('close', (code, signal) => {
        clearTimeout(timer);
        // Where Hamlib fires the event callbacks (4.7), their lines share
        // standard output with the summary, before or after it, and
        // "PPT pushed!" has no line break.
        const lines = out.split('\n').map((l) => l.replace(/^(PPT pushed!)+/, ''));
        let summary = null;
        for (let i = lines.length - 1; i >= 0 && summary === null; i--) {
          try { summary = JSON.parse(lines[i]); } catch (_) { /* an event line, or crashed before reporting */ }
        }
        resolve({ code, signal, summary, stderr: err });
      });
    });
  }

  test('the methods on the class and its prototype are exactly those declared in index.d.ts', () => {
    const { instance, statics } = declaredMethods();
    const onPrototype = Object.getOwnPropertyNames(Movane.prototype).filter((n) => n !== 'constructor').sort();
    const onClass = staticNames(Movane).sort();
    assert.deepStrictEqual(onPrototype, [...instance.keys()].sort(), 'instance methods');
    assert.deepStrictEqual(onClass, [...statics.keys()].sort(), 'static methods');
    for (const n of onPrototype) assert.strictEqual(typeof Movane.prototype[n], 'function', n);
    for (const n of onClass) assert.strictEqual(typeof Movane[n], 'function', n);
  });

  test('the fuzz inside worker threads terminated mid-run leaves the process alive', async () => {
    const seed = 20240602;
    const r = await runSeed(seed, { MOVANE_FUZZ_WORKERS: String(seed) });
    assert.strictEqual(r.signal, null, `killed by ${r.signal}\n${r.stderr.slice(-3000)}`);
    assert.strictEqual(r.code, 0, `exited with ${r.code}\n${r.stderr.slice(-3000)}`);
    assert.deepStrictEqual(r.summary, { rounds: 3, finishedEarly: 0 }, r.stderr.slice(-3000));
  });

  const seeds = process.env.MOVANE_FUZZ_SEED
    ? [Number(process.env.MOVANE_FUZZ_SEED)]
    : [20240601, (Date.now() % 1e9) | 0];
  test('the native rotator has the methods declared for Rotator, the following aside', () => {
    const { Rotator } = require(path.join(root, 'lib', 'native'));
    const { instance, statics } = declaredMethods(undefined, 'Rotator');
    const following = new Set(['getState', 'ref', 'unref', ...Object.getOwnPropertyNames(require('events').prototype)]);
    const onPrototype = Object.getOwnPropertyNames(Rotator.prototype).filter((n) => n !== 'constructor').sort();
    assert.deepStrictEqual(onPrototype, [...instance.keys()].filter((n) => !following.has(n)).sort());
    assert.deepStrictEqual(staticNames(Rotator).sort(), [...statics.keys()].sort());
  });

  for (const seed of seeds) for (const className of Object.keys(CLASSES)) {
    test(`fuzzed ${className} calls never crash, each throws an Error or settles its promise (seed ${seed})`, async () => {
      const r = await runSeed(seed, { MOVANE_FUZZ_CHILD: String(seed), MOVANE_FUZZ_CLASS: className });
      const replay = `replay: MOVANE_FUZZ_SEED=${seed} MOVANE_FUZZ_CLASS=${className} MOVANE_FUZZ_TRACE=1 node --test test/fuzz.test.js`;
      assert.strictEqual(r.signal, null, `child killed by ${r.signal}; ${replay}\n${r.stderr.slice(-3000)}`);
      assert.strictEqual(r.code, 0, `child exited with ${r.code}; ${replay}\n${r.stderr.slice(-3000)}`);
      assert.ok(r.summary && !r.summary.crashed, `child failed: ${r.summary && r.summary.crashed}; ${replay}`);
      assert.deepStrictEqual(r.summary.faults, [], replay);
      // The run reached the methods: both thrown checks and queued calls happened.
      assert.ok(r.summary.threw > 0 && r.summary.promises > 0, JSON.stringify(r.summary));
    });
  }
}
