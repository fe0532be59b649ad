'use strict';
// Rotator: an antenna rotator that the program follows. The native object
// underneath has the rotator's methods on its own thread and queue; this
// class reads its position (and, where the model reports it, its status)
// as one queued job, emits what changed while someone listens, tells when a
// position set has been reached, and notices the rotator going away and
// reopens it, with Radio's polling and supervision (lib/radio/). Whatever
// set it turning is stopped when the program ends (the native exit guard).
const EventEmitter = require('events');
const { Rotator: NativeRotator, rotatorInternals: internals } = require('./native');
const { changes, defineSupervised, defineEmitter } = require('./following');
const { readFollowOptions, refuse } = require('./radio/options');
const { Poller } = require('./radio/polling');
const { Supervisor } = require('./radio/supervision');
const { KeepAlive } = require('./radio/keep-alive');
const { CODES, withCode } = require('./errors');

const offline = () => Promise.reject(withCode(new Error('Rotator is offline'), CODES.OFFLINE));
const DEFAULT_RESOLUTION = 1;
// Methods that only read or write the handle's own settings.
const HANDLE_SETTINGS = new Set(['setConfig', 'getConfig']);
// Methods that answer at once, without the queue.
const SYNCHRONOUS = new Set(['getConnectionInfo', 'getCapabilities']);
// Methods Rotator defines itself.
const OWN = new Set(['constructor', 'open', 'close', 'destroy', 'setPosition']);
// Methods after which a position set is no longer being turned to.
const TARGET_ENDS = new Set(['stop', 'park', 'move', 'reset']);

const native = NativeRotator.prototype;

// { poll, reconnect, network, resolution } -> Radio's reading of the
// first three, and the resolution in degrees.
function readOptions(options = {}) {
  const read = readFollowOptions(options, 'Rotator');
  read.resolution = DEFAULT_RESOLUTION;
  if (options.resolution !== undefined) {
    const { resolution } = options;
    if (typeof resolution !== 'number' || !(resolution > 0) || !(resolution < 360)) {
      throw refuse('resolution must be a number of degrees above 0 and below 360');
    }
    read.resolution = resolution;
  }
  return read;
}

// How far apart two azimuths point, in degrees: a backend may report -10
// as 350.
function azimuthApart(a, b) {
  const d = Math.abs(a - b) % 360;
  return Math.min(d, 360 - d);
}

class Rotator extends NativeRotator {
  #supervisor;
  #poller;
  #keepAlive = new KeepAlive();
  #resolution;
  // The snapshot the next one is compared with (null: report every field).
  #snapshot = null;
  #state = null;
  // The position set last and not yet reached, or null.
  #target = null;

  constructor(...args) {
    const options = args.length >= 2 && args[args.length - 1] !== null && typeof args[args.length - 1] === 'object'
      ? args.pop() : undefined;
    const read = readOptions(options);
    if (read.movane) super(args[0], args[1], read.movane);
    else super(...args);
    EventEmitter.call(this);
    this.#resolution = read.resolution;
    this.#supervisor = new Supervisor(read.reconnect, {
      isOpen: () => native.getConnectionInfo.call(this).isOpen,
      open: () => native.open.call(this),
      close: () => native.close.call(this),
    }, {
      followed: () => {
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
        if (!this.#poller.reading) this.#read().catch(() => {});
      },
    });
    this.#poller = new Poller(read.poll, {
      wanted: () => this.#supervisor.following && !this.#supervisor.offline && (read.pollSet || this.#listened()),
      idle: () => internals.queueLength(this) === 0,
      read: () => this.#read(),
    });
  }

  get state() { return this.#state; }
  get online() { return this.#supervisor.following && !this.#supervisor.offline; }
  // The position set last and not yet reached ({ azimuth, elevation }), or null.
  get target() { return this.#target && { ...this.#target }; }

  getState() {
    if (this.#supervisor.offline) return offline();
    return this.#read();
  }

  open() {
    return this.#supervisor.open();
  }

  close() {
    return this.#supervisor.close(() => this.#stop());
  }

  destroy() {
    this.#stop();
    return native.destroy.call(this);
  }

  setPosition(azimuth, elevation) {
    if (this.#supervisor.offline) return offline();
    const pending = native.setPosition.call(this, azimuth, elevation);
    const target = { azimuth, elevation: elevation === undefined ? 0 : elevation };
    return this.#supervisor.supervise(pending).then((status) => {
      this.#target = target;
      this.#update();
      return status;
    });
  }

  // Every other method of the queue: rejected at once while offline, and
  // watched for the failures that mean the rotator is gone.
  static {
    defineSupervised(Rotator.prototype, native, (name) => OWN.has(name) || SYNCHRONOUS.has(name), (rotator, name, method, args) => {
      if (rotator.#supervisor.offline && !HANDLE_SETTINGS.has(name)) return offline();
      const pending = method.apply(rotator, args);
      if (TARGET_ENDS.has(name)) {
        rotator.#target = null;
        rotator.#update();
      }
      return rotator.#supervisor.supervise(pending);
    });
    defineEmitter(Rotator.prototype, (rotator) => rotator.#update());
  }

  // The program stays alive while the rotator is followed, unless unref().
  ref() {
    this.#keepAlive.ref();
    return this;
  }

  unref() {
    this.#keepAlive.unref();
    return this;
  }

  // Someone listens: for changes, or for the arrival at a position set.
  #listened() {
    return this.listenerCount('change') > 0 || (this.#target !== null && this.listenerCount('arrived') > 0);
  }

  // Polling and keeping the program alive, as the rotator is now followed.
  #update() {
    this.#poller.update();
    this.#keepAlive.update(this.#supervisor.following && this.#listened());
  }

  // Closed or destroyed: no polling, reopening or target.
  #stop() {
    this.#supervisor.stop();
    this.#target = null;
    this.#update();
    if (this.#state) this.#state = { ...this.#state, online: false };
  }

  #read() {
    return this.#supervisor.supervise(internals.snapshot(this), (state, era) => {
      state.online = true;
      state.time = Date.now();
      if (era !== this.#supervisor.era) return state;
      const changed = changes(this.#snapshot, state);
      this.#snapshot = state;
      this.#state = state;
      if (changed) this.#emit('change', changed, state);
      this.#arrival(state);
      return state;
    });
  }

  // The target is reached when both axes are within the resolution of it
  // and the rotator, where it says so, has stopped moving.
  #arrival(state) {
    const target = this.#target;
    if (!target || state.azimuth === undefined) return;
    const moving = Array.isArray(state.status) && state.status.includes('MOVING');
    if (moving || azimuthApart(state.azimuth, target.azimuth) > this.#resolution
      || Math.abs(state.elevation - target.elevation) > this.#resolution) return;
    this.#target = null;
    this.#update();
    this.#emit('arrived', { azimuth: state.azimuth, elevation: state.elevation }, target);
  }

  // Listeners run outside the promise chains, so that one that throws is
  // an uncaught exception, as with any EventEmitter.
  #emit(event, ...args) {
    process.nextTick(() => this.emit(event, ...args));
  }
}

module.exports = { Rotator };
