'use strict';
// A Kenwood TS-2000 stand-in on a real serial line (helpers/serial-line.js):
// the small responder below answers Hamlib's ASCII commands ("XX...;").
//
//   const emu = await start({ silent: false, rate: 9600 });
//   rate: a radio whose line runs at that rate only: while the line is set
//         to another, it hears noise and answers nothing
//   new Movane(2014, emu.path) ...
//   emu.received   // every command, without its ";", in arrival order
//   emu.receivedAt // performance.now() of each of them
//   emu.state      // the radio's values (FA, FB, MD, ..., AG and SQ per receiver,
//                  // rit the RIT/XIT offset in Hz); tests may change them
//   emu.setSilent(true)   // keep reading and recording, answer nothing
//   emu.setDelay(30)      // answer each command 30 ms late (a slow radio)
//   emu.ignore('RX')      // take these commands (recorded, no error) and do nothing
//   emu.ignore()          // obey every command again
//   await emu.unplug(); await emu.plug()   // the serial line goes away, comes back
//   await emu.stop()
const { execFileSync } = require('child_process');
const fs = require('fs');
const { performance } = require('perf_hooks');
const { startLine } = require('./serial-line');

// Commands that read with "XX;" and set with "XXvalue;".
const INITIAL_STATE = {
  FA: '00014250000', // VFO A, 11 digits of Hz
  FB: '00007074000',
  MD: '2', // USB
  PS: '1', // powered on
  AI: '0', // no auto information
  FR: '0', // receive VFO A
  FT: '0', // transmit VFO A
  TX: '0', // receiving
  TN: '08', // tone number (08 is 88.5 Hz)
  KY: '0', // keyer buffer has room
  SM: '0015', // S-meter of the main receiver, 0000 to 0030
  KS: '020', // keyer speed, words per minute
  SA: '00000000', // satellite mode off
  RG: '200', // RF gain, 000 to 255
  PC: '100', // RF power in watts, 005 to 100
  RT: '0', // RIT off
  XT: '0', // XIT off
  RM: '1', // the meter shown: 1 SWR, 2 COMP, 3 ALC
  rit: 0, // the RIT/XIT offset in Hz
};
// Settings read and set per receiver, "XX0;" for the main one: AF gain, squelch.
const PER_RECEIVER = { AG: ['100', '100'], SQ: ['000', '000'] };
// The transmit meters' readings, 0000 to 0030, by the digit RM selects them with.
const METERS = { 1: '0003', 2: '0000', 3: '0005' };
const POWER_RANGE = [5, 100];

// The 37-character status before its ";".
function statusReply(s) {
  const split = s.FR === s.FT ? '0' : '1';
  const reply = [
    'IF', s.FA, '00000', // frequency, step
    `${s.rit < 0 ? '-' : '+'}${String(Math.abs(s.rit)).padStart(4, '0')}`, s.RT, s.XT, // RIT offset, RIT and XIT flags
    '0', '00', // memory bank and channel
    s.TX, s.MD, s.FR, '0', split, // transmitting, mode, VFO, scan, split
    '0', s.TN, '0', // tone, tone number, shift
  ].join('');
  if (reply.length !== 37) throw new Error(`IF reply has ${reply.length} characters`);
  return reply;
}

function answer(state, command) {
  const key = command.slice(0, 2);
  const arg = command.slice(2);
  if (key === 'ID' && arg === '') return 'ID019;';
  if (key === 'IF' && arg === '') return `${statusReply(state)};`;
  if (key === 'TX' || key === 'RX') {
    state.TX = key === 'TX' ? '1' : '0';
    return '';
  }
  // The meter is read with its receiver's digit: "SM0;" answers "SM0xxxx;".
  if (key === 'SM') return arg.length === 1 ? `SM${arg}${state.SM};` : '?;';
  // Text for the keyer; the buffer never fills.
  if (key === 'KY' && arg !== '') return '';
  if (key in PER_RECEIVER) {
    const receiver = Number(arg[0]);
    if (!/^[01]$/.test(arg[0] || '')) return '?;';
    if (arg.length === 1) return `${key}${arg}${state[key][receiver]};`;
    state[key][receiver] = arg.slice(1);
    return '';
  }
  if (key === 'PC' && arg !== '') {
    // The radio keeps its power within its range, as a real one does.
    state.PC = String(Math.min(POWER_RANGE[1], Math.max(POWER_RANGE[0], Number(arg)))).padStart(3, '0');
    return '';
  }
  if (key === 'RM' && arg === '') return `RM${state.RM}${METERS[state.RM] || '0000'};`;
  // A=B: the receive VFO copied to the other.
  if (key === 'VV' && arg === '') {
    if (state.FR === '0') state.FB = state.FA;
    else state.FA = state.FB;
    return '';
  }
  // RIT/XIT offset: cleared, or moved by 10 Hz (no digits) or by the digits given.
  if (key === 'RC' && arg === '') {
    state.rit = 0;
    return '';
  }
  if ((key === 'RU' || key === 'RD') && /^\d*$/.test(arg)) {
    const by = arg === '' ? 10 : Number(arg);
    state.rit = Math.max(-9999, Math.min(9999, state.rit + (key === 'RU' ? by : -by)));
    return '';
  }
  if (Object.prototype.hasOwnProperty.call(state, key)) {
    if (arg === '') return `${key}${state[key]};`;
    state[key] = /^F[AB]$/.test(key) ? arg.padStart(11, '0') : arg;
    // Selecting the receive VFO selects it for transmit too (no split).
    if (key === 'FR') state.FT = arg;
    return '';
  }
  return '?;';
}

// The speed the pseudo-terminal is set to, as the program on it set it.
const lineRate = (device) => Number(execFileSync('stty', ['-F', device, 'speed'], { encoding: 'utf8' }).trim());

async function start({ silent = false, rate } = {}) {
  const state = { ...INITIAL_STATE };
  for (const [key, values] of Object.entries(PER_RECEIVER)) state[key] = [...values];
  const received = [];
  const receivedAt = [];
  let quiet = silent;
  let delay = 0;
  let ignored = new Set();
  // Whether the line runs at the radio's rate: judged at each ID, the first
  // command of every open (and the one after every setting).
  let heard = true;
  let line;

  const connection = () => {
    let pending = '';
    return (chunk, write) => {
      pending += chunk;
      let end;
      while ((end = pending.indexOf(';')) >= 0) {
        const command = pending.slice(0, end).replace(/^[\r\n\0 ]+/, '');
        pending = pending.slice(end + 1);
        received.push(command);
        receivedAt.push(performance.now());
        if (rate !== undefined && command === 'ID') heard = lineRate(fs.realpathSync(line.path)) === rate;
        if (quiet || !heard || ignored.has(command.slice(0, 2))) continue;
        const reply = answer(state, command);
        if (!reply) continue;
        if (delay > 0) setTimeout(() => write(reply), delay);
        else write(reply);
      }
    };
  };
  try {
    line = await startLine('ttyTS2000', connection);
  } catch (err) {
    throw new Error(`kenwood emulator: ${err.message}`);
  }

  return {
    path: line.path,
    // The pty device itself (the link's target), for stty.
    device: line.device,
    received,
    receivedAt,
    state,
    setSilent(value) { quiet = Boolean(value); },
    setDelay(ms) { delay = ms; },
    ignore(...keys) { ignored = new Set(keys); },
    get silent() { return quiet; },
    get socat() { return line.socat; },
    unplug: line.unplug,
    plug: line.plug,
    stop: line.stop,
  };
}

module.exports = { start, statusReply, INITIAL_STATE };
