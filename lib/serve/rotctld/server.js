'use strict';
// The rotctld protocol on a TCP port, for every program with Hamlib's
// "NET rotctl" model (2): gpredict and the other trackers, loggers that
// point the antenna. The rotator is an open Rotator; its clients are the
// hub's clients too (the station's register), and rotctld's lines are read
// as rigctld's are (rigctld/session.js).
const net = require('net');
const { listen } = require('../listener');
const { Session } = require('../rigctld/session');
const { findCommand } = require('./commands');
const { RIG_ENIMPL } = require('../status');

// The position, shared by every client for an interval: read from the
// Rotator's own state or by one read, whichever is fresh and later than
// the last command that turned it.
class SharedPosition {
  #rotator;
  #poll;
  #read = null;
  #pending = null;
  #lastWrite = 0;

  constructor(rotator, poll) {
    this.#rotator = rotator;
    this.#poll = poll;
  }

  get() {
    const now = Date.now();
    const fresh = (reading) => reading && reading.azimuth !== undefined && now - reading.time < this.#poll
      && reading.time > this.#lastWrite;
    const { state } = this.#rotator;
    if (state && state.online && fresh(state)) return Promise.resolve(state);
    if (fresh(this.#read)) return Promise.resolve(this.#read);
    if (!this.#pending) {
      this.#pending = this.#rotator.getPosition().then((position) => {
        this.#read = { ...position, time: Date.now() };
        return position;
      }).finally(() => { this.#pending = null; });
    }
    return this.#pending;
  }

  wrote() {
    this.#lastWrite = Date.now();
  }
}

// rotator: an open Rotator; poll: ms a position read stays fresh.
function serveRotctld(hub, rotator, address, { allowed, limits, poll }) {
  const position = new SharedPosition(rotator, poll);
  const model = rotator.getConnectionInfo().originalModel;
  const context = (base) => ({
    ...base,
    rotator,
    model,
    position: () => position.get(),
    wrote: () => position.wrote(),
  });
  // Half open: a client may send its last commands and close its side.
  const server = net.createServer({ allowHalfOpen: true });
  return listen(server, address, {
    hub,
    protocol: 'rotctld',
    allowed,
    limits,
    accept: (socket, client) => new Session(socket, hub, client, { lineBytes: limits.lineBytes, findCommand, context, unknown: `RPRT ${RIG_ENIMPL}\n` }),
  });
}

module.exports = { serveRotctld };
