'use strict';
// `movane serve` in a child process on loopback, and Hamlib's own clients
// (rigctl of the Hamlib on PATH: each CI leg puts its version's first) run
// against it or against a real rigctld.
const { spawn } = require('child_process');
const path = require('path');
const { freePort } = require('./rigctld');

const BIN = path.join(__dirname, '..', '..', 'bin', 'movane.js');

// Starts `movane serve ARGS` with its servers on free loopback ports;
// resolves { rigctld, flrig, rotctld, proc, stdout(), stderr(), stop(signal) }
// once it says what it serves. rigctld, flrig and rotctld are
// "127.0.0.1:PORT" (null when off; rotctld, the rotator's, is off unless asked for).
async function startServe(args = [], { rigctld = true, flrig = false, rotctld = false } = {}) {
  const ports = { rigctld: rigctld ? await freePort() : null, flrig: flrig ? await freePort() : null,
    rotctld: rotctld ? await freePort() : null };
  const all = ['serve', ...args];
  for (const name of ['rigctld', 'flrig']) all.push(`--${name}`, ports[name] ? `127.0.0.1:${ports[name]}` : 'off');
  if (ports.rotctld) all.push('--rotctld', `127.0.0.1:${ports.rotctld}`);
  const proc = spawn(process.execPath, [BIN, ...all], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  proc.stdout.on('data', (d) => { out += d; });
  proc.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((resolve) => proc.once('exit', (code, signal) => resolve({ code, signal })));
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`movane serve did not start: ${out}${err}`)), 20000);
    const check = () => {
      if (/protocol on|panel on/.test(out)) {
        clearTimeout(timer);
        proc.stdout.off('data', check);
        resolve();
      }
    };
    proc.stdout.on('data', check);
    exited.then(({ code }) => { clearTimeout(timer); reject(new Error(`movane serve exited (${code}): ${out}${err}`)); });
  });
  const address = (port) => (port ? `127.0.0.1:${port}` : null);
  let stopping = null;
  return {
    rigctld: address(ports.rigctld),
    flrig: address(ports.flrig),
    rotctld: address(ports.rotctld),
    proc,
    exited,
    stdout: () => out,
    stderr: () => err,
    stop(signal = 'SIGTERM') {
      if (!stopping) {
        stopping = (async () => {
          if (proc.exitCode === null && proc.signalCode === null) proc.kill(signal);
          const timer = setTimeout(() => proc.kill('SIGKILL'), 10000);
          const result = await exited;
          clearTimeout(timer);
          return result;
        })();
      }
      return stopping;
    },
  };
}

// Runs one of Hamlib's clients (rigctl, rotctl) with the model's arguments,
// the script on its standard input ("-"); resolves { out, err, code }.
function runClient(program, args, script, { timeoutMs = 60000 } = {}) {
  return new Promise((resolve, reject) => {
    const proc = spawn(program, [...args, '-'], { stdio: ['pipe', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    proc.stdout.on('data', (d) => { out += d; });
    proc.stderr.on('data', (d) => { err += d; });
    const timer = setTimeout(() => proc.kill('SIGKILL'), timeoutMs);
    proc.once('error', reject);
    proc.once('exit', (code) => {
      clearTimeout(timer);
      resolve({ out, err, code });
    });
    proc.stdin.end(script);
  });
}

// rigctl's standard output; its failure rejects.
async function rigctl(args, script, options) {
  const { out, err, code } = await runClient('rigctl', args, script, options);
  if (code !== 0) throw new Error(`rigctl ${args.join(' ')} exited ${code}: ${err.slice(-2000)}`);
  return out;
}

// rotctl's standard output and exit status (2 after a command that failed).
const rotctl = (args, script, options) => runClient('rotctl', args, script, options);

// What rigctl printed for each of the commands it ran, in order: the
// values after the command's echo and on the lines below it, up to a blank
// line or the next command's echo.
function answersTo(commands, output) {
  const lines = output.split('\n');
  let at = 0;
  return commands.map((command, i) => {
    const next = commands[i + 1];
    while (at < lines.length && !(lines[at] === command || lines[at].startsWith(`${command} `))) at++;
    if (at >= lines.length) throw new Error(`no echo of "${command}" in:\n${output}`);
    const values = [];
    const first = lines[at].slice(command.length).trim();
    if (first !== '') values.push(first);
    for (at++; at < lines.length && lines[at] !== '' && !(next && (lines[at] === next || lines[at].startsWith(`${next} `))); at++) {
      values.push(lines[at]);
    }
    return values;
  });
}

module.exports = { startServe, rigctl, rotctl, answersTo };
