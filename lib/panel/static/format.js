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

  exports.formatFrequency = formatFrequency;
  exports.formatWidth = formatWidth;
  exports.formatStrength = formatStrength;
}(typeof module === 'object' ? module.exports : (window.movaneFormat = {})));
