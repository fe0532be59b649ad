'use strict';
// A snapshot as Radio reports it: the native snapshot resolves with one flat
// array of numbers (a new one each time); the state object is built here, and
// two states are compared field by field over one fixed list.
const { internals } = require('../native');

// The bits of the array's first value: which fields were read.
const READ = {
  frequency: 1 << 0,
  mode: 1 << 1,
  vfo: 1 << 2,
  ptt: 1 << 3,
  split: 1 << 4,
  txFrequency: 1 << 5,
  txMode: 1 << 6,
  otherFrequency: 1 << 7,
  otherMode: 1 << 8,
  strength: 1 << 9,
  powerstat: 1 << 10,
};

// Positions in the array, as the native snapshot writes them.
const AT = {
  read: 0,
  frequency: 1,
  mode: 2,
  passband: 3,
  vfo: 4,
  ptt: 5,
  split: 6,
  txVfo: 7,
  txFrequency: 8,
  txMode: 9,
  txPassband: 10,
  otherFrequency: 11,
  otherMode: 12,
  otherPassband: 13,
  strength: 14,
  powerstat: 15,
};

// Every field a state may have, in the order it has them; online and time
// are the Radio's own and never count as a change.
const FIELDS = ['frequency', 'mode', 'passband', 'vfo', 'ptt', 'split', 'txVfo', 'txFrequency', 'txMode', 'txPassband',
  'otherFrequency', 'otherMode', 'otherPassband', 'strength', 'powerstat'];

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

// The state object of a snapshot's array.
function stateOf(a) {
  const read = a[AT.read];
  const state = {};
  if (read & READ.frequency) state.frequency = a[AT.frequency];
  if (read & READ.mode) {
    state.mode = nameOf(MODE, a[AT.mode]);
    state.passband = a[AT.passband];
  }
  if (read & READ.vfo) state.vfo = nameOf(VFO, a[AT.vfo]);
  if (read & READ.ptt) state.ptt = a[AT.ptt] === 1;
  if (read & READ.split) {
    state.split = a[AT.split] === 1;
    if (state.split) state.txVfo = nameOf(TX_VFO, a[AT.txVfo]);
  }
  if (read & READ.txFrequency) state.txFrequency = a[AT.txFrequency];
  if (read & READ.txMode) {
    state.txMode = nameOf(MODE, a[AT.txMode]);
    state.txPassband = a[AT.txPassband];
  }
  if (read & READ.otherFrequency) state.otherFrequency = a[AT.otherFrequency];
  if (read & READ.otherMode) {
    state.otherMode = nameOf(MODE, a[AT.otherMode]);
    state.otherPassband = a[AT.otherPassband];
  }
  if (read & READ.strength) state.strength = a[AT.strength];
  if (read & READ.powerstat) state.powerstat = a[AT.powerstat];
  return state;
}

// The fields of state `next` that differ from state `previous` (null marks
// one that is gone), or null when none does.
function changes(previous, next) {
  let changed = null;
  for (const key of FIELDS) {
    const value = next[key];
    if (previous && previous[key] === value) continue;
    if (value !== undefined) (changed = changed || {})[key] = value;
    else if (previous && previous[key] !== undefined) (changed = changed || {})[key] = null;
  }
  return changed;
}

module.exports = { stateOf, changes };
