'use strict';
// Radio's options, checked once when it is made; those of polling,
// reconnecting and the network are a Rotator's too.
const { CODES, withCode } = require('../errors');

const DEFAULT_POLL_MS = 250;
const DEFAULT_RECONNECT = { first: 500, max: 10000 };
// The longest wait a Node timer holds: a longer one fires after 1 ms.
const LONGEST_TIMER_MS = 2 ** 31 - 1;

const refuse = (message) => withCode(new TypeError(message), CODES.INVALID_ARGUMENT);

// A number of milliseconds a timer can wait; what names it in the error.
function timerMs(value, what) {
  if (typeof value !== 'number' || !(value > 0) || !Number.isFinite(value)) {
    throw refuse(`${what} must be a positive number of milliseconds`);
  }
  if (value > LONGEST_TIMER_MS) {
    throw withCode(new RangeError(`${what} must be at most ${LONGEST_TIMER_MS} milliseconds`), CODES.OUT_OF_RANGE);
  }
  return value;
}

// { poll, reconnect, network } of any object that follows its device (a
// Radio, a Rotator: `name`) -> { pollSet, poll, reconnect: false | { first,
// max }, movane: the native object's own options (network, which it checks) }
function readFollowOptions(options, name) {
  if (options === null || typeof options !== 'object') throw refuse(`${name} options must be an object`);
  const read = { pollSet: options.poll !== undefined, poll: DEFAULT_POLL_MS, reconnect: { ...DEFAULT_RECONNECT } };
  if (read.pollSet) read.poll = timerMs(options.poll, 'poll');
  if (options.reconnect === false) {
    read.reconnect = false;
  } else if (options.reconnect !== undefined) {
    if (options.reconnect === null || typeof options.reconnect !== 'object') {
      throw refuse('reconnect must be false or { first, max }');
    }
    const { first = DEFAULT_RECONNECT.first, max = Math.max(first, DEFAULT_RECONNECT.max) } = options.reconnect;
    read.reconnect = { first: timerMs(first, 'reconnect.first'), max: timerMs(max, 'reconnect.max') };
    if (read.reconnect.max < read.reconnect.first) throw refuse('reconnect.max must not be less than reconnect.first');
  }
  read.movane = options.network === undefined ? undefined : { network: options.network };
  return read;
}

// { poll, reconnect, maxTransmitMs, network, controls } -> { pollSet, poll, reconnect, maxTransmitMs (0: off),
// movane, controls }
function readOptions(options = {}) {
  const read = { ...readFollowOptions(options, 'Radio'), maxTransmitMs: 0, controls: false };
  if (options.controls !== undefined) {
    if (typeof options.controls !== 'boolean') throw refuse('controls must be true or false');
    read.controls = options.controls;
  }
  if (options.maxTransmitMs !== undefined) read.maxTransmitMs = timerMs(options.maxTransmitMs, 'maxTransmitMs');
  return read;
}

module.exports = { readOptions, readFollowOptions, refuse, LONGEST_TIMER_MS };
