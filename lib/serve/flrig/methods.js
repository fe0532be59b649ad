'use strict';
// flrig's XML-RPC methods as this server answers them: at least every one
// Hamlib's flrig client (model 4) calls, with flrig's value types
// (frequencies as untyped strings, PTT, split and gains as <i4>, widths as
// a pair of strings). Each resolves with the result (see xmlrpc.js) or
// rejects; ctx is { hub, client, radio } of the request.
const { Movane, served } = require('../../native');
const { reads } = require('../reads');
const { Refused, RIG_EINVAL, RIG_ENAVAIL } = require('../status');
const { Int } = require('./xmlrpc');

// Hamlib's mode names and the names flrig gives them (that Hamlib's flrig
// client maps back to the same mode).
const FLRIG_MODES = {
  USB: 'USB', LSB: 'LSB', CW: 'CW', CWR: 'CW-R', AM: 'AM', FM: 'FM', WFM: 'WFM', RTTY: 'RTTY', RTTYR: 'RTTY-R',
  PKTUSB: 'USB-D', PKTLSB: 'LSB-D', PKTFM: 'FM-D', PKTAM: 'AM-D', FMN: 'FMN', AMN: 'AMN', DSB: 'DSB',
  SAM: 'SAM', SAL: 'SAL', SAH: 'SAH', C4FM: 'C4FM', DSTAR: 'DV', SPEC: 'SPEC',
};
const HAMLIB_MODES = Object.fromEntries(Object.entries(FLRIG_MODES).map(([hamlib, flrig]) => [flrig, hamlib]));

const VFOS = { A: { vfo: 'VFO-A', name: 'VFOA' }, B: { vfo: 'VFO-B', name: 'VFOB' } };
// flrig's A and B of Hamlib's current VFO names.
const LETTER_OF_VFO = { VFOA: 'A', Main: 'A', VFOB: 'B', Sub: 'B' };

// flrig's levels: 0..100 of the module's 0..1.
const GAINS = { power: 'RFPOWER', volume: 'AF', micgain: 'MICGAIN', rfgain: 'RF' };

// flrig's SWR meter (0..100) at each SWR, as Hamlib's flrig client reads
// the meter back.
const SWR_METER = [[1, 0], [1.5, 10.5], [2, 23], [2.5, 35], [3, 48], [10, 100]];
function swrMeter(swr) {
  if (!(swr > 1)) return 0;
  for (let i = 1; i < SWR_METER.length; i++) {
    const [swrHigh, meterHigh] = SWR_METER[i];
    if (swr <= swrHigh) {
      const [swrLow, meterLow] = SWR_METER[i - 1];
      return Math.round(meterLow + ((swr - swrLow) * (meterHigh - meterLow)) / (swrHigh - swrLow));
    }
  }
  return 100;
}

function param(params, i, check) {
  const p = params[i];
  if (!p || !check(p)) throw new Refused(RIG_EINVAL, 'type error');
  return p.value;
}
const number = (params, i = 0) => param(params, i, (p) => p.isNumber);
const text = (params, i = 0) => param(params, i, (p) => typeof p.value === 'string');

async function currentLetter(ctx) {
  return LETTER_OF_VFO[await reads.vfo(ctx.hub, ctx.client)] || 'A';
}

// The module's VFO for flrig's A or B: none when it is the current one, so
// that the radio is never switched to read or set it.
async function target(ctx, letter) {
  return letter === await currentLetter(ctx) ? { vfo: undefined, name: 'currVFO' } : VFOS[letter];
}

async function modeOf(ctx, letter) {
  const { vfo, name } = await target(ctx, letter);
  return reads.mode(ctx.hub, ctx.client, vfo, name);
}

async function setMode(ctx, letter, mode, width) {
  const { name } = await target(ctx, letter);
  return ctx.hub.write(ctx.client, () => served.setMode(ctx.radio, name, mode, width));
}

// The width of VFO A or B as flrig gives a CW width: [width, ""].
async function bandwidth(ctx, letter) {
  const { width } = await modeOf(ctx, letter);
  return [String(width), ''];
}

async function setWidth(ctx, letter, width) {
  const { mode } = await modeOf(ctx, letter);
  return setMode(ctx, letter, mode, width);
}

function hamlibMode(flrigName) {
  const mode = HAMLIB_MODES[flrigName];
  if (!mode) throw new Refused(RIG_EINVAL, `no such mode: ${flrigName}`);
  return mode;
}

const perVfo = (make) => Object.fromEntries(['A', 'B'].flatMap((letter) => Object.entries(make(letter))));

