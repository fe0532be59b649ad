'use strict';
// A snapshot as Radio reports it: the native snapshot resolves with one flat
// array of numbers (a new one each time); the state object is built here,
// and two snapshots are compared on their arrays, over one fixed list of
// fields.
const { internals } = require('../native');

// Mode and VFO names, asked of the native tables once for each number.
const MODE = 0;
const VFO = 1;
const TX_VFO = 2;
const names = [new Map(), new Map(), new Map()];
function nameOf(kind, value) {
  let name = names[kind].get(value);
  if (name === undefined) names[kind].set(value, (name = internals.snapshotNames(kind, value)));
  return name;
}

const number = (x) => x;
const flag = (x) => x === 1;
const mode = (x) => nameOf(MODE, x);
const vfo = (x) => nameOf(VFO, x);
const txVfo = (x) => nameOf(TX_VFO, x);

// The array's first value says which fields were read (one bit each, a
// field and its passband sharing one); each field's value stands at its
// position, as the native snapshot writes them. In the order a state has
// them.
const READ = 0;
const SPLIT_AT = 6;
const FIELDS = [
  ['frequency', 1 << 0, 1, number],
  ['mode', 1 << 1, 2, mode],
  ['passband', 1 << 1, 3, number],
  ['vfo', 1 << 2, 4, vfo],
  ['ptt', 1 << 3, 5, flag],
  ['split', 1 << 4, SPLIT_AT, flag],
  ['txVfo', 1 << 4, 7, txVfo],
  ['txFrequency', 1 << 5, 8, number],
  ['txMode', 1 << 6, 9, mode],
  ['txPassband', 1 << 6, 10, number],
  ['otherFrequency', 1 << 7, 11, number],
  ['otherMode', 1 << 8, 12, mode],
  ['otherPassband', 1 << 8, 13, number],
  ['strength', 1 << 9, 14, number],
  ['powerstat', 1 << 10, 15, number],
].map(([name, bit, at, value]) => ({ name, bit, at, value }));
const TX_VFO_FIELD = FIELDS.find((f) => f.name === 'txVfo');

// Whether the snapshot has the field: read, and the transmit VFO only while
// split is on.
function has(a, field) {
  return (a[READ] & field.bit) !== 0 && (field !== TX_VFO_FIELD || a[SPLIT_AT] === 1);
}

// The state object of a snapshot's array, written out field by field: one
// shape of object for one radio, no keyed stores.
function stateOf(a) {
  const read = a[READ];
  const state = {};
  if (read & 1 << 0) state.frequency = a[1];
  if (read & 1 << 1) {
    state.mode = mode(a[2]);
    state.passband = a[3];
  }
  if (read & 1 << 2) state.vfo = vfo(a[4]);
  if (read & 1 << 3) state.ptt = a[5] === 1;
  if (read & 1 << 4) {
    state.split = a[SPLIT_AT] === 1;
    if (state.split) state.txVfo = txVfo(a[7]);
  }
  if (read & 1 << 5) state.txFrequency = a[8];
  if (read & 1 << 6) {
    state.txMode = mode(a[9]);
    state.txPassband = a[10];
  }
  if (read & 1 << 7) state.otherFrequency = a[11];
  if (read & 1 << 8) {
    state.otherMode = mode(a[12]);
    state.otherPassband = a[13];
  }
  if (read & 1 << 9) state.strength = a[14];
  if (read & 1 << 10) state.powerstat = a[15];
  return state;
}

// The fields of snapshot `next` that differ from snapshot `previous` (null
// marks one that is gone), or null when none does; previous null reports
// every field.
function changes(previous, next) {
  // Most snapshots change nothing: one pass over the numbers says so.
  if (previous !== null) {
    let i = 0;
    while (i < next.length && previous[i] === next[i]) i++;
    if (i === next.length) return null;
  }
  let changed = null;
  for (const field of FIELDS) {
    const now = has(next, field);
    const before = previous !== null && has(previous, field);
    if (now) {
      if (before && previous[field.at] === next[field.at]) continue;
      const value = field.value(next[field.at]);
      // Two numbers may carry one name (an unknown VFO).
      if (before && field.value(previous[field.at]) === value) continue;
      (changed = changed || {})[field.name] = value;
    } else if (before) {
      (changed = changed || {})[field.name] = null;
    }
  }
  return changed;
}

module.exports = { stateOf, changes };
