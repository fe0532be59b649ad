'use strict';
// What a rigctld tells of itself, asked on a connection of its own (one
// command, then the end): the model number its \dump_state gives on its
// second line (the first is the protocol's version), and how long it
// answers reads from its cache (\get_cache). Nothing reaches the radio; a
// daemon that does not answer leaves the answer undefined.
// How long an answer is waited for.
const QUERY_MS = 3000;

// "host:port" or "[v6]:port" -> { host, port }, or null.
function splitAddress(address) {
  const colon = address.lastIndexOf(':');
  if (colon <= 0) return null;
  const host = address.slice(0, colon).replace(/^\[(.*)\]$/, '$1');
  const port = Number(address.slice(colon + 1));
  return host && Number.isInteger(port) && port > 0 && port < 65536 ? { host, port } : null;
}

// The lines of the daemon's answer to one command.
function ask(address, command, timeoutMs = QUERY_MS) {
  const where = splitAddress(address);
  if (!where) return Promise.resolve([]);
  // Loaded only for a command that reaches a daemon.
  const net = require('net');
  return new Promise((resolve) => {
    let answer = '';
    const socket = net.connect(where);
    const done = () => {
      clearTimeout(timer);
      socket.destroy();
      resolve(answer.split('\n').map((line) => line.trim()));
    };
    const timer = setTimeout(done, timeoutMs);
    socket.setEncoding('latin1');
    // The daemon answers the one command, then sees the end and closes.
    socket.on('connect', () => socket.end(`${command}\n`));
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('close', done);
    socket.on('error', () => {});
  });
}

const whole = (line) => (line !== undefined && /^\d+$/.test(line) ? Number(line) : undefined);

// The model number the daemon at address serves.
const daemonModel = async (address) => whole((await ask(address, '\\dump_state'))[1]);
// The daemon's cache time-out in milliseconds.
const daemonCacheMs = async (address) => whole((await ask(address, '\\get_cache'))[0]);

module.exports = { daemonModel, daemonCacheMs };
