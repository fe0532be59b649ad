'use strict';
// Starts Hamlib's own rigctld (or rotctld) on loopback on a free port, for
// network tests.
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');

// The ports the kernel hands out to outgoing connections: a port it might
// hand a test's client between freePort() and the server's listen is never
// chosen.
function outgoingPorts() {
  try {
    const [low, high] = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/).map(Number);
    if (Number.isInteger(low) && Number.isInteger(high)) return { low, high };
  } catch (_) { /* not Linux's proc: take the usual range */ }
  return { low: 32768, high: 60999 };
}

// A loopback port free now, picked at random below the outgoing range (or
// above it, where the range starts low), so that concurrent tests rarely
// meet on it and no connection takes it before its server listens.
async function freePort() {
  const { low, high } = outgoingPorts();
  // From 13000: the servers' usual ports (4532, 8073, 12345) stay free for
  // what runs with its defaults.
  const [from, to] = low > 14000 ? [13000, low - 1] : [high + 1, 65535];
  for (;;) {
    const port = from + Math.floor(Math.random() * (to - from + 1));
    const free = await new Promise((resolve) => {
      const srv = net.createServer();
      srv.unref();
      srv.once('error', () => resolve(false));
      srv.listen(port, '127.0.0.1', () => srv.close(() => resolve(true)));
    });
    if (free) return port;
  }
}

// True once the daemon answers a read (a number on its first line): it
// listens before its own device is open, and a client that connects in
// between fails.
function answers(port, probe) {
  return new Promise((resolve) => {
    const sock = net.connect(port, '127.0.0.1');
    let reply = '';
    const done = (ok) => { sock.destroy(); resolve(ok); };
    sock.setTimeout(1000, () => done(false));
    sock.once('connect', () => sock.write(probe));
    sock.on('data', (d) => { reply += d; if (reply.includes('\n')) done(/^-?\d+(\.\d+)?\n/.test(reply)); });
    sock.once('error', () => done(false));
  });
}

// Resolves { port, address, proc, stop() }; stop() resolves once it has exited.
// A daemon of the VFO argument form (-o) is asked for the current VFO's frequency.
function startRigctld({ model = 1, args = ['-P', 'RIG'], port } = {}) {
  return startDaemon('rigctld', args.includes('-o') ? 'f currVFO\n' : 'f\n', { model, args, port });
}

// The same for rotators: rotctld, probed with a position read.
function startRotctld({ model = 1, args = [], port } = {}) {
  return startDaemon('rotctld', 'p\n', { model, args, port });
}

async function startDaemon(daemon, probe, { model, args, port }) {
  port = port || await freePort();
  const proc = spawn(daemon, ['-m', String(model), '-T', '127.0.0.1', '-t', String(port), ...args], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  let ready = false;
  for (let i = 0; i < 200 && !ready; i++) {
    if (proc.exitCode !== null) throw new Error(`${daemon} exited: ${stderr}`);
    ready = await answers(port, probe);
    if (!ready) await new Promise((r) => setTimeout(r, 25));
  }
  if (!ready) {
    proc.kill('SIGKILL');
    throw new Error(`${daemon} on port ${port} did not answer: ${stderr}`);
  }
  // rigctld can reset a client that connects in the instant after the
  // probe's connection closed; a short pause lets it settle.
  await new Promise((r) => setTimeout(r, 200));
  let stopped = false;
  const stop = async (signal = 'SIGTERM') => {
    if (!stopped && proc.exitCode === null) {
      stopped = true;
      proc.kill(signal);
      const t = setTimeout(() => proc.kill('SIGKILL'), 2000);
      await exited;
      clearTimeout(t);
    }
    await exited;
  };
  return { port, address: `127.0.0.1:${port}`, proc, stop };
}

module.exports = { startRigctld, startRotctld, freePort };
