'use strict';
// Radio: a Movane that follows its radio. It reads the radio's whole state
// as one queued job, polls it while someone listens and emits what changed,
// notices the radio going away and reopens it, and unkeys a transmitter left
// on too long. Everything runs through the object's own queue, so a
// program's calls wait for at most the one snapshot in progress.
const EventEmitter = require('events');

const OFFLINE_MESSAGE = 'Radio is offline';
const DEFAULT_POLL_MS = 250;
const DEFAULT_RECONNECT = { first: 500, max: 10000 };
// Hamlib's texts for a line or daemon connection that is gone (getVfo words
// its own), and for a radio that did not answer.
const LOST = new Set(['IO error', 'I/O error during VFO query']);
const TIMED_OUT = new Set(['Communication timed out', 'Timeout during VFO query']);
const TIMEOUTS_BEFORE_OFFLINE = 3;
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

function positive(value, what) {
  if (typeof value !== 'number' || !(value > 0) || !Number.isFinite(value)) {
    throw new TypeError(`${what} must be a positive number of milliseconds`);
  }
  return value;
}

function readOptions(options = {}) {
  if (options === null || typeof options !== 'object') throw new TypeError('Radio options must be an object');
  const read = { pollSet: options.poll !== undefined, poll: DEFAULT_POLL_MS, reconnect: { ...DEFAULT_RECONNECT }, maxTransmitMs: 0 };
  if (read.pollSet) read.poll = positive(options.poll, 'poll');
  if (options.reconnect === false) {
    read.reconnect = false;
  } else if (options.reconnect !== undefined) {
    if (options.reconnect === null || typeof options.reconnect !== 'object') {
      throw new TypeError('reconnect must be false or { first, max }');
    }
    const { first = DEFAULT_RECONNECT.first, max = Math.max(first, DEFAULT_RECONNECT.max) } = options.reconnect;
    read.reconnect = { first: positive(first, 'reconnect.first'), max: positive(max, 'reconnect.max') };
    if (read.reconnect.max < read.reconnect.first) throw new TypeError('reconnect.max must not be less than reconnect.first');
  }
  if (options.maxTransmitMs !== undefined) read.maxTransmitMs = positive(options.maxTransmitMs, 'maxTransmitMs');
  return read;
}

// The fields of state `next` that differ from state `previous` (null marks
// one that is gone), or null when none does.
function changes(previous, next) {
  let changed = null;
  for (const key in next) {
    if (key === 'online' || key === 'time' || (previous && previous[key] === next[key])) continue;
    (changed = changed || {})[key] = next[key];
  }
  if (previous) {
    for (const key in previous) if (!(key in next)) (changed = changed || {})[key] = null;
  }
  return changed;
}

