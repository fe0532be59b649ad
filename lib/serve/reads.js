'use strict';
// The reads both protocols make, under the same keys, so that what one
// client read is what another is answered while it is fresh: the hub's
// cache, or the Radio's own state (fromState), answers before the radio.
const { served } = require('../native');

// Hamlib's names of the VFOs the module reports.
const NAME_OF_VFO = { 'VFO-A': 'VFOA', 'VFO-B': 'VFOB', 'VFO-MEM': 'MEM' };

const keyOf = (what, vfo) => `${what}@${vfo || 'current'}`;

// A value of the VFO addressed from the state: the current VFO's, or the
// other VFO's when the state has it. Made once for each VFO, as every
// poll asks for it.
const ofVfo = (current, other) => {
  const made = new Map();
  return (vfo) => {
    let read = made.get(vfo);
    if (!read) {
      read = (s) => {
        if (vfo === undefined || vfo === s.vfo) return current(s);
        return s.vfo === 'VFO-A' || s.vfo === 'VFO-B' ? other(s) : undefined;
      };
      made.set(vfo, read);
    }
    return read;
  };
};
const frequencyOf = ofVfo((s) => s.frequency, (s) => s.otherFrequency);
const modeOf = ofVfo((s) => (s.mode === undefined ? undefined : { mode: s.mode, width: s.passband }),
  (s) => (s.otherMode === undefined ? undefined : { mode: s.otherMode, width: s.otherPassband }));

// vfo: the module's VFO name, undefined for the current one; vfoName:
// Hamlib's name of the same VFO ("currVFO" for the current one).
const reads = {
  frequency: (hub, client, vfo) => hub.read(client, keyOf('frequency', vfo), () => hub.radio.getFrequency(vfo), frequencyOf(vfo)),

  // -> { mode, width }
  mode: (hub, client, vfo, vfoName) => hub.read(client, keyOf('mode', vfo), () => served.getMode(hub.radio, vfoName), modeOf(vfo)),

  // Hamlib's name of the current VFO ("VFOA", "Main"...), kept by the hub:
  // a client of rigctld's VFO form names it as it was told.
  async vfo(hub, client) {
    hub.vfoName = await hub.read(client, 'vfo', () => served.getVfo(hub.radio), (s) => NAME_OF_VFO[s.vfo]);
    return hub.vfoName;
  },

  ptt: (hub, client) => hub.read(client, 'ptt', () => hub.radio.getPtt(), (s) => s.ptt),

  // -> { split (0, 1...), txVfo (Hamlib's name) }; the state has the
  // transmit VFO only while split is on.
  split: (hub, client, vfo, vfoName) => hub.read(client, keyOf('split', vfo), () => served.getSplit(hub.radio, vfoName),
    vfo === undefined ? (s) => (s.split === true && s.txVfo ? { split: 1, txVfo: NAME_OF_VFO[s.txVfo] } : undefined) : undefined),

  // A level by Hamlib's name -> { value, float }.
  level: (hub, client, name, vfo, vfoName = 'currVFO') => hub.read(client, keyOf(`level ${name}`, vfo),
    () => served.getLevel(hub.radio, vfoName, name),
    name === 'STRENGTH' && vfo === undefined ? (s) => (s.strength === undefined ? undefined : { value: s.strength, float: false }) : undefined),
};

module.exports = { reads, keyOf, NAME_OF_VFO };
