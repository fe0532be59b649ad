'use strict';
// A Yaesu GS-232A rotator controller stand-in on a real serial line
// (helpers/serial-line.js), for Hamlib's GS-232A backend (model 601): each
// command ends with "\r"; C2 answers "+0aaa+0eee" and C "+0aaa" (ended with
// "\r\n"); Maaa turns to an azimuth, Waaa eee to an azimuth and elevation;
// R, L, U, D turn until stopped; S stops both axes, A the azimuth, E the
// elevation; Xn sets the speed (1 to 4). Set commands get no answer; an
// unknown command is answered "?>".
//
//   const rot = await start();
//   new Rotator(601, rot.path) ...
//   rot.received     // every command, without its "\r", in arrival order
//   rot.position()   // { azimuth, elevation } now, in degrees
//   rot.moving()     // whether either axis is turning
//   rot.setSilent(true)   // keep reading and recording, answer nothing
//   await rot.unplug(); await rot.plug(); await rot.stop()
const { startLine } = require('./serial-line');

const AZIMUTH = { min: 0, max: 450 };
const ELEVATION = { min: 0, max: 180 };
// Degrees a second at speeds 1 to 4 (a G-5500 turns a full circle in about
// a minute at its fastest).
const SPEEDS = [0, 2, 3, 4.5, 6];

// One axis: where it was when it last changed course, and where it is going.
function axis(limits) {
  return { limits, at: 0, since: Date.now(), goal: null };
}

function now(a, rate) {
  if (a.goal === null) return a.at;
  const travelled = ((Date.now() - a.since) / 1000) * rate;
  const left = a.goal - a.at;
  return Math.abs(left) <= travelled ? a.goal : a.at + Math.sign(left) * travelled;
}

function settle(a, rate) {
  a.at = now(a, rate);
  a.since = Date.now();
  if (a.at === a.goal) a.goal = null;
}

function head(a, rate, goal) {
  settle(a, rate);
  a.goal = Math.min(a.limits.max, Math.max(a.limits.min, goal));
}

const digits = (n) => String(Math.round(n)).padStart(3, '0');

// azimuthMax: the rotator's own end stop, when it is short of the controller's
// 450 (a 360-degree rotator). speed: the speed it starts at (1 to 4, as Xn).
async function start({ azimuth = 0, elevation = 0, azimuthMax = AZIMUTH.max, speed: startSpeed = 4 } = {}) {
  const az = axis({ ...AZIMUTH, max: azimuthMax });
  const el = axis(ELEVATION);
  az.at = azimuth;
  el.at = elevation;
  let speed = startSpeed;
  const rate = () => SPEEDS[speed];
  const received = [];
  let quiet = false;

  function answer(command) {
    const word = command.startsWith('C2') ? 'C2' : command.slice(0, 1);
    const rest = command.slice(word.length);
    switch (word) {
      case 'C2': return `+0${digits(now(az, rate()))}+0${digits(now(el, rate()))}\r\n`;
      case 'C': return `+0${digits(now(az, rate()))}\r\n`;
      case 'M': head(az, rate(), Number(rest)); return '';
      case 'W': {
        const [a, e] = rest.trim().split(/\s+/).map(Number);
        head(az, rate(), a);
        head(el, rate(), e);
        return '';
      }
      case 'R': head(az, rate(), az.limits.max); return '';
      case 'L': head(az, rate(), AZIMUTH.min); return '';
      case 'U': head(el, rate(), ELEVATION.max); return '';
      case 'D': head(el, rate(), ELEVATION.min); return '';
      case 'S': settle(az, rate()); settle(el, rate()); az.goal = null; el.goal = null; return '';
      case 'A': settle(az, rate()); az.goal = null; return '';
      case 'E': settle(el, rate()); el.goal = null; return '';
      default:
        if (/^X[1-4]$/.test(command)) {
          settle(az, rate());
          settle(el, rate());
          speed = Number(command[1]);
          return '';
        }
        return '?>';
    }
  }

  const connection = () => {
    let pending = '';
    return (chunk, write) => {
      pending += chunk;
      let end;
      while ((end = pending.indexOf('\r')) >= 0) {
        const command = pending.slice(0, end).replace(/^[\n\0 ]+/, '');
        pending = pending.slice(end + 1);
        if (command === '') continue;
        received.push(command);
        const reply = answer(command);
        if (reply && !quiet) write(reply);
      }
    };
  };
  let line;
  try {
    line = await startLine('ttyGS232', connection);
  } catch (err) {
    throw new Error(`GS-232 emulator: ${err.message}`);
  }

  return {
    path: line.path,
    received,
    position: () => ({ azimuth: now(az, rate()), elevation: now(el, rate()) }),
    moving: () => [az, el].some((a) => a.goal !== null && now(a, rate()) !== a.goal),
    setSilent(value) { quiet = Boolean(value); },
    unplug: line.unplug,
    plug: line.plug,
    stop: line.stop,
  };
}

module.exports = { start };