function defineRadio({ Movane, internals }) {
  const movane = Movane.prototype;

  class Radio extends Movane {
    #options;
    // Open through this object (open() succeeded, no close() or destroy() since).
    #following = false;
    #offline = false;
    // Bumped by open, close and destroy: results of an earlier era are not reported.
    #era = 0;
    #timeouts = 0;
    #backoff = 0;
    #reopenTimer = null;
    #reopening = null;
    #polling = false;
    #snapshot = null;
    #state = null;
    #transmitTimer = null;
    #unkeyWhenOnline = false;

    constructor(...args) {
      const options = args.length >= 2 && args[args.length - 1] !== null && typeof args[args.length - 1] === 'object'
        ? args.pop() : undefined;
      const read = readOptions(options);
      super(...args);
      EventEmitter.call(this);
      this.#options = read;
    }

    get state() { return this.#state; }
    get online() { return this.#following && !this.#offline; }

    getState() {
      if (this.#offline) return Promise.reject(new Error(OFFLINE_MESSAGE));
      return this.#read();
    }

    open() {
      if (this.#following && this.#offline) return this.#reopen();
      return movane.open.call(this).then((status) => {
        if (!this.#following) this.#follow();
        return status;
      });
    }

    close() {
      if (!this.#following) return movane.close.call(this);
      const reopening = this.#reopening;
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
      if (this.#offline) return Promise.reject(new Error(OFFLINE_MESSAGE));
      return this.#supervise(movane.setPtt.call(this, ptt)).then((status) => {
        this.#transmitting(ptt === true);
        return status;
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
              if (this.#offline && !settingsOnly) return Promise.reject(new Error(OFFLINE_MESSAGE));
              return this.#supervise(method.apply(this, args));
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
              this.#updatePolling();
              return result;
            },
          }[key];
        }
        Object.defineProperty(Radio.prototype, key, descriptor);
      }
    }

    #follow() {
      this.#following = true;
      this.#offline = false;
      this.#era++;
      this.#timeouts = 0;
      this.#backoff = this.#options.reconnect ? this.#options.reconnect.first : 0;
      // The first snapshot after opening reports every field.
      this.#snapshot = null;
      this.#updatePolling();
    }

    #stop() {
      this.#following = false;
      this.#offline = false;
      this.#era++;
      clearTimeout(this.#reopenTimer);
      clearTimeout(this.#transmitTimer);
      this.#reopenTimer = this.#transmitTimer = null;
      this.#updatePolling();
      this.#reopening = null;
      this.#unkeyWhenOnline = false;
      if (this.#state) this.#state = { ...this.#state, online: false };
    }

    // Passes the call's promise on (its value through use), noting what its
    // outcome says of the radio.
    #supervise(promise, use = (value) => value) {
      const era = this.#era;
      return promise.then((value) => {
        if (era === this.#era) this.#timeouts = 0;
        return use(value, era);
      }, (err) => {
        if (era === this.#era) this.#failed(err);
        throw err;
      });
    }

    #failed(err) {
      if (!this.#following || this.#offline) return;
      const message = err && err.message;
      if (TIMED_OUT.has(message)) {
        if (++this.#timeouts < TIMEOUTS_BEFORE_OFFLINE) return;
      } else if (!LOST.has(message)) {
        this.#timeouts = 0;
        return;
      }
      this.#goOffline(err);
    }

    #goOffline(err) {
      this.#offline = true;
      this.#era++;
      this.#updatePolling();
      if (this.#state) this.#state = { ...this.#state, online: false };
      this.#emit('offline', err);
      // The lost connection is closed now; reopening waits its delay.
      if (movane.getConnectionInfo.call(this).isOpen) movane.close.call(this).catch(() => {});
      this.#scheduleReopen();
    }

    #scheduleReopen() {
      if (!this.#options.reconnect || !this.#offline) return;
      const delay = this.#backoff;
      this.#backoff = Math.min(this.#backoff * 2, this.#options.reconnect.max);
      this.#reopenTimer = setTimeout(() => { this.#reopen().catch(() => {}); }, delay);
      this.#reopenTimer.unref();
    }

    // One attempt to open the radio again; resolves 0 once it is back.
    #reopen() {
      clearTimeout(this.#reopenTimer);
      this.#reopenTimer = null;
      if (this.#reopening) return this.#reopening;
      const era = this.#era;
      const attempt = (async () => {
        if (movane.getConnectionInfo.call(this).isOpen) await movane.close.call(this).catch(() => {});
        return movane.open.call(this);
      })();
      this.#reopening = attempt.then((status) => {
        if (era !== this.#era) return status;
        this.#reopening = null;
        this.#follow();
        this.#emit('online');
        // A full 'change' at once, also when the polling has not just read one.
        if (!this.#polling) this.#read().catch(() => {});
        if (this.#unkeyWhenOnline) this.#unkey();
        return status;
      }, (err) => {
        if (era === this.#era) {
          this.#reopening = null;
          this.#scheduleReopen();
        }
        throw err;
      });
      return this.#reopening;
    }

    #shouldPoll() {
      return this.#following && !this.#offline && (this.#options.pollSet || this.listenerCount('change') > 0);
    }

    // Radios polled at the same interval share one timer, so that their
    // snapshots start together and end together: the process wakes once
    // for all of them, not once for each.
    static #clocks = new Map(); // interval -> { timer, radios }

    #updatePolling() {
      const interval = this.#options.poll;
      let clock = Radio.#clocks.get(interval);
      if (!this.#shouldPoll()) {
        if (clock && clock.radios.delete(this) && clock.radios.size === 0) {
          clearInterval(clock.timer);
          Radio.#clocks.delete(interval);
        }
        return;
      }
      if (clock && clock.radios.has(this)) return;
      if (!clock) {
        const radios = new Set();
        const timer = setInterval(() => { for (const radio of radios) radio.#tick(); }, interval);
        timer.unref();
        clock = { timer, radios };
        Radio.#clocks.set(interval, clock);
      }
      clock.radios.add(this);
      // The first snapshot at once, not at the next tick.
      this.#tick();
    }

    // A snapshot is queued only behind nothing: a program's call then waits
    // for at most the one in progress.
    #tick() {
      if (this.#polling || !this.#shouldPoll() || internals.queueLength(this) > 0) return;
      this.#polling = true;
      this.#read().catch(() => {}).then(() => { this.#polling = false; });
    }

    #read() {
      return this.#supervise(internals.snapshot(this), (state, era) => {
        state.online = true;
        state.time = Date.now();
        if (era !== this.#era) return state;
        const changed = changes(this.#snapshot, state);
        this.#snapshot = state;
        this.#state = state;
        if (changed) this.#emit('change', changed, state);
        if ('ptt' in state) this.#transmitting(state.ptt);
        return state;
      });
    }

    // The watchdog: armed when PTT is first seen on, disarmed when off.
    #transmitting(on) {
      if (!this.#options.maxTransmitMs || !this.#following) return;
      if (!on) {
        clearTimeout(this.#transmitTimer);
        this.#transmitTimer = null;
      } else if (!this.#transmitTimer) {
        this.#transmitTimer = setTimeout(() => this.#unkey(), this.#options.maxTransmitMs);
      }
    }

    #unkey() {
      if (this.#offline) {
        this.#unkeyWhenOnline = true;
        return;
      }
      this.#unkeyWhenOnline = false;
      const era = this.#era;
      this.#supervise(movane.setPtt.call(this, false)).then(() => {
        if (era !== this.#era) return;
        clearTimeout(this.#transmitTimer);
        this.#transmitTimer = null;
        this.#emit('transmit-timeout');
      }, () => {
        // Still keyed: try again shortly.
        if (era === this.#era && !this.#offline) this.#transmitTimer = setTimeout(() => this.#unkey(), 1000);
      });
    }

    // Listeners run outside the promise chains, so that one that throws is
    // an uncaught exception, as with any EventEmitter.
    #emit(event, ...args) {
      process.nextTick(() => this.emit(event, ...args));
    }
  }

  return Radio;
}

module.exports = { defineRadio };
