'use strict';
// The page's commands, and what the radio offers them. The module's own
// argument checks throw before anything is queued, so a bad request reaches
// no radio; the words it would take silently as "the current VFO", and the
// values only this radio's capabilities bound, are checked here.

// The levels a slider moves (read and set by the model) and the meters shown
// while transmitting (read), with their fields in the radio's state.
const SLIDERS = { AF: 'afGain', RF: 'rfGain', SQL: 'squelch', RFPOWER: 'rfPower' };
const METERS = { RFPOWER_METER: 'powerMeter', SWR: 'swr', ALC: 'alc' };
const VFOS = ['VFO-A', 'VFO-B'];
const NO_CAPABILITIES = {
  receiveRanges: [], levels: { read: [], set: [] }, maxRit: 0, maxXit: 0, vfoOperations: [], targetable: { frequency: false, mode: false },
};

function oneOf(value, words, what) {
  if (!words.includes(value)) throw new TypeError(`${what} must be ${words.join(', ')}`);
  return value;
}

function offset(value, max, what) {
  if (!Number.isInteger(value) || Math.abs(value) > max) throw new TypeError(`${what} must be a whole number of Hz from -${max} to ${max}`);
  return value;
}

// What the page may offer for a radio of these capabilities (those of
// internals.capabilities, or none known).
function offers(radio, capabilities = NO_CAPABILITIES) {
  const { levels, targetable, vfoOperations } = capabilities;
  return {
    modes: radio.getSupportedModes(),
    receiveRanges: capabilities.receiveRanges,
    sliders: Object.entries(SLIDERS).filter(([level]) => levels.read.includes(level) && levels.set.includes(level))
      .map(([level, field]) => ({ level, field })),
    meters: Object.entries(METERS).filter(([level]) => levels.read.includes(level)).map(([level, field]) => ({ level, field })),
    maxRit: capabilities.maxRit,
    maxXit: capabilities.maxXit,
    // A=B and A<->B: the radio's own operation, or else the other VFO's
    // frequency (and mode, where the radio reaches it) set directly.
    vfoCopy: vfoOperations.includes('CPY') ? 'CPY' : targetable.frequency ? 'direct' : null,
    vfoSwap: vfoOperations.includes('XCHG') ? 'XCHG' : targetable.frequency ? 'direct' : null,
    modeTargetable: targetable.mode,
  };
}

// The VFO the radio is on and the other one, as names the module takes.
function vfoPair(state) {
  const current = state && state.vfo;
  if (!VFOS.includes(current)) throw new TypeError('The radio is on no VFO that can be copied or exchanged');
  return [current, current === 'VFO-A' ? 'VFO-B' : 'VFO-A'];
}

// A=B (copy) or A<->B (swap) where the radio has no operation for it.
function directVfo(radio, what, state, modeTargetable) {
  const [current, other] = vfoPair(state);
  const here = { freq: state.frequency, mode: state.mode };
  const there = { freq: state.otherFrequency, mode: state.otherMode };
  if (here.freq === undefined || (what === 'swap' && there.freq === undefined)) throw new TypeError('The radio has not reported both VFOs yet');
  // The mode goes with its normal width.
  const put = (v, vfo) => radio.setFrequency(v.freq, vfo).then(() => (modeTargetable && v.mode ? radio.setMode(v.mode, vfo) : 0));
  return (what === 'swap' ? put(there, current) : Promise.resolve(0)).then(() => put(here, other));
}

// name -> (radio, body, context) => a promise of the status; context holds
// offers (what the page may offer) and state (the radio's last state).
const COMMANDS = {
  frequency: (radio, body) => radio.setFrequency(body.frequency),
  mode: (radio, body) => {
    const passband = oneOf(body.passband === undefined ? 'normal' : body.passband, ['normal', 'narrow', 'wide'], 'passband');
    return passband === 'normal' ? radio.setMode(body.mode) : radio.setMode(body.mode, passband);
  },
  vfo: (radio, body) => radio.setVfo(body.vfo),
  split: (radio, body) => (body.txVfo === undefined ? radio.setSplit(body.enabled)
    : radio.setSplit(body.enabled, 'VFO-CURR', oneOf(body.txVfo, VFOS, 'txVfo'))),
  level: (radio, body, { offers: o }) => {
    oneOf(body.level, o.sliders.map((slider) => slider.level), 'level');
    if (typeof body.value !== 'number' || !(body.value >= 0 && body.value <= 1)) throw new TypeError('value must be a number from 0 to 1');
    return radio.setLevel(body.level, body.value);
  },
  rit: (radio, body, { offers: o }) => {
    if (!o.maxRit) throw new TypeError('This radio has no RIT');
    return radio.setRit(offset(body.offset, o.maxRit, 'offset'));
  },
  xit: (radio, body, { offers: o }) => {
    if (!o.maxXit) throw new TypeError('This radio has no XIT');
    return radio.setXit(offset(body.offset, o.maxXit, 'offset'));
  },
  // { operation: 'copy' } is A=B, { operation: 'swap' } A<->B.
  vfos: (radio, body, { offers: o, state }) => {
    const what = oneOf(body.operation, ['copy', 'swap'], 'operation');
    const how = what === 'copy' ? o.vfoCopy : o.vfoSwap;
    if (how === null) throw new TypeError(`This radio cannot ${what} its VFOs`);
    return how === 'direct' ? directVfo(radio, what, state, o.modeTargetable) : radio.vfoOperation(how);
  },
};

module.exports = { COMMANDS, SLIDERS, METERS, offers };
