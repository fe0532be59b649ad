'use strict';
// Runs a piece of test code in a child node with the failure-injection
// library preloaded; returns what the code returned and what Hamlib was asked.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { compileFixture } = require('./compile');

const root = path.join(__dirname, '..', '..');

function faultLibrary() {
  return compileFixture('fault', 'libhamlibfault.so', ['-shared', '-fPIC', '-ldl', '-lpthread']);
}

// faults: { rig_close: { status: -6 }, rig_get_vfo: { out: 2, times: 1 } }
function faultSpec(faults) {
  return Object.entries(faults || {})
    .map(([name, opts]) => `${name}:${Object.entries(opts).map(([k, v]) => `${k}=${v}`).join(',')}`)
    .join(';');
}

function parseLog(text) {
  return text.split('\n').filter(Boolean).map((line) => {
    const [fn, ...rest] = line.split(' ');
    const args = {};
    for (const kv of rest) {
      const i = kv.indexOf('=');
      args[kv.slice(0, i)] = kv.slice(i + 1);
    }
    return { fn, args };
  });
}

// A sanitizer runtime preloaded by the test run must stay first.
function preload(lib) {
  return [process.env.LD_PRELOAD, lib].filter(Boolean).join(' ');
}

const MARK = '\u0001RESULT\u0001';

// Starts `node ...args` with the library preloaded. Returns the child and a
// promise of { calls, stdout, stderr, code, signal } once it has ended.
// log: false records no calls (a benchmark's child, where the log would cost).
// calls are the module's own; hamlibCalls: true adds the Hamlib calls that
// Hamlib makes itself (they have args.by === 'hamlib'), which differ by
// version. user: the uid (and gid) the child runs as, when this process may
// give it one. stdin: true gives the child a standard input to be told on.
// crashes: true for a child that dies of a signal on purpose, which then
// leaves no core file behind (the shell's `ulimit -c 0`, then node in its
// place) and, under the sanitizers, no report: their runtime leaves the
// fatal signals to the module and Node.
function spawnWithFaults(faults, args, { timeout = 60000, env = {}, log = true, hamlibCalls = false, user, stdin = false, crashes = false } = {}) {
  const logFile = path.join(os.tmpdir(), `movane-fault-${process.pid}-${Math.random().toString(36).slice(2)}.log`);
  const [command, commandArgs] = crashes
    ? ['/bin/sh', ['-c', 'ulimit -c 0 && exec "$0" "$@"', process.execPath, ...args]] : [process.execPath, args];
  const sanitizer = crashes && process.env.ASAN_OPTIONS
    ? { ASAN_OPTIONS: `${process.env.ASAN_OPTIONS}:handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0` } : {};
  const child = spawn(command, commandArgs, {
    env: { ...process.env, ...sanitizer, ...env, LD_PRELOAD: preload(faultLibrary()), HAMLIB_FAULTS: faultSpec(faults), ...(log ? { HAMLIB_FAULT_LOG: logFile } : {}) },
    stdio: [stdin ? 'pipe' : 'ignore', 'pipe', 'pipe'],
    ...(user === undefined ? {} : { uid: user, gid: user }),
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => { stdout += d; });
  child.stderr.on('data', (d) => { stderr += d; });
  const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
  const ended = new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      let calls = [];
      try { calls = parseLog(fs.readFileSync(logFile, 'utf8')); fs.unlinkSync(logFile); } catch (_) { /* no call logged */ }
      if (!hamlibCalls) calls = calls.filter((c) => c.args.by !== 'hamlib');
      resolve({ calls, stdout, stderr, code, signal });
    });
  });
  return { child, ended };
}

// body: the text of an async function body; `Movane` and `Rotator` are in scope, and what it
// returns (JSON-serialisable) comes back as `result`.
// Resolves { result, calls, stdout, stderr, code, signal }.
async function runWithFaults(faults, body, opts = {}) {
  const script = `
    const { Movane, Rotator } = require(${JSON.stringify(root)});
    (async () => { ${body} })().then(
      (r) => { process.stdout.write(${JSON.stringify(MARK)} + JSON.stringify(r === undefined ? null : r) + '\\n'); },
      (e) => { process.stdout.write(${JSON.stringify(MARK)} + JSON.stringify({ uncaught: String(e && e.stack || e) }) + '\\n'); });
  `;
  const run = await spawnWithFaults(faults, ['--expose-gc', '-e', script], opts).ended;
  const at = run.stdout.lastIndexOf(MARK);
  const result = at >= 0 ? JSON.parse(run.stdout.slice(at + MARK.length).split('\n')[0]) : undefined;
  return { ...run, result, stdout: at >= 0 ? run.stdout.slice(0, at) : run.stdout };
}

module.exports = { runWithFaults, spawnWithFaults, faultLibrary };
