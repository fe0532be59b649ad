'use strict';
// rigctld's commands as this server answers them: each row is the command's
// letter and name (as Hamlib's rigctl_parse.c has them), the labels of its
// arguments and of its answer's values (the extended response form prints
// them), and what it does, through the hub, with the radio's methods. The
// table is that of the rigctld of the Hamlib the module runs on: the
// commands it has, the ones that take a VFO in the VFO argument form, the
// labels it prints.
//
// A row's run(ctx, args) resolves with the answer's values (strings), with
// { text } for an answer printed as it is, or with nothing for a command
// that only answers its status; it throws or rejects for a failure, whose
// status statusOf() finds. ctx is the session's (session.js).
const { served } = require('../../native');
const { Refused, RIG_EINVAL, RIG_ENAVAIL } = require('../status');
const { RELEASE, scanFloat, scanInt, formatFixed, formatLevel, formatInteger } = require('./text');
const { Movane } = require('../../native');
const { reads, keyOf } = require('../reads');
const { commandTable } = require('../command-table');

const RIG_EDEPRECATED = -18;

// The module's names of Hamlib's VFO names ("VFOA" -> "VFO-A"). Hamlib
// itself takes A for Main and B for Sub on a radio that has those (and its
// clients send Main and Sub for A and B to such a radio).
const VFO_OF_NAME = { VFOA: 'VFO-A', VFOB: 'VFO-B', Main: 'VFO-A', Sub: 'VFO-B' };
// Every name Hamlib gives a VFO (rig_parse_vfo).
const VFO_NAMES = new Set(['VFOA', 'VFOB', 'VFOC', 'currVFO', 'MEM', 'VFO', 'TX', 'RX', 'Main', 'MainA', 'MainB', 'MainC',
  'Sub', 'SubA', 'SubB', 'SubC', 'None', 'otherVFO', 'AllVFOs']);
// A VFO name the module cannot address: known to Hamlib, or not.
const unaddressable = (name) => refuse(VFO_NAMES.has(name) ? RIG_ENAVAIL : RIG_EINVAL);

// Before 4.6 these commands took a VFO in the VFO argument form, and
// get_ant did not; 4.7 spells out some labels.
const BEFORE_4_6 = RELEASE < 406;
const SHIFT_LABEL = RELEASE < 407 ? 'Rptr Shift' : 'Repeater Shift';
const OFFSET_LABEL = RELEASE < 407 ? 'Rptr Offset' : 'Repeater Offset';
const SQUELCH_LABEL = RELEASE < 407 ? 'Sql' : 'Squelch';
const FLOAT_PARMS = new Set(['BACKLIGHT', 'BAT', 'KEYLIGHT']);
const SCANS = { VFO: 'VFO', MEM: 'MEM', PROG: 'PROG', DELTA: 'DELTA', PRIO: 'PRIO' };
// rigctld's reset numbers (RIG_RESET_*).
const RESETS = { 0: 'NONE', 1: 'SOFT', 2: 'VFO', 4: 'MCALL', 8: 'MASTER' };
// Hamlib's repeater shift words: "+" and "-", anything else none.
const SHIFTS = { '+': '+', '-': '-' };

const refuse = (status = RIG_EINVAL) => { throw new Refused(status, 'refused'); };

// The argument as sscanf reads it, or a refusal.
function float(text) {
  const value = scanFloat(text);
  return value === undefined || !Number.isFinite(value) ? refuse() : value;
}
function int(text) {
  const value = scanInt(text);
  return value === undefined ? refuse() : value;
}

// rig_sprintf_ant: the antennas of a mask, each followed by a space.
function antennaNames(mask) {
  if (mask === 0) return 'ANT_NONE';
  let text = '';
  for (let i = 0; i < 32; i++) {
    if (mask & (2 ** i)) text += `${i <= 4 ? `ANT${i + 1}` : i === 30 ? 'ANT_UNKNOWN' : i === 31 ? 'ANT_CURR' : 'ANT_UNK'} `;
  }
  return text;
}

// A read of the VFO addressed (the current one, or the VFO form's).
const current = (ctx, key, call) => ctx.read(keyOf(key, ctx.vfo), call);

// rigctld puts every request of the split's transmit side to Hamlib's TX
// VFO, whatever VFO the client names.
const TX = 'TX';

