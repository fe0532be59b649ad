'use strict';
// Radio: a Movane that follows its radio. It reads the radio's whole state
// as one queued job and emits what changed; its parts poll it while someone
// listens (radio/polling.js), notice it going away and reopen it
// (radio/supervision.js), and unkey a transmitter left on too long
// (radio/watchdog.js), and reports Hamlib's own change callbacks at once
// (radio/hamlib-events.js). Everything runs through the object's own queue,
// so a program's calls wait for at most the one snapshot in progress.
const EventEmitter = require('events');
const { Movane, internals } = require('./native');
const { defineSupervised, defineEmitter } = require('./following');
const { readOptions } = require('./radio/options');
const { Poller } = require('./radio/polling');
const { Supervisor, mayHaveReached } = require('./radio/supervision');
const { TransmitWatchdog } = require('./radio/watchdog');
const { HamlibEvents } = require('./radio/hamlib-events');
const { KeepAlive } = require('./radio/keep-alive');
const { CODES, withCode } = require('./errors');
const { stateOf, changes } = require('./radio/snapshot');

const offline = () => Promise.reject(withCode(new Error('Radio is offline'), CODES.OFFLINE));
// Methods that only read or write the handle's own settings: they need no
// radio and keep working while it is offline.
const HANDLE_SETTINGS = new Set(['setSerialConfig', 'getSerialConfig', 'setPttType', 'getPttType', 'setDcdType', 'getDcdType']);
// Methods that answer at once, without the queue.
const SYNCHRONOUS = new Set(['getConnectionInfo', 'getSupportedModes', 'getSupportedLevels', 'getSupportedFunctions', 'getSupportedSerialConfigs']);
// Methods Radio defines itself.
const OWN = new Set(['constructor', 'open', 'close', 'destroy', 'setPtt']);

const movane = Movane.prototype;

// With the controls option, a snapshot reads the radio's whole state and
// what a control panel shows.
const CONTROLS_FIELDS = ['frequency', 'mode', 'vfo', 'ptt', 'split', 'txFrequency', 'txMode', 'otherFrequency',
  'otherMode', 'strength', 'powerstat', 'afGain', 'rfGain', 'squelch', 'rfPower', 'rit', 'xit', 'powerMeter', 'swr', 'alc'];

class Radio extends Movane {
  #supervisor;
  #poller;
  #watchdog;
  #events = new HamlibEvents();
  #keepAlive = new KeepAlive();
  // The snapshot the next one is compared with (null: report every field).
  #snapshot = null;
  #state = null;
  // The snapshot's fields (undefined: the radio's state).
  #fields;

  constructor(...args) {
    const options = args.length >= 2 && args[args.length - 1] !== null && typeof args[args.length - 1] === 'object'
      ? args.pop() : undefined;
    const read = readOptions(options);
    if (read.movane) super(args[0], args[1], read.movane);
    else super(...args);
    EventEmitter.call(this);
    this.#fields = read.controls ? CONTROLS_FIELDS : undefined;
    this.#supervisor = new Supervisor(read.reconnect, {
      isOpen: () => movane.getConnectionInfo.call(this).isOpen,
      open: () => movane.open.call(this),
      close: () => movane.close.call(this),
      release: () => internals.releaseTransmitter(this),
    }, {
      followed: () => {
        // An unkey the radio is owed goes before anything else.
        this.#watchdog.online();
        // The first snapshot after opening reports every field.
        this.#snapshot = null;
        this.#update();
      },
      offline: (err) => {
        this.#update();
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
    // Hamlib's callbacks come here, not to standard output.
    internals.redirectChanges(this, Radio.#listener(new WeakRef(this)));
  }

  // The listener holds the radio weakly, and is made outside the
  // constructor, whose closures hold it: an abandoned radio is still
  // collected.
  static #listener(radio) {
    return (kind, vfo, value) => {
      const self = radio.deref();
      if (self) self.#heard(kind, vfo, value);
    };
  }

  get state() { return this.#state; }
  get online() { return this.#supervisor.following && !this.#supervisor.offline; }

  getState() {
    if (this.#supervisor.offline) return offline();
    return this.#read();
  }

  // What the radio can do beyond the methods' own lists, as one queued job.
  getCapabilities() {
    if (this.#supervisor.offline) return offline();
    return this.#supervisor.supervise(internals.capabilities(this));
  }

  open() {
    return this.#supervisor.open();
  }

  close() {
    return this.#supervisor.close(() => this.#stop());
  }

  destroy() {
    this.#stop();
    return movane.destroy.call(this);
  }

  setPtt(ptt) {
    if (this.#supervisor.offline) return offline();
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
    defineSupervised(Radio.prototype, movane, (name) => OWN.has(name) || SYNCHRONOUS.has(name), (radio, name, method, args) => {
      if (radio.#supervisor.offline && !HANDLE_SETTINGS.has(name)) return offline();
      return radio.#supervisor.supervise(method.apply(radio, args));
    });
    defineEmitter(Radio.prototype, (radio) => radio.#update());
  }

  // The program stays alive while the radio is followed, unless unref().
  ref() {
    this.#keepAlive.ref();
    return this;
  }

  unref() {
    this.#keepAlive.unref();
    return this;
  }

  // Polling and keeping the program alive, as the radio is now followed.
  #update() {
    this.#poller.update();
    this.#keepAlive.update(this.#supervisor.following && this.listenerCount('change') > 0);
  }

  // Closed or destroyed: no polling, reopening or watchdog.
  #stop() {
    this.#supervisor.stop();
    this.#events.forget();
    this.#watchdog.stop();
    this.#update();
    if (this.#state) this.#state = { ...this.#state, online: false };
  }

  #read() {
    const token = this.#events.asked();
    return this.#supervisor.supervise(internals.snapshot(this, this.#fields), (fields, era) => {
      const state = stateOf(fields);
      state.online = true;
      state.time = Date.now();
      if (era !== this.#supervisor.era) return state;
      return this.#took(this.#events.amend(token, state));
    });
  }

  // A callback of Hamlib's: a change of the last snapshot, at once.
  #heard(kind, vfo, value) {
    if (!this.#supervisor.following || this.#supervisor.offline || !this.#snapshot) return;
    const fields = this.#events.heard(kind, vfo, value, this.#snapshot);
    if (fields) this.#took({ ...this.#snapshot, ...fields, time: Date.now() });
  }

  // The radio's state now: 'change' with what differs from the last one.
  #took(state) {
    const changed = changes(this.#snapshot, state);
    this.#snapshot = state;
    this.#state = state;
    if (changed) this.#emit('change', changed, state);
    if ('ptt' in state) this.#watchdog.transmitting(state.ptt);
    return state;
  }

  // Listeners run outside the promise chains, so that one that throws is
  // an uncaught exception, as with any EventEmitter.
  #emit(event, ...args) {
    process.nextTick(() => this.emit(event, ...args));
  }
}

module.exports = { Radio };
