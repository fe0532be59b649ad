'use strict';
// The panel's connections, bounded so that idle ones cannot use up the
// process's file descriptors and lock out the operator: at most so many in
// all and from one address; one that has not passed the request check
// within a few seconds is closed; and when a bound is reached, a new
// connection takes the place of the oldest one not yet trusted, so that a
// page with the token always gets in while strangers wait their turn.
const MAX_CONNECTIONS = 128;
const MAX_PER_ADDRESS = 32;
const UNTRUSTED_MS = 5000;

class ConnectionGuard {
  // socket -> { address, trusted, timer }, oldest first.
  #all = new Map();
  // address -> its sockets, oldest first.
  #byAddress = new Map();

  // A new connection (the server's 'connection' event).
  admit(socket) {
    const address = socket.remoteAddress || '';
    const peers = this.#byAddress.get(address) || new Set();
    if ((peers.size >= MAX_PER_ADDRESS && !this.#evictFrom(peers))
      || (this.#all.size >= MAX_CONNECTIONS && !this.#evictFrom(this.#all.keys()))) {
      socket.destroy();
      return;
    }
    const timer = setTimeout(() => { if (!this.#trusted(socket)) socket.destroy(); }, UNTRUSTED_MS);
    timer.unref();
    this.#all.set(socket, { address, trusted: false, timer });
    peers.add(socket);
    this.#byAddress.set(address, peers);
    socket.once('close', () => this.#forget(socket));
  }

  // The connection carried a request that passed the check.
  trust(socket) {
    const entry = this.#all.get(socket);
    if (!entry || entry.trusted) return;
    entry.trusted = true;
    clearTimeout(entry.timer);
  }

  #trusted(socket) {
    const entry = this.#all.get(socket);
    return Boolean(entry && entry.trusted);
  }

  // Closes the oldest untrusted connection among these; false if none is.
  #evictFrom(sockets) {
    for (const socket of sockets) {
      if (this.#trusted(socket)) continue;
      this.#forget(socket);
      socket.destroy();
      return true;
    }
    return false;
  }

  #forget(socket) {
    const entry = this.#all.get(socket);
    if (!entry) return;
    clearTimeout(entry.timer);
    this.#all.delete(socket);
    const peers = this.#byAddress.get(entry.address);
    peers.delete(socket);
    if (peers.size === 0) this.#byAddress.delete(entry.address);
  }
}

module.exports = { ConnectionGuard };
