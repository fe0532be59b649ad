'use strict';
// A snapshot as Radio reports it: the native snapshot resolves with one flat
// array of numbers (a new one each time); the state object is built here,
// and two states are compared over one fixed list of fields.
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

const mode = (x) => nameOf(MODE, x);
const vfo = (x) => nameOf(VFO, x);
const txVfo = (x) => nameOf(TX_VFO, x);

// The array's first value says which fields were read (one bit each, a
// field and its passband sharing one); each field's value stands at its
// position, as the native snapshot writes them.
const READ = 0;
const SPLIT_AT = 6;
// The bits of the control settings and transmit meters.
const CONTROLS = 0x1ff << 12;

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
    // Set while split is on, or when the transmit VFO was asked for by name.
    if (read & 1 << 11) state.txVfo = txVfo(a[7]);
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
  // What a control panel shows, read only when named.
  if (read & CONTROLS) {
    if (read & 1 << 12) state.afGain = a[16];
    if (read & 1 << 13) state.rfGain = a[17];
    if (read & 1 << 14) state.squelch = a[18];
    if (read & 1 << 15) state.rfPower = a[19];
    if (read & 1 << 16) state.rit = a[20];
    if (read & 1 << 17) state.xit = a[21];
    if (read & 1 << 18) state.powerMeter = a[22];
    if (read & 1 << 19) state.swr = a[23];
    if (read & 1 << 20) state.alc = a[24];
  }
  return state;
}

const NONE = Object.freeze({});

// One changed field noted (null: it is gone).
function note(changed, key, value) {
  (changed = changed || {})[key] = value === undefined ? null : value;
  return changed;
}

// The fields of state `next` that differ from state `previous` (null marks
// one that is gone), or null when none does; previous null reports every
// field. Written out over the fixed list of fields, each compared by its
// own name: no walk over the objects' keys.
function changes(previous, next) {
  const p = previous || NONE;
  let c = null;
  if (p.frequency !== next.frequency) c = note(c, 'frequency', next.frequency);
  if (p.mode !== next.mode) c = note(c, 'mode', next.mode);
  if (p.passband !== next.passband) c = note(c, 'passband', next.passband);
  if (p.vfo !== next.vfo) c = note(c, 'vfo', next.vfo);
  if (p.ptt !== next.ptt) c = note(c, 'ptt', next.ptt);
  if (p.split !== next.split) c = note(c, 'split', next.split);
  if (p.txVfo !== next.txVfo) c = note(c, 'txVfo', next.txVfo);
  if (p.txFrequency !== next.txFrequency) c = note(c, 'txFrequency', next.txFrequency);
  if (p.txMode !== next.txMode) c = note(c, 'txMode', next.txMode);
  if (p.txPassband !== next.txPassband) c = note(c, 'txPassband', next.txPassband);
  if (p.otherFrequency !== next.otherFrequency) c = note(c, 'otherFrequency', next.otherFrequency);
  if (p.otherMode !== next.otherMode) c = note(c, 'otherMode', next.otherMode);
  if (p.otherPassband !== next.otherPassband) c = note(c, 'otherPassband', next.otherPassband);
  if (p.strength !== next.strength) c = note(c, 'strength', next.strength);
  if (p.powerstat !== next.powerstat) c = note(c, 'powerstat', next.powerstat);
  if (p.afGain !== next.afGain) c = note(c, 'afGain', next.afGain);
  if (p.rfGain !== next.rfGain) c = note(c, 'rfGain', next.rfGain);
  if (p.squelch !== next.squelch) c = note(c, 'squelch', next.squelch);
  if (p.rfPower !== next.rfPower) c = note(c, 'rfPower', next.rfPower);
  if (p.rit !== next.rit) c = note(c, 'rit', next.rit);
  if (p.xit !== next.xit) c = note(c, 'xit', next.xit);
  if (p.powerMeter !== next.powerMeter) c = note(c, 'powerMeter', next.powerMeter);
  if (p.swr !== next.swr) c = note(c, 'swr', next.swr);
  if (p.alc !== next.alc) c = note(c, 'alc', next.alc);
  return c;
}

module.exports = { stateOf, changes };
