'use strict';
// movane set [--vfo V] [--freq F] [--mode M [--passband W]]: every value
// checked first, then the radio opened, the VFO selected, frequency and mode
// set, what it then reports printed, and the radio closed. A value refused
// is refused before anything is opened, so a command is never half applied.
const { UsageError, RADIO_OPTIONS, JSON_OPTION, oneOf } = require('./options');
const { withRadio, call } = require('./target');
const { daemonCacheMs } = require('./daemon');
const { readStatus, statusText } = require('./report');
const { print } = require('./print');
const { parseFrequency } = require('../panel/static/format.js');

// The VFOs a command can select, under the module's names and Hamlib's.
const VFOS = { 'VFO-A': ['VFO-A', 'VFOA', 'A'], 'VFO-B': ['VFO-B', 'VFOB', 'B'] };

function parseVfo(text) {
  const vfo = Object.keys(VFOS).find((name) => VFOS[name].includes(text.toUpperCase()));
  if (vfo === undefined) throw new UsageError(`--vfo must be VFO-A or VFO-B (or VFOA, A, VFOB, B), not "${text}"`);
  return vfo;
}

// The module's own range, checked here because the radio is not open yet.
const MIN_HZ = 1e3;
const MAX_HZ = 1e10;

// A number without a unit is hertz, as rigctl takes it.
function parseFreq(text) {
  const hz = parseFrequency(text, () => 1);
  if (!Number.isFinite(hz)) {
    throw new UsageError(`--freq must be a frequency such as 14074000, 7074k or 14.074M, not "${text}"`);
  }
  if (hz < MIN_HZ || hz > MAX_HZ) throw new UsageError('Frequency out of range (1 kHz - 10 GHz)');
  return hz;
}

// The mode must be one the radio has; through a daemon, the list is known
// once it is open (then nothing has been set yet either).
function checkMode(t, mode) {
  const modes = t.rig.getSupportedModes();
  if (modes.length > 0 && !modes.includes(mode)) throw new UsageError(`Invalid mode: ${mode} (one of ${modes.join(', ')})`);
}

// The report waits until no answer kept from before the settings can be
// given. Some of Hamlib's backends keep an answer for 500 ms whatever the
// cache setting (the Kenwood family's IF, which carries VFO, split and PTT:
// right after selecting VFO B it still says A). A daemon answers from its
// own cache, which may still hold the old values (Hamlib 4.5's rigctld
// keeps the old passband with the new mode): then its cache time.
const KEPT_MS = 500;
const MAX_DAEMON_CACHE_MS = 5000;
async function keptAnswersExpired(t) {
  let ms = KEPT_MS;
  if (t.daemon) ms = Math.max(ms, Math.min(await daemonCacheMs(t.portPath) || 0, MAX_DAEMON_CACHE_MS));
  await new Promise((resolve) => setTimeout(resolve, ms + 10));
}

// The command line's values -> what to do, or a UsageError.
function readRequest(values) {
  if (values.freq === undefined && values.mode === undefined && values.vfo === undefined) {
    throw new UsageError('set needs --freq, --mode or --vfo');
  }
  if (values.passband !== undefined && values.mode === undefined) throw new UsageError('--passband needs --mode');
  const passband = values.passband === undefined ? 'normal' : oneOf(values.passband, '--passband', ['narrow', 'normal', 'wide']);
  return {
    vfo: values.vfo === undefined ? undefined : parseVfo(values.vfo),
    frequency: values.freq === undefined ? undefined : parseFreq(values.freq),
    mode: values.mode,
    modeArgs: values.mode === undefined ? undefined : [values.mode, ...(passband === 'normal' ? [] : [passband])],
  };
}

async function run(values) {
  const request = readRequest(values);
  const check = (t) => { if (request.mode !== undefined) checkMode(t, request.mode); };
  const [t, report] = await withRadio(values, async (radio) => {
    const { rig, where } = radio;
    if (radio.network) check(radio);
    if (request.vfo !== undefined) await call(radio, `${where}: cannot select ${request.vfo}`, () => rig.setVfo(request.vfo));
    if (request.frequency !== undefined) {
      await call(radio, `${where}: cannot set the frequency`, () => rig.setFrequency(request.frequency));
    }
    if (request.mode !== undefined) await call(radio, `${where}: cannot set the mode`, () => rig.setMode(...request.modeArgs));
    await keptAnswersExpired(radio);
    return [radio, await readStatus(radio, {}, { json: values.json })];
  }, check);
  print(values, report, (r) => statusText(t.title, r));
}

module.exports = {
  synopsis: 'set [--vfo V] [--freq F] [--mode M [--passband W]]',
  summary: 'check every value, open the radio, select the VFO, set frequency and mode, '
    + 'print what the radio then reports, close it',
  help: {
    options: [
      ['--vfo V', 'the VFO to select first: VFO-A or VFO-B (also VFOA, A, VFOB, B)'],
      ['--freq F', 'the frequency: 14074000 (Hz), 7074k, 14.074M (also kHz, MHz, G)'],
      ['--mode M', 'the mode, by Hamlib\'s name: USB, LSB, CW, FM, AM, PKTUSB, ... '
        + '(one the radio has; an unknown one lists them)'],
      ['--passband W', 'narrow, normal or wide (default normal: the mode\'s usual width; Hamlib 4.6 and later keep the width the radio has)'],
    ],
    examples: [
      'set --model ts2000 --port /dev/ttyUSB0 --freq 14.074M --mode USB',
      'set --model IC-7300 --port /dev/ttyUSB0 --set rate=19200 --vfo B --freq 7074k',
      'set --port 127.0.0.1:4532 --mode CW --passband narrow --json',
    ],
  },
  options: {
    ...RADIO_OPTIONS, ...JSON_OPTION,
    vfo: { type: 'string' }, freq: { type: 'string' }, mode: { type: 'string' }, passband: { type: 'string' },
  },
  run,
};
