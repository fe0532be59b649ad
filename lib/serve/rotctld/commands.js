'use strict';
// rotctld's commands as this server answers them, for Hamlib's "NET rotctl"
// (model 2) of every version and the trackers that speak rotctld: rows as
// command-table.js reads them (the letters and names of Hamlib's
// rotctl_parse.c). A row's run(ctx, args) works with ctx.rotator, an open
// Rotator, and resolves with the answer's values, with { text }, or with
// nothing for a command that only answers its status; it throws or rejects
// for a failure, whose status statusOf() finds.
const { Movane } = require('../../native');
const { Refused, RIG_EINVAL, RIG_ENAVAIL } = require('../status');
const { scanFloat, scanInt } = require('../rigctld/text');
const { commandTable } = require('../command-table');

// A position beyond the limits: Hamlib 4.6 and later refuse it with
// RIG_ELIMIT, 4.5 with RIG_EINVAL.
const RIG_ELIMIT = -21;
const OUT_OF_LIMITS = /^Hamlib 4\.[0-5]\./.test(Movane.getHamlibVersion()) ? RIG_EINVAL : RIG_ELIMIT;
// Hamlib's direction numbers (ROT_MOVE_*), as the network model sends them.
const DIRECTIONS = { 2: 'UP', 4: 'DOWN', 8: 'LEFT', 16: 'RIGHT', 32: 'UP_LEFT', 64: 'UP_RIGHT', 128: 'DOWN_LEFT', 256: 'DOWN_RIGHT' };
const DIRECTION_WORDS = new Set(['UP', 'DOWN', 'LEFT', 'CCW', 'RIGHT', 'CW',
  'UP_LEFT', 'UP_CCW', 'UP_RIGHT', 'UP_CW', 'DOWN_LEFT', 'DOWN_CCW', 'DOWN_RIGHT', 'DOWN_CW']);
const ROT_SPEED_NOCHANGE = -1;
const ROT_RESET_ALL = 1;
// rotctld's names of the rotator types.
const TYPES = { Azimuth: 'Az', Elevation: 'El', AzEl: 'AzEl', Other: 'Other' };

const refuse = (status = RIG_EINVAL) => { throw new Refused(status, 'refused'); };

// printf's "%.Nf" of a float Hamlib holds: the float's exact value rounded,
// an exact half to even (toFixed takes it up).
function printFixed(value, digits) {
  const x = Math.fround(value);
  const scaled = Math.abs(x) * 10 ** digits;
  if (!Number.isInteger(scaled * 2) || Number.isInteger(scaled)) return x.toFixed(digits);
  const even = Math.floor(scaled) % 2 === 0 ? Math.floor(scaled) : Math.floor(scaled) + 1;
  return `${x < 0 ? '-' : ''}${(even / 10 ** digits).toFixed(digits)}`;
}

function number(text, scan) {
  const value = scan(text);
  return value === undefined || !Number.isFinite(value) ? refuse() : value;
}

// A method that throws at once refuses its arguments: the status the daemon
// gives them.
async function checked(call, status) {
  let pending;
  try {
    pending = call();
  } catch (_) {
    return refuse(status);
  }
  return pending;
}

// A write: the shared reads from before it are stale.
function write(ctx, call, status = RIG_EINVAL) {
  ctx.wrote();
  return checked(call, status).then(() => undefined);
}

function direction(text) {
  if (DIRECTION_WORDS.has(text)) return text;
  const value = scanInt(text);
  return value !== undefined && DIRECTIONS[value] ? DIRECTIONS[value] : refuse();
}

function speed(text) {
  const value = number(text, scanInt);
  if (value === ROT_SPEED_NOCHANGE) return undefined;
  return value >= 1 && value <= 100 ? value : refuse();
}

