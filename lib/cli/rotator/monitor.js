'use strict';
// movane rotator monitor [--poll MS]: one line per change of the rotator,
// and when it goes offline and comes back, until interrupted.
const { timerCount } = require('../options');
const { rotatorTarget, open } = require('./target');
const { radioFailure } = require('../target');
const { degrees, statusText } = require('./report');
const { untilSignal } = require('../until-signal');

// State key -> [label, format] of a monitor line.
const FIELDS = {
  azimuth: ['azimuth', degrees],
  elevation: ['elevation', degrees],
  status: ['status', statusText],
};

function changeText(changed) {
  return Object.entries(changed).filter(([key]) => FIELDS[key])
    .map(([key, value]) => `${FIELDS[key][0]} ${value === null ? '-' : FIELDS[key][1](value)}`).join('  ');
}

const clock = (time) => new Date(time).toISOString().slice(11, 23);

async function run(values) {
  const poll = timerCount(values.poll, '--poll', 'milliseconds');
  const t = rotatorTarget(values, poll === undefined ? {} : { poll });
  const { rot } = t;
  const line = (event, time, fields, text) => {
    console.log(values.json ? JSON.stringify({ event, time, ...fields }) : `${clock(time)}  ${text}`);
  };
  rot.on('change', (changed, state) => line('change', state.time, { changed, state }, changeText(changed)));
  rot.on('offline', (err) => line('offline', Date.now(), { error: err.message },
    `offline: ${radioFailure(t, t.where, err).message}`));
  rot.on('online', () => line('online', Date.now(), {}, 'online'));
  try {
    await open(t);
  } catch (err) {
    await rot.destroy().catch(() => {});
    throw err;
  }
  await untilSignal();
  await rot.close().catch(() => {});
  await rot.destroy().catch(() => {});
}

module.exports = {
  usage: `  rotator monitor [--poll MS]
                         print one line per change of the rotator until interrupted
                         (its position every MS milliseconds, default 250)
`,
  options: ['model', 'port', 'network', 'set', 'json', 'poll'],
  run,
};
