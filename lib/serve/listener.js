'use strict';
// What every server of `movane serve` does with its connections, whatever
// its protocol: only the loopback and the allowed addresses connect, at most
// so many clients at once, each closed after being idle too long; each one
// is a client of the hub from its first byte to its close.
const { mayConnect, shown } = require('./addresses');

// Starts server (a net.Server or an http.Server) on { host, port }. Each
// accepted connection is handed to accept(socket, client); refused ones are
// closed at once. Resolves { address, close() } once listening.
async function listen(server, { host, port }, { hub, protocol, allowed, limits, accept }) {
  const sockets = new Set();
  server.on('connection', (socket) => {
    if (!mayConnect(allowed, socket.remoteAddress) || sockets.size >= limits.clients) {
      socket.destroy();
      return;
    }
    sockets.add(socket);
    const client = hub.connect(protocol, shown({ host: socket.remoteAddress, port: socket.remotePort }));
    socket.setNoDelay(true);
    socket.setTimeout(limits.idleMs, () => socket.destroy());
    socket.on('error', () => {});
    socket.once('close', () => {
      sockets.delete(socket);
      hub.disconnect(client);
    });
    accept(socket, client);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve();
    });
  });
  const address = server.address();
  return {
    address: shown({ host: address.address, port: address.port }),
    port: address.port,
    // Stops listening and drops every client.
    close() {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}

module.exports = { listen };