// The split's transmit mode and passband, as Hamlib names the mode (none
// is "").
const txMode = (ctx) => ctx.read('txMode', () => served.getSplitMode(ctx.radio, TX),
  (s) => (s.txMode === undefined ? undefined : { mode: s.txMode, width: s.txPassband }));

// rigctld prints a flag where it means a separator in a few answers: a NUL
// byte in the plain form, 0x01 in the extended one.
const flagByte = (ctx) => (ctx.extended ? '\x01' : '\x00');

// Each row: [letter (a number for the commands without one), name, {
//   in: argument labels, out: answer labels, vfo: false for the commands
//   that take no VFO in the VFO form, line: the last argument is the rest of
//   the line, bare: the extended form prints the values without labels,
//   query: "?" as the first argument asks for a list, since: the first
//   release whose rigctld has it (406 for 4.6) }, run].
const ROWS = [
  ['F', 'set_freq', { in: ['Frequency'] }, (ctx, [freq]) => {
    const hz = float(freq);
    return ctx.write(() => ctx.radio.setFrequency(hz, ctx.vfo));
  }],
  ['f', 'get_freq', { out: ['Frequency'] }, async (ctx) => [formatInteger(await reads.frequency(ctx.hub, ctx.client, ctx.vfo))]],
  ['M', 'set_mode', { in: ['Mode', 'Passband'], query: 'modes' }, (ctx, [mode, width]) => {
    if (ctx.hub.lockMode) return undefined;
    const hz = int(width);
    return ctx.write(() => served.setMode(ctx.radio, ctx.vfoName, mode, hz));
  }],
  ['m', 'get_mode', { out: ['Mode', 'Passband'] }, async (ctx) => {
    const { mode, width } = await reads.mode(ctx.hub, ctx.client, ctx.vfo, ctx.vfoName);
    return [mode, String(width)];
  }],
  ['I', 'set_split_freq', { in: ['TX Frequency'] }, (ctx, [freq]) => {
    const hz = float(freq);
    return ctx.write(() => served.setSplitFreq(ctx.radio, TX, hz));
  }],
  ['i', 'get_split_freq', { out: ['TX Frequency'] }, async (ctx) => [formatInteger(await ctx.read('txFrequency',
    () => served.getSplitFreq(ctx.radio, TX), (s) => s.txFrequency))]],
  ['X', 'set_split_mode', { in: ['TX Mode', 'TX Passband'], query: 'modes' }, (ctx, [mode, width]) => {
    const hz = int(width);
    return ctx.write(() => served.setSplitMode(ctx.radio, TX, mode, hz));
  }],
  ['x', 'get_split_mode', { out: ['TX Mode', 'TX Passband'] }, async (ctx) => {
    const { mode, width } = await txMode(ctx);
    return [mode, String(width)];
  }],
  ['K', 'set_split_freq_mode', { in: ['TX Frequency', 'TX Mode', 'TX Passband'], query: 'modes' }, (ctx, [freq, mode, width]) => {
    const hz = float(freq);
    const pb = int(width);
    return ctx.write(() => served.setSplitFreqMode(ctx.radio, TX, hz, mode, pb));
  }],
  ['k', 'get_split_freq_mode', { out: ['TX Frequency', 'TX Mode', 'TX Passband'] }, async (ctx) => {
    const { frequency, mode, width } = await ctx.read('txFrequencyMode', () => served.getSplitFreqMode(ctx.radio, TX));
    return [formatInteger(frequency), mode, String(width)];
  }],
  ['S', 'set_split_vfo', { in: ['Split', 'TX VFO'] }, (ctx, [split, txVfo]) => {
    const on = int(split) !== 0;
    if (txVfo === '?') return ctx.describe().then((d) => ({ text: `${d.vfos}\n` }));
    const tx = VFO_OF_NAME[txVfo] || unaddressable(txVfo);
    return ctx.write(() => ctx.radio.setSplit(on, ctx.vfo || 'VFO-CURR', tx));
  }],
  ['s', 'get_split_vfo', { out: ['Split', 'TX VFO'] }, async (ctx) => {
    const { split, txVfo } = await reads.split(ctx.hub, ctx.client, ctx.vfo, ctx.vfoName);
    return [String(split), txVfo];
  }],
  ['N', 'set_ts', { in: ['Tuning Step'] }, (ctx, [ts]) => {
    const step = int(ts);
    return ctx.write(() => ctx.radio.setTuningStep(step, ctx.vfo));
  }],
  ['n', 'get_ts', { out: ['Tuning Step'] }, async (ctx) => [String(await current(ctx, 'ts', () => ctx.radio.getTuningStep(ctx.vfo)))]],
  // Any level by Hamlib's name, read as the radio's type of it (Hamlib's
  // sscanf); some programs write the decimal comma of their locale.
  ['L', 'set_level', { in: ['Level', 'Level Value'], query: 'setLevels' }, (ctx, [name, value]) => ctx.write(
    () => served.setLevel(ctx.radio, ctx.vfoName, name, value.replace(',', '.')))],
  ['l', 'get_level', { in: ['Level'], out: ['Level Value'], bare: true, query: 'getLevels' }, async (ctx, [name]) => {
    const level = await reads.level(ctx.hub, ctx.client, name, ctx.vfo, ctx.vfoName);
    return [level.float ? formatLevel(level.value) : String(level.value)];
  }],
  ['U', 'set_func', { in: ['Func', 'Func Status'], query: 'setFunctions' }, (ctx, [name, status]) => {
    if (!ctx.radio.getSupportedFunctions().includes(name)) refuse(RIG_ENAVAIL);
    const on = int(status) !== 0;
    return ctx.write(() => ctx.radio.setFunction(name, on));
  }],
  ['u', 'get_func', { in: ['Func'], out: ['Func Status'], bare: true, query: 'getFunctions' }, async (ctx, [name]) => {
    if (!ctx.radio.getSupportedFunctions().includes(name)) refuse();
    return [(await current(ctx, `func ${name}`, () => ctx.radio.getFunction(name))) ? '1' : '0'];
  }],
  ['P', 'set_parm', { in: ['Parm', 'Parm Value'], vfo: false, query: 'setParms' }, (ctx, [name, value]) => {
    const number = FLOAT_PARMS.has(name) ? float(value) : int(value);
    return ctx.write(() => ctx.radio.setParm(name, number));
  }],
  ['p', 'get_parm', { in: ['Parm'], out: ['Parm Value'], vfo: false, bare: true, query: 'getParms' }, async (ctx, [name]) => {
    const value = await ctx.read(`parm ${name}`, () => ctx.radio.getParm(name));
    return [FLOAT_PARMS.has(name) ? formatFixed(value) : String(Math.trunc(value))];
  }],
  ['G', 'vfo_op', { in: ['Mem/VFO Op'], query: 'vfoOps' }, (ctx, [op]) => ctx.write(() => ctx.radio.vfoOperation(op))],
  ['g', 'scan', { in: ['Scan Fct', 'Scan Channel'], query: 'scanOps' }, (ctx, [fct, channel]) => {
    const ch = int(channel);
    if (fct === 'STOP') return ctx.write(() => ctx.radio.stopScan());
    const type = SCANS[fct] || refuse(RIG_ENAVAIL);
    return ctx.write(() => ctx.radio.startScan(type, ch));
  }],
  ['A', 'set_trn', { in: ['Transceive'], vfo: false }, () => refuse(RIG_EDEPRECATED)],
  ['a', 'get_trn', { out: ['Transceive'], vfo: false }, () => refuse(RIG_EDEPRECATED)],
  ['R', 'set_rptr_shift', { in: [SHIFT_LABEL] }, (ctx, [shift]) => ctx.write(() => ctx.radio.setRepeaterShift(SHIFTS[shift] || 'NONE', ctx.vfo))],
  ['r', 'get_rptr_shift', { out: [SHIFT_LABEL] }, async (ctx) => [await current(ctx, 'shift', () => ctx.radio.getRepeaterShift(ctx.vfo))]],
  ['O', 'set_rptr_offs', { in: [OFFSET_LABEL] }, (ctx, [offset]) => {
    const hz = int(offset);
    return ctx.write(() => ctx.radio.setRepeaterOffset(hz, ctx.vfo));
  }],
  ['o', 'get_rptr_offs', { out: [OFFSET_LABEL] }, async (ctx) => [String(await current(ctx, 'offset', () => ctx.radio.getRepeaterOffset(ctx.vfo)))]],
  ...[['C', 'c', 'ctcss_tone', 'CTCSS Tone', 'CtcssTone'], ['D', 'd', 'dcs_code', 'DCS Code', 'DcsCode'],
    [0x90, 0x91, 'ctcss_sql', `CTCSS ${SQUELCH_LABEL}`, 'CtcssSql'], [0x92, 0x93, 'dcs_sql', `DCS ${SQUELCH_LABEL}`, 'DcsSql']].flatMap(([set, get, name, label, method]) => [
    [set, `set_${name}`, { in: [label] }, (ctx, [value]) => {
      const tone = int(value);
      return ctx.write(() => ctx.radio[`set${method}`](tone, ctx.vfo));
    }],
    [get, `get_${name}`, { out: [label] }, async (ctx) => [String(await current(ctx, name, () => ctx.radio[`get${method}`](ctx.vfo)))]],
  ]),
  // Any VFO Hamlib names, as the client names it: Hamlib itself takes Main
  // for A on a radio that has no Main, and the reverse.
  ['V', 'set_vfo', { in: ['VFO'], vfo: false, query: 'vfos' }, (ctx, [name]) => {
    if (name === 'currVFO' || name === 'VFO') return undefined;
    if (!VFO_NAMES.has(name)) refuse();
    ctx.hub.vfoName = undefined;
    return ctx.write(() => served.setVfo(ctx.radio, name));
  }],
  ['v', 'get_vfo', { out: ['VFO'], vfo: false }, async (ctx) => [await reads.vfo(ctx.hub, ctx.client)]],
  ['T', 'set_ptt', { in: ['PTT'] }, (ctx, [value]) => {
    const ptt = int(value);
    // 2 and 3 (microphone, data) key the radio as 1 does.
    if (ptt < 0 || ptt > 3) refuse();
    return ctx.ptt(ptt !== 0);
  }],
  ['t', 'get_ptt', { out: ['PTT'] }, async (ctx) => [(await reads.ptt(ctx.hub, ctx.client)) ? '1' : '0']],
  ['E', 'set_mem', { in: ['Memory#'] }, (ctx, [channel]) => {
    const ch = int(channel);
    return ctx.write(() => ctx.radio.selectMemoryChannel(ch));
  }],
  ['e', 'get_mem', { out: ['Memory#'] }, async (ctx) => [String(await current(ctx, 'mem', () => ctx.radio.getMem(ctx.vfo)))]],
  ['B', 'set_bank', { in: ['Bank'] }, (ctx, [bank]) => {
    const number = int(bank);
    return ctx.write(() => ctx.radio.setBank(number, ctx.vfo));
  }],
  ['_', 'get_info', { out: ['Info'], vfo: false }, async (ctx) => [(await ctx.read('info', () => served.getInfo(ctx.radio))) || 'None']],
  ...[['J', 'j', 'rit', 'RIT', 'Rit'], ['Z', 'z', 'xit', 'XIT', 'Xit']].flatMap(([set, get, name, label, method]) => [
    [set, `set_${name}`, { in: [label] }, (ctx, [value]) => {
      const hz = int(value);
      return ctx.write(() => ctx.radio[`set${method}`](hz));
    }],
    [get, `get_${name}`, { out: [label] }, async (ctx) => [String(await ctx.read(name, () => ctx.radio[`get${method}`]()))]],
  ]),
  ['Y', 'set_ant', { in: ['Antenna', 'Option'] }, (ctx, [antenna, option]) => {
    const number = int(antenna);
    // The module sets an antenna without an option.
    if (int(option) !== 0 || number < 1 || number > 32) refuse(RIG_ENAVAIL);
    return ctx.write(() => ctx.radio.setAntenna(2 ** (number - 1), ctx.vfo));
  }],
  ['y', 'get_ant', { in: ['AntCurr'], out: ['AntCurr', 'Option', 'AntTx', 'AntRx'], vfo: !BEFORE_4_6 }, async (ctx, [antenna]) => {
    // The module reads the current antenna only.
    if (int(antenna) !== 0) refuse(RIG_ENAVAIL);
    const info = await current(ctx, 'ant', () => ctx.radio.getAntenna(ctx.vfo));
    return [antennaNames(info.currentAntenna), String(info.option), antennaNames(info.txAntenna), antennaNames(info.rxAntenna)];
  }],
  [0x87, 'set_powerstat', { in: ['Power Status'], vfo: false }, (ctx, [value]) => {
    const status = int(value);
    return ctx.write(() => ctx.radio.setPowerstat(status));
  }],
  [0x88, 'get_powerstat', { out: ['Power Status'], vfo: false }, async (ctx) => [String(await ctx.read('powerstat',
    () => ctx.radio.getPowerstat(), (s) => s.powerstat))]],
  [0x89, 'send_dtmf', { in: ['Digits'], vfo: BEFORE_4_6 }, (ctx, [digits]) => ctx.write(() => ctx.radio.sendDtmf(digits, ctx.vfo))],
  [0x8a, 'recv_dtmf', { out: ['Digits'], vfo: BEFORE_4_6, bare: true }, async (ctx) => [(await ctx.call(() => ctx.radio.recvDtmf(32, ctx.vfo))).digits]],
  ['*', 'reset', { in: ['Reset'], vfo: BEFORE_4_6 }, (ctx, [value]) => {
    const type = RESETS[int(value)] || refuse();
    return ctx.write(() => ctx.radio.reset(type));
  }],
  // Raw commands to the radio would pass any text past the module's checks.
  ['w', 'send_cmd', { in: ['Cmd'], out: ['Reply'], vfo: false, line: true }, () => refuse(RIG_ENAVAIL)],
  ['W', 'send_cmd_rx', { in: ['Cmd', 'Reply'], vfo: false }, () => refuse(RIG_ENAVAIL)],
  ['b', 'send_morse', { in: ['Morse'], vfo: false, line: true }, (ctx, [text]) => ctx.write(() => ctx.radio.sendMorse(text, ctx.vfo))],
  [0xbb, 'stop_morse', { vfo: BEFORE_4_6 }, (ctx) => ctx.write(() => ctx.radio.stopMorse(ctx.vfo))],
  [0xbc, 'wait_morse', { vfo: BEFORE_4_6 }, (ctx) => ctx.call(() => ctx.radio.waitMorse(ctx.vfo))],
  [0x94, 'send_voice_mem', { in: ['Voice Mem#'], vfo: BEFORE_4_6 }, (ctx, [channel]) => {
    const ch = int(channel);
    return ctx.write(() => ctx.radio.sendVoiceMem(ch, ctx.vfo));
  }],
  [0xab, 'stop_voice_mem', { vfo: false, since: 406 }, (ctx) => ctx.write(() => served.stopVoiceMem(ctx.radio, ctx.vfoName))],
  [0x8b, 'get_dcd', { out: ['DCD'], vfo: BEFORE_4_6 }, async (ctx) => [(await ctx.call(() => ctx.radio.getDcd(ctx.vfo))) ? '1' : '0']],
  ['2', 'power2mW', { in: ['Power [0.0..1.0]', 'Frequency', 'Mode'], out: ['Power mW'], vfo: false }, async (ctx, [power, freq, mode]) => {
    const p = float(power);
    const hz = float(freq);
    return [String(Math.trunc(await ctx.call(() => ctx.radio.power2mW(p, hz, mode))))];
  }],
  ['4', 'mW2power', { in: ['Power mW', 'Frequency', 'Mode'], out: ['Power [0.0..1.0]'], vfo: false }, async (ctx, [mw, freq, mode]) => {
    const milliwatts = int(mw);
    const hz = float(freq);
    return [formatFixed(await ctx.call(() => ctx.radio.mW2power(milliwatts, hz, mode)))];
  }],
  [0x8f, 'dump_state', { vfo: false, out: [] }, async (ctx) => {
    const d = await ctx.describe();
    // The settings of protocol 1 only for a client that asked \chk_vfo
    // first, as rigctld does: older clients stop reading before them.
    return { text: ctx.session.checkedVfo ? `${d.state}${d.settings}done\n` : d.state };
  }],
  [0xf0, 'chk_vfo', { vfo: false }, (ctx) => {
    ctx.session.checkedVfo = true;
    return { text: `${ctx.extended ? 'ChkVFO: ' : ''}${ctx.session.vfoMode ? 1 : 0}\n` };
  }],
  [0xf2, 'set_vfo_opt', { in: ['Status'], vfo: false }, (ctx, [value]) => {
    ctx.session.vfoMode = int(value) !== 0;
    return undefined;
  }],
  [0xf3, 'get_vfo_info', { in: ['VFO'], out: ['Freq', 'Mode', 'Width', 'Split', 'SatMode'], vfo: false, query: 'vfos' }, async (ctx, [name]) => {
    const vfo = ctx.moduleVfo(name);
    const freq = await reads.frequency(ctx.hub, ctx.client, vfo);
    const { mode, width } = await reads.mode(ctx.hub, ctx.client, vfo, name);
    const { split } = await reads.split(ctx.hub, ctx.client, undefined, 'currVFO');
    return [formatInteger(Math.round(freq)), mode || 'None', String(width), String(split), '0'];
  }],
  [0xf4, 'get_vfo_list', { out: ['VFOs'], vfo: false }, async (ctx) => ({
    text: `${ctx.extended ? 'VFOs: ' : ''}${(await ctx.describe()).vfos || 'None'}${flagByte(ctx)}\n`,
  })],
  [0xf6, 'get_modes', { out: ['Modes'], vfo: false }, async (ctx) => {
    const d = await ctx.describe();
    const widths = d.passbands.map(({ mode, shown }) => `\n\t${mode}\tNormal: ${shown[0]},\tNarrow: ${shown[1]},\tWide: ${shown[2]}`);
    // rigctld ends the last width without a line break.
    return { text: `${ctx.extended ? 'Modes: ' : ''}${d.modeNames || 'None'}${flagByte(ctx)}\nBandwidths:${widths.join('')}` };
  }],
  [0xf7, 'get_mode_bandwidths', { in: ['Mode'], vfo: false }, async (ctx, [mode]) => {
    const p = (await ctx.describe()).passbands.find((row) => row.mode === mode);
    if (!p) return undefined;
    return { text: `Mode=${p.mode}\nNormal=${p.normal}Hz\nNarrow=${p.narrow}Hz\nWide=${p.wide}Hz` };
  }],
  [0x8c, 'pause', { in: ['Seconds'], vfo: false }, async (ctx, [seconds]) => {
    // Only this client waits; at most a minute.
    const s = Math.min(Math.max(float(seconds), 0), 60);
    await new Promise((resolve) => setTimeout(resolve, s * 1000));
    return undefined;
  }],
  [0xa0, 'set_separator', { in: ['Separator'], vfo: false }, (ctx, [text]) => {
    ctx.session.separator = text[0];
    return undefined;
  }],
  [0xa1, 'get_separator', { out: ['Separator'], answers: false, vfo: false }, (ctx) => [`0x${ctx.session.separator.charCodeAt(0).toString(16)}`]],
  [0xa2, 'set_lock_mode', { in: ['Locked'], vfo: false }, (ctx, [value]) => {
    ctx.hub.lockMode = int(value) !== 0;
    return undefined;
  }],
  [0xa3, 'get_lock_mode', { out: ['Locked'], answers: false, vfo: false }, (ctx) => [ctx.hub.lockMode ? '1' : '0']],
  // The client's version, said back.
  [0xa5, 'client_version', { in: ['Version'], out: ['Version'], answers: false, vfo: false, since: 406 }, (ctx, [version]) => {
    ctx.session.clientVersion = version;
    return [version];
  }],
  [0xa8, 'hamlib_version', { vfo: false, since: 406 }, () => ({ text: `rigctl(d), ${Movane.getHamlibVersion()}\n\n${served.copyright}\n` })],
  // Known to rigctld and not served: the daemon's own settings, the
  // radio's configuration and raw bytes, stopping the server. Their
  // arguments are taken as rigctld takes them, never as commands.
  ...[[0xa4, 'send_raw', 2], ['H', 'set_channel', 1], ['h', 'get_channel', 2], ['1', 'dump_caps', 0], ['3', 'dump_conf', 0],
    [0x8d, 'set_twiddle', 1], [0x8e, 'get_twiddle', 0], [0x97, 'uplink', 1], [0x95, 'set_cache', 1], [0x96, 'get_cache', 0],
    [0xf5, 'get_rig_info', 0], [0xf9, 'get_clock', 0], [0xf8, 'set_clock', 1], [0xf1, 'halt', 0], [0x98, 'password', 1],
    [0xaa, 'set_gpio', 2, 406], [0xa9, 'get_gpio', 1, 406], [0xac, 'set_conf', 2, 406], [0xad, 'get_conf', 1, 406],
    [0xa7, 'test', 1, 406]]
    .map(([letter, name, inputs, since]) => [letter, name, { in: Array.from({ length: inputs }, (_, i) => `arg${i + 1}`), vfo: false, since },
      () => refuse(RIG_ENAVAIL)]),
];

// The commands of the Hamlib the module runs on.
const findCommand = commandTable(ROWS.filter(([, , options]) => !(options.since > RELEASE)));

module.exports = { findCommand, VFO_OF_NAME, unaddressable };
