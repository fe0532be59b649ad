// The panel's meters: the S-meter on its scale (S1 to S9, then dB over S9)
// with a peak that holds, and while transmitting the power, SWR and ALC.
'use strict';

(function metersPart(panel) {
  // The S-meter's bar runs from S0 (-54 dB) to S9+60 dB.
  const LOW_DB = -54;
  const HIGH_DB = 60;
  const PEAK_HOLD_MS = 1500;
  const PEAK_FALL_DB_PER_S = 12;
  const SCALE = [['1', -48], ['3', -36], ['5', -24], ['7', -12], ['9', 0], ['+20', 20], ['+40', 40], ['+60', 60]];
  // Transmit meters by level: label, the reading that fills the bar, its text.
  const TX_METERS = {
    RFPOWER_METER: { label: 'Power', full: 1, text: (v) => `${Math.round(v * 100)} %` },
    SWR: { label: 'SWR', full: 5, text: (v) => (v >= 1 ? `${v.toFixed(1)}:1` : '-') },
    ALC: { label: 'ALC', full: 1, text: (v) => `${Math.round(v * 100)} %` },
  };

  const percent = (db) => ((Math.min(HIGH_DB, Math.max(LOW_DB, db)) - LOW_DB) / (HIGH_DB - LOW_DB)) * 100;

  // el: { smeter, bar, rest, peak, text, scale, tx }
  panel.meters = function meters(el) {
    const { formatStrength } = window.movaneFormat;
    let peak = null; // { db, at }
    let bars = {};

    el.scale.replaceChildren(...SCALE.map(([label, db]) => {
      const mark = document.createElement('span');
      mark.textContent = label;
      mark.style.left = `${percent(db)}%`;
      return mark;
    }));

    function strength(db) {
      if (db === undefined) {
        el.smeter.hidden = true;
        return;
      }
      el.smeter.hidden = false;
      const now = performance.now();
      if (peak === null || db >= peak.db) {
        peak = { db, at: now };
      } else if (now - peak.at > PEAK_HOLD_MS) {
        // After holding, the peak falls back towards the signal.
        peak = { db: Math.max(db, peak.db - (PEAK_FALL_DB_PER_S * (now - peak.at - PEAK_HOLD_MS)) / 1000), at: peak.at };
      }
      el.rest.style.width = `${100 - percent(db)}%`;
      el.peak.style.left = `calc(${percent(peak.db)}% - 1px)`;
      el.text.textContent = formatStrength(db);
      el.bar.setAttribute('aria-valuenow', String(db));
      el.bar.setAttribute('aria-valuetext', formatStrength(db));
    }

    // The meters this radio reads while transmitting: [{ level, field }].
    function offer(offered) {
      bars = {};
      el.tx.replaceChildren(...offered.filter(({ level }) => TX_METERS[level]).map(({ level, field }) => {
        const meter = { ...TX_METERS[level], field };
        const row = document.createElement('div');
        row.className = 'tx-meter';
        const label = document.createElement('span');
        label.textContent = meter.label;
        const bar = document.createElement('div');
        bar.className = 'bar';
        bar.setAttribute('role', 'meter');
        bar.setAttribute('aria-label', meter.label);
        bar.setAttribute('aria-valuemin', '0');
        bar.setAttribute('aria-valuemax', String(meter.full));
        const fill = document.createElement('div');
        fill.className = 'fill';
        bar.append(fill);
        const value = document.createElement('span');
        value.className = 'value';
        row.append(label, bar, value);
        bars[level] = { meter, row, bar, fill, value };
        return row;
      }));
    }

    function transmit(state) {
      let any = false;
      for (const { meter, row, bar, fill, value } of Object.values(bars)) {
        const v = state && state.ptt ? state[meter.field] : undefined;
        row.hidden = v === undefined;
        if (v === undefined) continue;
        any = true;
        fill.style.width = `${Math.min(100, Math.max(0, (v / meter.full) * 100))}%`;
        value.textContent = meter.text(v);
        bar.setAttribute('aria-valuenow', String(v));
        bar.setAttribute('aria-valuetext', meter.text(v));
      }
      el.tx.hidden = !any;
    }

    return { strength, offer, transmit };
  };
}(window.movanePanel = window.movanePanel || {}));
