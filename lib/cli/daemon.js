'use strict';
// What a rigctld serves: the model number its \dump_state gives on its
// second line (the first is the protocol's version), asked on a connection
// of its own. Nothing reaches the radio; any failure only means the title
// names the daemon alone.
const net = require('net');

// "host:port" or "[v6]:port" -> { host, port }, or null.
function splitAddress(address) {
  const colon = address.lastIndexOf(':');
  if (colon <= 0) return null;
  const host = address.slice(0, colon).replace(/^\[(.*)\]$/, '$1');
  const port = Number(address.slice(colon + 1));
  return host && Number.isInteger(port) && port > 0 && port < 65536 ? { host, port } : null;
}

// The model number the daemon at address serves, or undefined (within timeoutMs).
function daemonModel(address, timeoutMs) {
  const where = splitAddress(address);
  if (!where) return Promise.resolve(undefined);
  return new Promise((resolve) => {
    let answer = '';
    const socket = net.connect(where);
    const done = () => {
      clearTimeout(timer);
      socket.destroy();
      const lines = answer.split('\n');
      resolve(lines.length > 2 && /^\d+$/.test(lines[1].trim()) ? Number(lines[1].trim()) : undefined);
    };
    const timer = setTimeout(done, timeoutMs);
    socket.setEncoding('latin1');
    // The daemon answers the one command, then sees the end and closes.
    socket.on('connect', () => socket.end('\\dump_state\n'));
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('close', done);
    socket.on('error', () => {});
  });
}

module.exports = { daemonModel };
