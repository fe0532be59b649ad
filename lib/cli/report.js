'use strict';
// The report of `status` and `set`: what the radio says of itself, read in
// one snapshot of only the fields the report shows, each read from the
// radio (not Hamlib's cache), and its text.
const { internals } = require('../native');
const { stateOf } = require('../radio/snapshot');
const { call } = require('./target');
const { table, formatFrequency, formatStrength, formatMode } = require('./print');

// The snapshot's fields the report shows; the frequency must be read, any
// other reading the radio refuses is left out.
const SHOWN = ['frequency', 'mode', 'vfo', 'split', 'txVfo', 'txFrequency', 'txMode', 'ptt', 'strength'];
const NEEDED = ['frequency'];

// Read one at a time, for JSON only: the radio is asked only when the
// report carries them.
const JSON_ONLY = [
  ['dcd', (rig) => rig.getDcd()],
  ['ctcssTone', (rig) => rig.getCtcssTone()],
  ['dcsCode', (rig) => rig.getDcsCode()],
];

// The snapshot's fields under the keys and shapes of the report.
function fromSnapshot(s, report) {
  report.frequency = s.frequency;
  if (s.mode !== undefined) report.mode = { mode: s.mode, bandwidth: s.passband };
  if (s.vfo !== undefined) report.vfo = s.vfo;
  if (s.split !== undefined) report.split = { enabled: s.split, txVfo: s.txVfo };
  if (s.txFrequency !== undefined) report.splitFrequency = s.txFrequency;
  if (s.txMode !== undefined) report.splitMode = { mode: s.txMode, width: s.txPassband };
  if (s.ptt !== undefined) report.ptt = s.ptt;
  if (s.strength !== undefined) report.strength = s.strength;
  return report;
}

// Reads the report into `report`; with json, also the lists the handle
// knows and the readings only JSON carries.
async function readStatus(t, report, { json = false } = {}) {
  const snapshot = await call(t, `${t.where}: cannot read the frequency`, () => internals.snapshot(t.rig, SHOWN, NEEDED));
  fromSnapshot(stateOf(snapshot), report);
  if (!json) return report;
  report.supportedLevels = t.rig.getSupportedLevels();
  report.supportedFunctions = t.rig.getSupportedFunctions();
  for (const [key, read] of JSON_ONLY) {
    try {
      report[key] = await read(t.rig);
    } catch (_) { /* the radio does not answer this one */ }
  }
  return report;
}

function formatSplit(report) {
  if (!report.split.enabled) return 'off';
  let text = `on, transmit on ${report.split.txVfo}`;
  if (report.splitFrequency !== undefined) text += ` at ${formatFrequency(report.splitFrequency)}`;
  if (report.splitMode !== undefined) text += ` ${report.splitMode.mode}`;
  return text;
}

// [label, key, format] of the readable status; a reading not made is left out.
const STATUS_LINES = [
  ['frequency', 'frequency', formatFrequency],
  ['mode', 'mode', formatMode],
  ['VFO', 'vfo', String],
  ['split', 'split', (_, report) => formatSplit(report)],
  ['PTT', 'ptt', (on) => (on ? 'on (transmitting)' : 'off')],
  ['S-meter', 'strength', formatStrength],
];

function statusText(title, report) {
  const rows = STATUS_LINES.filter(([, key]) => report[key] !== undefined)
    .map(([label, key, format]) => [label, format(report[key], report)]);
  return `${title}\n${table(rows)}`;
}

module.exports = { readStatus, statusText };
