'use strict';
// The command line's printing: data as JSON with --json, otherwise as text
// a person reads, in the words the panel's page uses too.
const { formatFrequency, formatWidth, formatStrength } = require('../panel/static/format.js');

// JSON of the data with --json, otherwise text(data).
function print(values, data, text) {
  console.log(values.json ? JSON.stringify(data, null, 2) : text(data));
}

// [label, value] rows -> aligned lines.
function table(rows) {
  const width = Math.max(...rows.map(([label]) => label.length));
  return rows.map(([label, value]) => `${label.padEnd(width)}  ${value}`).join('\n');
}

function formatMode(mode) {
  return mode.bandwidth > 0 ? `${mode.mode}, passband ${formatWidth(mode.bandwidth)}` : mode.mode;
}

module.exports = { print, table, formatFrequency, formatWidth, formatStrength, formatMode };
