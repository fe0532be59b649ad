'use strict';
// The hub: one Radio shared by every client of every protocol. Reads are
// answered from the Radio's own state while it is younger than the poll
// interval, or from what the hub read for another client in the same
// interval of the clock (intervals of the poll's length, the same for every
// client), as long as no write has happened since; a read already on its
// way is shared. So each value costs the radio at most one read an
// interval, however many programs poll it, and N programs cost what one
// costs. Every call goes through one queue
// (queue.js), the transmitter's first, the operator's next, the clients' in
// turn. The hub keeps the clients' register for the panel and the log.
const EventEmitter = require('events');
const { served } = require('../native');
const { RadioQueue, OwnerGone } = require('./queue');
const { PttHolds } = require('./holds');
const { mayHaveReached } = require('../radio/supervision');

// Longer than Hamlib's own cache (500 ms), so every read the hub makes is
// the radio's.
const DEFAULT_POLL_MS = 1000;
// The station's register is told to its listeners at most this often.
const STATION_EVENT_MS = 250;
const ACTION_LENGTH = 80;

class Hub extends EventEmitter {
  #queue = new RadioQueue();
  // key -> { value, seq, slot }
  #cache = new Map();
  // key -> promise of a read waiting or in progress
  #reading = new Map();
  // Counts writes that have ended: a read from before the last one is stale.
  #writes = 0;
  #lastWriteEnd = 0;
  #clients = new Map();
  #nextId = 1;
  #stationTimer = null;
  #description = null;
  #onTimeout;

  constructor(radio, { poll = DEFAULT_POLL_MS } = {}) {
    super();
    this.radio = radio;
    this.poll = poll;
    this.operator = null;
    this.holds = new PttHolds(
      (on) => this.#queue.run(null, () => radio.setPtt(on), 'transmitter').finally(() => this.#wrote()),
      () => this.#stationChanged(),
      mayHaveReached,
    );
    // The watchdog unkeyed the radio: every hold is gone.
    this.#onTimeout = () => this.holds.dropped();
    radio.on('transmit-timeout', this.#onTimeout);
  }

  // A client of a protocol at an address ("127.0.0.1:40000"); its register entry.
  connect(protocol, address) {
    const client = { id: this.#nextId++, protocol, address, since: Date.now(), action: null, time: null };
    this.#clients.set(client.id, client);
    this.emit('connect', client);
    this.#stationChanged();
    return client;
  }

  // The client is gone: its waiting jobs are dropped and its PTT hold released.
  disconnect(client) {
    if (!this.#clients.delete(client.id)) return Promise.resolve();
    this.#queue.forget(client);
    this.emit('disconnect', client);
    this.#stationChanged();
    return this.holds.holds(client) ? this.holds.release(client).catch(() => {}) : Promise.resolve();
  }

  // What a client did last, for the register.
  note(client, action) {
    client.action = action.length > ACTION_LENGTH ? `${action.slice(0, ACTION_LENGTH - 1)}…` : action;
    client.time = Date.now();
    this.#stationChanged();
  }

  // The register: who is connected, what each did last, who holds PTT.
  station() {
    return [...this.#clients.values()].map((c) => ({
      id: c.id, protocol: c.protocol, address: c.address, since: c.since, action: c.action, time: c.time,
      ptt: this.holds.holds(c),
    }));
  }

  // A read of `key` by call(), answered from the Radio's state by
  // fromState(state) (undefined: not there) or from an earlier read while
  // fresh.
  read(client, key, call, fromState) {
    const now = Date.now();
    const state = this.radio.state;
    if (fromState && state && state.online && now - state.time < this.poll && state.time > this.#lastWriteEnd) {
      const value = fromState(state);
      if (value !== undefined) return Promise.resolve(value);
    }
    const cached = this.#cache.get(key);
    if (cached && cached.seq === this.#writes && cached.slot === this.#slot(now)) return Promise.resolve(cached.value);
    const pending = this.#reading.get(key);
    if (pending) return this.#taken(pending, () => this.read(client, key, call, fromState));
    const reading = this.#queue.run(client, () => {
      const seq = this.#writes;
      return call().then((value) => {
        this.#cache.set(key, { value, seq, slot: this.#slot(Date.now()) });
        return value;
      });
    }, client === this.operator ? 'operator' : 'client').finally(() => this.#reading.delete(key));
    this.#reading.set(key, reading);
    return reading;
  }

  // A write by call(): after it every earlier read is stale.
  write(client, call) {
    const lane = client === this.operator ? 'operator' : 'client';
    return this.#queue.run(client, () => Promise.resolve().then(call).finally(() => this.#wrote()), lane);
  }

  // Any other call on the radio's queue, in the client's turn.
  call(client, fn) {
    return this.#queue.run(client, fn, client === this.operator ? 'operator' : 'client');
  }

  // PTT on: the client holds it; off: its hold is released. The operator's
  // off drops every hold.
  ptt(client, on) {
    if (on) return this.holds.hold(client);
    return client === this.operator ? this.holds.releaseAll() : this.holds.release(client);
  }

  // Hamlib's description of the radio (rigctld's \dump_state and lists),
  // read once.
  describe(client) {
    if (!this.#description) {
      const description = this.call(client, () => served.describe(this.radio));
      this.#description = description;
      description.catch(() => { if (this.#description === description) this.#description = null; });
      return description;
    }
    return this.#taken(this.#description, () => this.describe(client));
  }

  // Every job waits for opened (a promise: the radio being opened); resolves
  // or rejects as it does.
  after(opened) {
    return this.#queue.run(null, () => opened, 'transmitter');
  }

  // Every hold released and the radio unkeyed; the hub lets the radio go.
  async close() {
    this.radio.off('transmit-timeout', this.#onTimeout);
    clearTimeout(this.#stationTimer);
    this.#stationTimer = null;
    await this.holds.releaseAll().catch(() => {});
    this.holds.stop();
  }

  // A request another client made, shared: asked again, in this client's
  // turn, when that client went away before it ran.
  #taken(pending, again) {
    return pending.catch((err) => {
      if (err instanceof OwnerGone) return again();
      throw err;
    });
  }

  #slot(time) {
    return Math.floor(time / this.poll);
  }

  #wrote() {
    this.#writes++;
    this.#lastWriteEnd = Date.now();
  }

  #stationChanged() {
    if (this.#stationTimer || this.listenerCount('station') === 0) return;
    this.#stationTimer = setTimeout(() => {
      this.#stationTimer = null;
      this.emit('station', this.station());
    }, STATION_EVENT_MS);
    this.#stationTimer.unref();
  }
}

module.exports = { Hub, DEFAULT_POLL_MS };