const METHODS = {
  // The version is the flrig whose methods these are: clients choose what
  // to call by it.
  'main.get_version': () => '1.4.7',
  'rig.get_xcvr': (ctx) => {
    const { currentModel } = ctx.radio.getConnectionInfo();
    const entry = Movane.getSupportedRigs().find((r) => r.rigModel === currentModel);
    return entry ? entry.modelName : `model ${currentModel}`;
  },
  'rig.get_info': (ctx) => METHODS['rig.get_xcvr'](ctx),
  'rig.get_pwrmeter_scale': () => new Int(1),
  'rig.get_modes': (ctx) => ctx.radio.getSupportedModes().map((m) => FLRIG_MODES[m]).filter(Boolean),
  'rig.get_AB': (ctx) => currentLetter(ctx),
  'rig.set_AB': async (ctx, params) => {
    const letter = text(params);
    if (!VFOS[letter]) throw new Refused(RIG_EINVAL, 'A or B');
    await ctx.hub.write(ctx.client, () => ctx.radio.setVfo(VFOS[letter].vfo));
    ctx.hub.vfoName = undefined;
    return undefined;
  },
  ...perVfo((letter) => ({
    [`rig.get_vfo${letter}`]: async (ctx) => String(Math.trunc(await reads.frequency(ctx.hub, ctx.client, (await target(ctx, letter)).vfo))),
    [`rig.set_vfo${letter}`]: (ctx, params) => setFrequency(ctx, letter, params),
    [`rig.set_verify_vfo${letter}`]: (ctx, params) => setFrequency(ctx, letter, params),
    [`rig.get_mode${letter}`]: async (ctx) => FLRIG_MODES[(await modeOf(ctx, letter)).mode] || '',
    [`rig.set_mode${letter}`]: async (ctx, params) => {
      await setMode(ctx, letter, hamlibMode(text(params)), -1);
      return new Int(1);
    },
    [`rig.get_bw${letter}`]: (ctx) => bandwidth(ctx, letter),
    [`rig.set_bw${letter}`]: async (ctx, params) => {
      await setWidth(ctx, letter, number(params));
      return undefined;
    },
  })),
  // The older forms, on the current VFO.
  'rig.get_mode': async (ctx) => FLRIG_MODES[(await modeOf(ctx, await currentLetter(ctx))).mode] || '',
  'rig.set_mode': async (ctx, params) => {
    await setMode(ctx, await currentLetter(ctx), hamlibMode(text(params)), -1);
    return new Int(1);
  },
  'rig.get_bw': async (ctx) => bandwidth(ctx, await currentLetter(ctx)),
  'rig.set_bw': async (ctx, params) => {
    await setWidth(ctx, await currentLetter(ctx), number(params));
    return undefined;
  },
  'rig.set_bandwidth': async (ctx, params) => {
    await setWidth(ctx, await currentLetter(ctx), number(params));
    return undefined;
  },
  'rig.set_frequency': async (ctx, params) => {
    await setFrequency(ctx, await currentLetter(ctx), params);
    return new Int(1);
  },
  'rig.get_split': async (ctx) => new Int((await reads.split(ctx.hub, ctx.client, undefined, 'currVFO')).split ? 1 : 0),
  'rig.set_split': async (ctx, params) => {
    const on = number(params) !== 0;
    // flrig transmits on the VFO that is not the current one.
    const tx = (await currentLetter(ctx)) === 'A' ? 'VFO-B' : 'VFO-A';
    await ctx.hub.write(ctx.client, () => ctx.radio.setSplit(on, 'VFO-CURR', tx));
    return undefined;
  },
  'rig.get_ptt': async (ctx) => new Int((await reads.ptt(ctx.hub, ctx.client)) ? 1 : 0),
  'rig.set_ptt': (ctx, params) => setPtt(ctx, params),
  'rig.set_ptt_fast': (ctx, params) => setPtt(ctx, params),
  ...Object.fromEntries(Object.entries(GAINS).flatMap(([name, level]) => [
    [`rig.get_${name}`, async (ctx) => new Int(Math.round((await reads.level(ctx.hub, ctx.client, level)).value * 100))],
    [`rig.set_${name}`, async (ctx, params) => {
      const value = number(params) / 100;
      await ctx.hub.write(ctx.client, () => ctx.radio.setLevel(level, value));
      return undefined;
    }],
  ])),
  // flrig's S-meter runs from 0 to 100, S9 at 54; its dBm put S9 at -73.
  'rig.get_smeter': async (ctx) => String(Math.min(100, Math.max(0, (await reads.level(ctx.hub, ctx.client, 'STRENGTH')).value + 54))),
  'rig.get_DBM': async (ctx) => String((await reads.level(ctx.hub, ctx.client, 'STRENGTH')).value - 73),
  'rig.get_pwrmeter': async (ctx) => String(Math.round((await reads.level(ctx.hub, ctx.client, 'RFPOWER_METER')).value * 100)),
  'rig.get_swrmeter': async (ctx) => String(swrMeter((await reads.level(ctx.hub, ctx.client, 'SWR')).value)),
  // The SWR itself, which Hamlib's client (4.6 and later) asks first.
  'rig.get_SWR': async (ctx) => String((await reads.level(ctx.hub, ctx.client, 'SWR')).value),
  'rig.get_agc': async (ctx) => new Int((await reads.level(ctx.hub, ctx.client, 'AGC')).value),
  'rig.tune': async (ctx) => {
    await ctx.hub.write(ctx.client, () => ctx.radio.vfoOperation('TUNE'));
    return undefined;
  },
  // Raw CAT text would let any client send any command to the radio.
  'rig.cat_string': () => { throw new Refused(RIG_ENAVAIL, 'rig.cat_string is refused: raw CAT text is not sent to the radio'); },
  // flrig ends itself; no client ends the station's server.
  'rig.shutdown': () => { throw new Refused(RIG_ENAVAIL, 'rig.shutdown is refused: a client does not stop movane serve'); },
};

async function setFrequency(ctx, letter, params) {
  const hz = number(params);
  const { vfo } = await target(ctx, letter);
  await ctx.hub.write(ctx.client, () => ctx.radio.setFrequency(hz, vfo));
  return undefined;
}

async function setPtt(ctx, params) {
  await ctx.hub.ptt(ctx.client, number(params) !== 0);
  return undefined;
}

const LISTED = Object.keys(METHODS).sort();
METHODS['system.listMethods'] = () => [...LISTED, 'rig.list_methods', 'system.listMethods'];
METHODS['rig.list_methods'] = METHODS['system.listMethods'];

module.exports = { METHODS, FLRIG_MODES };
