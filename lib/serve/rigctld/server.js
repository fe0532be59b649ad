'use strict';
// The rigctld protocol on a TCP port, for every program with Hamlib's
// "NET rigctl" model (2).
const net = require('net');
const { listen } = require('../listener');
const { Session } = require('./session');

function serveRigctld(hub, address, { allowed, limits, vfoMode }) {
  // Half open: a client may send its last commands and close its side.
  const server = net.createServer({ allowHalfOpen: true });
  return listen(server, address, {
    hub,
    protocol: 'rigctld',
    allowed,
    limits,
    accept: (socket, client) => new Session(socket, hub, client, { vfoMode, lineBytes: limits.lineBytes }),
  });
}

module.exports = { serveRigctld };
