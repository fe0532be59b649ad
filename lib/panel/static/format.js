// How a person reads a radio's values; shared by the command line (required
// as a CommonJS module) and the panel's page (loaded as a script).
(function define(exports) {
  'use strict';

  /** 14074000 -> "14.074 000 MHz" (to the hertz). */
  function formatFrequency(hz) {
    const h = Math.round(hz);
    const rest = String(Math.abs(h) % 1e6).padStart(6, '0');
    return `${Math.trunc(h / 1e6)}.${rest.slice(0, 3)} ${rest.slice(3)} MHz`;
  }

  /** 2400 -> "2.4 kHz", 500 -> "500 Hz". */
  function formatWidth(hz) {
    return hz >= 1000 ? `${hz / 1000} kHz` : `${hz} Hz`;
  }

  /** Signal strength in dB relative to S9, as an S-meter reads it (6 dB a unit). */
  function formatStrength(db) {
    if (db > 0) return `S9+${db} dB`;
    if (db === 0) return 'S9';
    return `S${Math.max(0, Math.round(9 + db / 6))} (${db} dB)`;
  }

  // "14.074" is MHz, "14074" kHz, "14074000" Hz, as the panel reads a number
  // typed without a unit.
  function byMagnitude(value) {
    return value < 1e3 ? 1e6 : value < 1e6 ? 1e3 : 1;
  }

  const UNITS = { hz: 1, k: 1e3, khz: 1e3, m: 1e6, mhz: 1e6, g: 1e9, ghz: 1e9 };
  /**
   * "14.074M", "7074k", "7,074 kHz", "14074000" -> Hz (NaN when it is none of
   * these); a number without a unit is scaled by bare(value).
   */
  function parseFrequency(text, bare = byMagnitude) {
    const m = /^(\d+(?:[.,]\d*)?|[.,]\d+)([a-z]*)$/i.exec(String(text).replace(/[\s_]/g, ''));
    if (!m) return NaN;
    const value = Number(m[1].replace(',', '.'));
    const unit = m[2].toLowerCase();
    if (unit) return Object.prototype.hasOwnProperty.call(UNITS, unit) ? Math.round(value * UNITS[unit]) : NaN;
    return Math.round(value * bare(value));
  }

  exports.formatFrequency = formatFrequency;
  exports.parseFrequency = parseFrequency;
  exports.formatWidth = formatWidth;
  exports.formatStrength = formatStrength;
}(typeof module === 'object' ? module.exports : (window.movaneFormat = {})));
