'use strict';
// movane monitor [--poll MS]: one line per change of the radio, and when it
// goes offline and comes back, until interrupted.
const { RADIO_OPTIONS, JSON_OPTION, timerCount } = require('./options');
const { radioTarget, radioFailure, open } = require('./target');
const { formatFrequency, formatWidth, formatStrength } = require('./print');
const { untilSignal } = require('./until-signal');

const POWER = { 0: 'off', 1: 'on', 2: 'standby', 4: 'operate' };
const onOff = (on) => (on ? 'on' : 'off');
// Snapshot key -> [label, format] of a monitor line, in the snapshot's order.
const FIELDS = {
  frequency: ['frequency', formatFrequency],
  mode: ['mode', String],
  passband: ['passband', formatWidth],
  vfo: ['VFO', String],
  ptt: ['PTT', onOff],
  split: ['split', onOff],
  txVfo: ['TX VFO', String],
  txFrequency: ['TX frequency', formatFrequency],
  txMode: ['TX mode', String],
  txPassband: ['TX passband', formatWidth],
  otherFrequency: ['other VFO', formatFrequency],
  otherMode: ['other mode', String],
  otherPassband: ['other passband', formatWidth],
  strength: ['S-meter', formatStrength],
  powerstat: ['power', (p) => POWER[p] || String(p)],
};

function changeText(changed) {
  return Object.entries(changed).filter(([key]) => FIELDS[key])
    .map(([key, value]) => `${FIELDS[key][0]} ${value === null ? '-' : FIELDS[key][1](value)}`).join('  ');
}

const clock = (time) => new Date(time).toISOString().slice(11, 23);

async function run(values) {
  const poll = timerCount(values.poll, '--poll', 'milliseconds');
  const t = radioTarget(values, { poll });
  const { rig } = t;
  const line = (event, time, fields, text) => {
    console.log(values.json ? JSON.stringify({ event, time, ...fields }) : `${clock(time)}  ${text}`);
  };
  rig.on('change', (changed, state) => line('change', state.time, { changed, state }, changeText(changed)));
  rig.on('offline', (err) => line('offline', Date.now(), { error: err.message, code: err.code },
    `offline: ${radioFailure(t, t.where, err).message}`));
  rig.on('online', () => line('online', Date.now(), {}, 'online'));
  try {
    await open(t);
  } catch (err) {
    await rig.destroy().catch(() => {});
    throw err;
  }
  await untilSignal();
  await rig.close().catch(() => {});
  await rig.destroy().catch(() => {});
}

module.exports = {
  usage: `  monitor [--poll MS]    print one line per change of the radio until interrupted
                         (a snapshot every MS milliseconds, default 250)
`,
  options: { ...RADIO_OPTIONS, ...JSON_OPTION, poll: { type: 'string' } },
  run,
};
