'use strict';
// Radio's options, checked once when it is made; those of polling and
// reconnecting are a Rotator's too.
const DEFAULT_POLL_MS = 250;
const DEFAULT_RECONNECT = { first: 500, max: 10000 };

function positive(value, what) {
  if (typeof value !== 'number' || !(value > 0) || !Number.isFinite(value)) {
    throw new TypeError(`${what} must be a positive number of milliseconds`);
  }
  return value;
}

// { poll, reconnect } of any object that follows its device (a Radio, a
// Rotator: `name`) -> { pollSet, poll, reconnect: false | { first, max } }
function readFollowOptions(options, name) {
  if (options === null || typeof options !== 'object') throw new TypeError(`${name} options must be an object`);
  const read = { pollSet: options.poll !== undefined, poll: DEFAULT_POLL_MS, reconnect: { ...DEFAULT_RECONNECT } };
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
  return read;
}

// { poll, reconnect, maxTransmitMs } -> { pollSet, poll, reconnect, maxTransmitMs (0: off) }
function readOptions(options = {}) {
  const read = { ...readFollowOptions(options, 'Radio'), maxTransmitMs: 0 };
  if (options.maxTransmitMs !== undefined) read.maxTransmitMs = positive(options.maxTransmitMs, 'maxTransmitMs');
  return read;
}

module.exports = { readOptions, readFollowOptions, positive };
