'use strict';
// Radio: a Movane that follows its radio. It reads the radio's whole state
// as one queued job and emits what changed; its parts poll it while someone
// listens (radio/polling.js), notice it going away and reopen it
// (radio/supervision.js), and unkey a transmitter left on too long
// (radio/watchdog.js). Everything runs through the object's own queue, so a
// program's calls wait for at most the one snapshot in progress.
const EventEmitter = require('events');
const { Movane, internals } = require('./native');
const { readOptions } = require('./radio/options');
const { Poller } = require('./radio/polling');
const { Supervisor, mayHaveReached } = require('./radio/supervision');
const { TransmitWatchdog } = require('./radio/watchdog');
const { stateOf, changes } = require('./radio/snapshot');

const OFFLINE_MESSAGE = 'Radio is offline';
// Methods that only read or write the handle's own settings: they need no
// radio and keep working while it is offline.
const HANDLE_SETTINGS = new Set(['setSerialConfig', 'getSerialConfig', 'setPttType', 'getPttType', 'setDcdType', 'getDcdType']);
// Methods that answer at once, without the queue.
const SYNCHRONOUS = new Set(['getConnectionInfo', 'getSupportedModes', 'getSupportedLevels', 'getSupportedFunctions', 'getSupportedSerialConfigs']);
// EventEmitter's methods that add or remove listeners (events.on and once
// remove theirs through removeListener).
const LISTENER_CHANGES = new Set(['on', 'addListener', 'prependListener', 'once', 'prependOnceListener', 'off', 'removeListener', 'removeAllListeners']);
// Methods Radio defines itself.
const OWN = new Set(['constructor', 'open', 'close', 'destroy', 'setPtt']);

const movane = Movane.prototype;

class Radio extends Movane {
  #supervisor;
  #poller;
  #watchdog;
  // The snapshot (its array) the next one is compared with (null: report
  // every field).
  #snapshot = null;
  #state = null;

  constructor(...args) {
    const options = args.length >= 2 && args[args.length - 1] !== null && typeof args[args.length - 1] === 'object'
      ? args.pop() : undefined;
    const read = readOptions(options);
    super(...args);
    EventEmitter.call(this);
    this.#supervisor = new Supervisor(read.reconnect, {
      isOpen: () => movane.getConnectionInfo.call(this).isOpen,
      open: () => movane.open.call(this),
      close: () => movane.close.call(this),
    }, {
      followed: () => {
        // An unkey the radio is owed goes before anything else.
        this.#watchdog.online();
        // The first snapshot after opening reports every field.
        this.#snapshot = null;
        this.#poller.update();
      },
      offline: (err) => {
        this.#poller.update();
        if (this.#state) this.#state = { ...this.#state, online: false };
        this.#emit('offline', err);
      },
      online: () => {
        this.#emit('online');
        // A full 'change' at once, also when the polling has not just read one.
        if (!this.#poller.reading) this.#read().catch(() => {});
      },
    });
    this.#poller = new Poller(read.poll, {
      wanted: () => this.#supervisor.following && !this.#supervisor.offline
        && (read.pollSet || this.listenerCount('change') > 0),
      idle: () => internals.queueLength(this) === 0,
      read: () => this.#read(),
    });
    this.#watchdog = new TransmitWatchdog(read.maxTransmitMs, this.#supervisor, {
      unkey: () => movane.setPtt.call(this, false),
      readPtt: () => internals.readPtt(this),
    }, {
      unkeyed: (timedOut) => {
        // The last snapshot may have seen it keyed: the state catches up
        // before the event.
        const read = this.#state && this.#state.ptt ? this.#read().catch(() => {}) : Promise.resolve();
        if (timedOut) read.then(() => this.#emit('transmit-timeout'));
      },
      unkeyFailed: (err, attempt) => this.#emit('unkey-failed', err, attempt),
    });
  }

  get state() { return this.#state; }
  get online() { return this.#supervisor.following && !this.#supervisor.offline; }

  getState() {
    if (this.#supervisor.offline) return Promise.reject(new Error(OFFLINE_MESSAGE));
    return this.#read();
  }

  open() {
    const supervisor = this.#supervisor;
    if (supervisor.following && supervisor.offline) return supervisor.reopen();
    return movane.open.call(this).then((status) => {
      if (!supervisor.following) supervisor.follow();
      return status;
    });
  }

  close() {
    if (!this.#supervisor.following) return movane.close.call(this);
    const { reopening } = this.#supervisor;
    this.#stop();
    if (!reopening && movane.getConnectionInfo.call(this).isOpen) return movane.close.call(this);
    // Offline: the connection is already given up (or being reopened).
    return Promise.resolve(reopening && reopening.catch(() => {})).then(() => (
      movane.getConnectionInfo.call(this).isOpen ? movane.close.call(this) : 0));
  }

  destroy() {
    this.#stop();
    return movane.destroy.call(this);
  }

  setPtt(ptt) {
    if (this.#supervisor.offline) return Promise.reject(new Error(OFFLINE_MESSAGE));
    const call = movane.setPtt.call(this, ptt);
    const settled = this.#watchdog.requested(ptt === true);
    return this.#supervisor.supervise(call).then((status) => {
      settled(true);
      return status;
    }, (err) => {
      settled(mayHaveReached(err));
      throw err;
    });
  }

  // Every other method of the queue: rejected at once while offline, and
  // watched for the failures that mean the radio is gone.
  static {
    for (const name of Object.getOwnPropertyNames(movane)) {
      if (OWN.has(name) || SYNCHRONOUS.has(name)) continue;
      const method = movane[name];
      const settingsOnly = HANDLE_SETTINGS.has(name);
      Object.defineProperty(Radio.prototype, name, {
        value: {
          [name](...args) {
            if (this.#supervisor.offline && !settingsOnly) return Promise.reject(new Error(OFFLINE_MESSAGE));
            return this.#supervisor.supervise(method.apply(this, args));
          },
        }[name],
        writable: true,
        configurable: true,
      });
    }
    // An EventEmitter as well: its methods on the prototype (the class
    // itself extends Movane). Adding and removing listeners of 'change'
    // starts and stops the polling.
    for (const key of Reflect.ownKeys(EventEmitter.prototype)) {
      if (key === 'constructor') continue;
      const descriptor = Object.getOwnPropertyDescriptor(EventEmitter.prototype, key);
      if (LISTENER_CHANGES.has(key)) {
        const method = descriptor.value;
        descriptor.value = {
          [key](...args) {
            const result = method.apply(this, args);
            this.#poller.update();
            return result;
          },
        }[key];
      }
      Object.defineProperty(Radio.prototype, key, descriptor);
    }
  }

  // Closed or destroyed: no polling, reopening or watchdog.
  #stop() {
    this.#supervisor.stop();
    this.#watchdog.stop();
    this.#poller.update();
    if (this.#state) this.#state = { ...this.#state, online: false };
  }

  #read() {
    return this.#supervisor.supervise(internals.snapshot(this), (fields, era) => {
      const state = stateOf(fields);
      state.online = true;
      state.time = Date.now();
      if (era !== this.#supervisor.era) return state;
      const changed = changes(this.#snapshot, fields);
      this.#snapshot = fields;
      this.#state = state;
      if (changed) this.#emit('change', changed, state);
      if ('ptt' in state) this.#watchdog.transmitting(state.ptt);
      return state;
    });
  }

  // Listeners run outside the promise chains, so that one that throws is
  // an uncaught exception, as with any EventEmitter.
  #emit(event, ...args) {
    process.nextTick(() => this.emit(event, ...args));
  }
}

module.exports = { Radio };
