'use strict';
// The numbers of rigctld's protocol as its C reads and writes them: an
// argument is read by sscanf (the number at its start counts, whatever
// follows; none is an error), an answer is written by printf.
const { Movane } = require('../../native');

const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/;
const INTEGER = /^[+-]?\d+/;

// sscanf "%lf" / "%f": the number the text starts with, or undefined.
function scanFloat(text) {
  const m = DECIMAL.exec(text.trimStart());
  return m ? Number(m[0]) : undefined;
}

// sscanf "%d" / "%ld" / "%u": the integer the text starts with, or undefined.
function scanInt(text) {
  const m = INTEGER.exec(text.trimStart());
  return m ? Number(m[0]) : undefined;
}

// printf "%f".
const formatFixed = (x) => x.toFixed(6);

// printf "%g".
function formatG(x) {
  if (!Number.isFinite(x)) return Number.isNaN(x) ? 'nan' : x > 0 ? 'inf' : '-inf';
  if (x === 0) return Object.is(x, -0) ? '-0' : '0';
  const [mantissa, exponent] = x.toExponential(5).split('e');
  const e = Number(exponent);
  const strip = (t) => (t.includes('.') ? t.replace(/0+$/, '').replace(/\.$/, '') : t);
  if (e < -4 || e >= 6) return `${strip(mantissa)}e${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
  return strip(x.toFixed(5 - e));
}

// The Hamlib release the module runs on, whose rigctld this server
// answers as: 405 for 4.5.x, 406 for 4.6.x...
const RELEASE = (() => {
  const [, major, minor] = /^Hamlib (\d+)\.(\d+)/.exec(Movane.getHamlibVersion());
  return Number(major) * 100 + Number(minor);
})();

// Hamlib 4.5's rigctld writes float levels with "%f", 4.6 and later with "%g".
const formatLevel = RELEASE < 406 ? formatFixed : formatG;

// printf "%"PRIll of (int64_t)x: the integer part.
const formatInteger = (x) => String(Math.trunc(x));

module.exports = { RELEASE, scanFloat, scanInt, formatFixed, formatG, formatLevel, formatInteger };
