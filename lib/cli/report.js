'use strict';
// The report of `status` and `set`: what the radio says of itself, read
// one value at a time, and its text.
const { call } = require('./target');
const { table, formatFrequency, formatStrength, formatMode } = require('./print');

// What is read: [key, read(rig, report so far)]; read returns undefined to
// skip. The frequency must be read; any other reading the radio refuses is
// left out.
const statusReaders = [
  ['frequency', (rig) => rig.getFrequency()],
  ['mode', (rig) => rig.getMode()],
  ['vfo', (rig) => rig.getVfo()],
  ['split', (rig) => rig.getSplit()],
  ['splitFrequency', (rig, report) => (report.split && report.split.enabled ? rig.getSplitFreq() : undefined)],
  ['splitMode', (rig, report) => (report.split && report.split.enabled ? rig.getSplitMode() : undefined)],
  ['ptt', (rig) => rig.getPtt()],
  ['strength', (rig) => rig.getStrength()],
  ['supportedLevels', (rig) => rig.getSupportedLevels()],
  ['supportedFunctions', (rig) => rig.getSupportedFunctions()],
  ['dcd', (rig) => rig.getDcd()],
  ['ctcssTone', (rig) => rig.getCtcssTone()],
  ['dcsCode', (rig) => rig.getDcsCode()],
];

async function readStatus(t, report) {
  for (const [key, read] of statusReaders) {
    if (key === 'frequency') {
      report[key] = await call(t, `${t.where}: cannot read the frequency`, () => read(t.rig, report));
      continue;
    }
    try {
      const value = await read(t.rig, report);
      if (value !== undefined) report[key] = value;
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