// \dump_state: the protocol's version, the model, the limits, in the plain
// form as the network model reads them, labelled in the extended one.
async function dumpState(ctx) {
  const caps = ctx.rotator.getCapabilities();
  const lines = [
    ['rotctld Protocol Ver: ', '', '1'],
    ['Rotor Model: ', '', String(ctx.model)],
    ['Minimum Azimuth: ', 'min_az=', printFixed(caps.minAzimuth, 6)],
    ['Maximum Azimuth: ', 'max_az=', printFixed(caps.maxAzimuth, 6)],
    ['Minimum Elevation: ', 'min_el=', printFixed(caps.minElevation, 6)],
    ['Maximum Elevation: ', 'max_el=', printFixed(caps.maxElevation, 6)],
    ['South Zero: ', 'south_zero=', caps.southZero ? '1' : '0'],
    ['rot_type=', 'rot_type=', TYPES[caps.rotType] || 'Unknown'],
    ['done', 'done', ''],
  ];
  return { text: lines.map(([label, tag, value]) => `${ctx.extended ? label : tag}${value}${ctx.separator}`).join('') };
}

const ROWS = [
  ['P', 'set_pos', { in: ['Azimuth', 'Elevation'] }, (ctx, [az, el]) => {
    const azimuth = number(az, scanFloat);
    const elevation = number(el, scanFloat);
    return write(ctx, () => ctx.rotator.setPosition(azimuth, elevation), OUT_OF_LIMITS);
  }],
  ['p', 'get_pos', { out: ['Azimuth', 'Elevation'] }, async (ctx) => {
    const { azimuth, elevation } = await ctx.position();
    return [printFixed(azimuth, 2), printFixed(elevation, 2)];
  }],
  ['K', 'park', {}, (ctx) => write(ctx, () => ctx.rotator.park())],
  ['S', 'stop', {}, (ctx) => write(ctx, () => ctx.rotator.stop())],
  ['R', 'reset', { in: ['Reset'] }, (ctx, [type]) => {
    if (number(type, scanInt) !== ROT_RESET_ALL) return refuse();
    return write(ctx, () => ctx.rotator.reset('ALL'));
  }],
  ['M', 'move', { in: ['Direction', 'Speed'] }, (ctx, [dir, spd]) => {
    const where = direction(dir);
    const how = speed(spd);
    return write(ctx, () => ctx.rotator.move(where, how));
  }],
  // Hamlib's daemon says "None" when the controller gives no text.
  ['_', 'get_info', { out: ['Info'] }, async (ctx) => [await ctx.rotator.getInfo().catch(() => 'None')]],
  ['s', 'get_status', { out: ['Status flags'] }, async (ctx) => {
    if (!ctx.rotator.getCapabilities().canGetStatus) return refuse(RIG_ENAVAIL);
    return [(await ctx.rotator.getStatus()).map((flag) => `${flag} `).join('')];
  }],
  [0x8f, 'dump_state', { out: [] }, dumpState],
  // Known to rotctld and not served: levels, functions and parameters the
  // Rotator has no method for, the handle's configuration, raw bytes, the
  // locator arithmetic, pauses. Each takes the rest of its line, so that
  // no word of its arguments is read as a command.
  ...[['V', 'set_level'], ['v', 'get_level'], ['U', 'set_func'], ['u', 'get_func'], ['X', 'set_parm'],
    ['x', 'get_parm'], ['C', 'set_conf'], [0xad, 'get_conf'], ['w', 'send_cmd'], ['1', 'dump_caps'],
    ['3', 'dump_conf'], ['L', 'lonlat2loc'], ['l', 'loc2lonlat'], ['D', 'dms2dec'], ['d', 'dec2dms'],
    ['E', 'dmmm2dec'], ['e', 'dec2dmmm'], ['B', 'qrb'], ['A', 'a_sp2a_lp'], ['a', 'd_sp2d_lp'], [0x8c, 'pause']]
    .map(([letter, name]) => [letter, name, { in: ['Arguments'], line: true }, () => refuse(RIG_ENAVAIL)]),
];

const findCommand = commandTable(ROWS);

module.exports = { findCommand, printFixed };
