'use strict';
// movane monitor [--poll MS] [--fields F,...] [--utc]: one line per change
// of the fields followed, and when the radio goes offline and comes back,
// until interrupted.
const { UsageError, RADIO_OPTIONS, JSON_OPTION, timerCount, oneOf } = require('./options');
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
const NAMES = Object.keys(FIELDS);

// --fields F,... -> the set of snapshot keys followed (all when absent).
function parseFields(text) {
  if (text === undefined) return new Set(NAMES);
  const names = text.split(',').map((name) => name.trim()).filter(Boolean);
  if (names.length === 0) throw new UsageError(`--fields needs at least one of ${NAMES.join(', ')}`);
  return new Set(names.map((name) => oneOf(name, '--fields', NAMES)));
}

// The keys of an object that are followed (and, for a state, its own marks).
function only(object, fields, keep = []) {
  return Object.fromEntries(Object.entries(object).filter(([key]) => fields.has(key) || keep.includes(key)));
}

function changeText(changed) {
  return Object.entries(changed).filter(([key]) => FIELDS[key])
    .map(([key, value]) => `${FIELDS[key][0]} ${value === null ? '-' : FIELDS[key][1](value)}`).join('  ');
}

const two = (n) => String(n).padStart(2, '0');

// The time of day to the millisecond, local with its offset from UTC ("Z"
// where there is none), or UTC.
function clock(time, utc) {
  const d = new Date(time);
  if (utc) return `${d.toISOString().slice(11, 23)}Z`;
  const offset = -d.getTimezoneOffset();
  const zone = offset === 0 ? 'Z'
    : `${offset > 0 ? '+' : '-'}${two(Math.floor(Math.abs(offset) / 60))}:${two(Math.abs(offset) % 60)}`;
  return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}.${String(d.getMilliseconds()).padStart(3, '0')}${zone}`;
}

async function run(values) {
  const poll = timerCount(values.poll, '--poll', 'milliseconds');
  const fields = parseFields(values.fields);
  const t = radioTarget(values, { poll });
  const { rig } = t;
  const line = (event, time, data, text) => {
    console.log(values.json ? JSON.stringify({ event, time, ...data }) : `${clock(time, values.utc)}  ${text}`);
  };
  rig.on('change', (all, state) => {
    const changed = only(all, fields);
    if (Object.keys(changed).length === 0) return;
    line('change', state.time, { changed, state: only(state, fields, ['online', 'time']) }, changeText(changed));
  });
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
  synopsis: 'monitor [--poll MS] [--fields F,...] [--utc]',
  summary: 'print one line per change of the radio until interrupted (Ctrl-C)',
  help: {
    options: [
      ['--poll MS', 'read the radio every MS milliseconds (default 250)'],
      ['--fields F,...', `follow only these: ${NAMES.join(', ')} (default all)`],
      ['--utc', 'times in UTC (default local time with its offset)'],
    ],
    examples: [
      'monitor --model ts2000 --port /dev/ttyUSB0 --set rate=9600',
      'monitor --port 127.0.0.1:4532 --fields frequency,mode,ptt',
      'monitor --model IC-7300 --port /dev/ttyUSB0 --poll 1000 --json',
    ],
  },
  options: {
    ...RADIO_OPTIONS, ...JSON_OPTION, poll: { type: 'string' }, fields: { type: 'string' }, utc: { type: 'boolean' },
  },
  run,
};
