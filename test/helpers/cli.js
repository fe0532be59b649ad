'use strict';
// Runs the movane command line in a child process, as a user does.
//   await runCli(['status', '--json'])          -> { status, stdout, stderr }
//   const run = startCli(['monitor']); await run.firstLine; run.stop() -> { code, signal }
const path = require('path');
const { execFile, spawn } = require('child_process');

const bin = path.join(__dirname, '..', '..', 'bin', 'movane.js');

// Resolves once it has exited; never rejects (the status says how it ended).
function runCli(args, { env } = {}) {
  return new Promise((resolve) => {
    execFile(process.execPath, [bin, ...args], { encoding: 'utf8', timeout: 60000, env: env && { ...process.env, ...env } },
      (err, stdout, stderr) => resolve({ status: err ? err.code : 0, stdout, stderr }));
  });
}

// A command that runs until interrupted: its lines as they come, its first
// line (or its exit, whichever is first), and stop(), which interrupts it
// and resolves how it ended.
function startCli(args, { env } = {}) {
  const child = spawn(process.execPath, [bin, ...args], {
    stdio: ['ignore', 'pipe', 'pipe'], env: env && { ...process.env, ...env },
  });
  const run = { child, lines: [], stderr: '' };
  let pending = '';
  let gotLine;
  const lineSeen = new Promise((resolve) => { gotLine = resolve; });
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (d) => {
    pending += d;
    const parts = pending.split('\n');
    pending = parts.pop();
    run.lines.push(...parts);
    if (run.lines.length) gotLine(run.lines[0]);
  });
  child.stderr.on('data', (d) => { run.stderr += d; });
  run.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  // The first line, or null when it exited without one.
  run.firstLine = Promise.race([lineSeen, run.exited.then(() => run.lines[0] || null)]);
  run.stop = () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGINT');
    return run.exited;
  };
  // For after(): whatever happened, it is gone.
  run.kill = () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    return run.exited;
  };
  return run;
}

module.exports = { bin, runCli, startCli };
