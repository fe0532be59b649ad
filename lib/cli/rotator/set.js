'use strict';
// movane rotator set --az A [--el E]: turn the rotator there and wait until
// it is, then print where it is; interrupted, it stops the rotator.
const { UsageError } = require('../options');
const { rotatorTarget, open } = require('./target');
const { call } = require('../target');
const { turn } = require('./turn');
const { reportText } = require('./report');
const { print } = require('../print');

function degreesOption(text, option) {
  const value = Number(text);
  if (text.trim() === '' || !Number.isFinite(value)) throw new UsageError(`${option} must be a number of degrees, not "${text}"`);
  return value;
}

// The model's limits are known before open, except rotctld's.
function checkLimits(t, azimuth, elevation) {
  if (t.network === 'rotctld') return;
  const caps = t.rot.getCapabilities();
  const within = (value, min, max, option) => {
    if (value >= min && value <= max) return;
    throw new UsageError(min === max ? `${option} must be ${min} for a ${t.name}, not ${value}`
      : `${option} must be between ${min} and ${max} degrees for a ${t.name}, not ${value}`);
  };
  within(azimuth, caps.minAzimuth, caps.maxAzimuth, '--az');
  if (elevation !== undefined) within(elevation, caps.minElevation, caps.maxElevation, '--el');
}

async function run(values) {
  if (values.az === undefined) throw new UsageError('rotator set needs --az');
  const azimuth = degreesOption(values.az, '--az');
  const given = values.el === undefined ? undefined : degreesOption(values.el, '--el');
  const t = rotatorTarget(values, { reconnect: false });
  let report;
  let elevation = given;
  try {
    checkLimits(t, azimuth, given);
    await open(t);
    // Without --el, the elevation it has (an azimuth rotator's is 0).
    if (elevation === undefined) {
      elevation = (await call(t, `${t.where}: cannot read the position`, () => t.rot.getPosition())).elevation;
    }
    report = await turn(t, `turn to ${azimuth}, ${elevation}`, (rot) => rot.setPosition(azimuth, elevation), { target: true });
    await call(t, `${t.where}: cannot close`, () => t.rot.close());
  } finally {
    await t.rot.destroy().catch(() => {});
  }
  print(values, report, (r) => reportText(t.title, r));
  if (report.interrupted) throw new Error('interrupted: the rotator was stopped before it got there');
  if (report.stalled) throw new Error(`the rotator stopped short of ${azimuth}°, ${elevation}° and stays there`);
}

module.exports = {
  usage: `  rotator set --az A [--el E]
                         turn the rotator to azimuth A (and elevation E; without
                         it, the elevation it has), wait until it is there and
                         print where it is; interrupted, it stops the rotator;
                         one that stops short stays there (exit 1)
`,
  options: ['model', 'port', 'network', 'set', 'json', 'az', 'el'],
  run,
};
