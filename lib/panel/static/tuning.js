// The panel's frequency display and every way of tuning: typing, a digit's
// wheel, the keyboard on the display (arrows, Page Up/Down), the step
// buttons, the band buttons. Tuning requests go one at a time; steps taken
// meanwhile add up to the next one.
'use strict';

(function tuningPart(panel) {
  // A wheel step is this many pixels of vertical motion, however it comes:
  // one notch of a mouse wheel, or many small events of a trackpad.
  const WHEEL_STEP_PX = 100;
  const WHEEL_LINE_PX = WHEEL_STEP_PX / 3;
  const WHEEL_PAUSE_MS = 600;
  const FREQUENCY_PX = 72;
  // Amateur bands (start, end, where a first visit tunes) in Hz.
  const BANDS = [
    ['160 m', 1.8e6, 2.0e6, 1.84e6], ['80 m', 3.5e6, 4.0e6, 3.573e6], ['60 m', 5.3515e6, 5.3665e6, 5.357e6],
    ['40 m', 7.0e6, 7.3e6, 7.074e6], ['30 m', 10.1e6, 10.15e6, 10.136e6], ['20 m', 14.0e6, 14.35e6, 14.074e6],
    ['17 m', 18.068e6, 18.168e6, 18.1e6], ['15 m', 21.0e6, 21.45e6, 21.074e6], ['12 m', 24.89e6, 24.99e6, 24.915e6],
    ['10 m', 28.0e6, 29.7e6, 28.074e6], ['6 m', 50e6, 54e6, 50.313e6], ['4 m', 70e6, 70.5e6, 70.154e6],
    ['2 m', 144e6, 148e6, 144.174e6], ['70 cm', 420e6, 450e6, 432.174e6],
  ].map(([name, start, end, first]) => ({ name, start, end, first }));
  const STEPS = [1, 10, 100, 500, 1e3, 2.5e3, 5e3, 6.25e3, 9e3, 10e3, 12.5e3, 25e3, 100e3, 1e6];

  function stepText(hz) {
    if (hz >= 1e6) return `${hz / 1e6} MHz`;
    return hz >= 1e3 ? `${hz / 1e3} kHz` : `${hz} Hz`;
  }

  const bandOf = (hz) => BANDS.find((b) => hz >= b.start && hz <= b.end);

  // el: { frequency, display, tune, tuneInput, stepDown, stepUp, step, bands };
  // send(command, body) -> a promise; live() -> whether commands can go;
  // current() -> the radio's frequency, or undefined; say(text).
  panel.tuning = function tuning(el, { send, live, current, say }) {
    const { formatFrequency, parseFrequency } = window.movaneFormat;
    let place = 3; // the selected digit: 10^place Hz
    let shownHz = null;
    let target = null;
    let busy = false;
    let bandMemory = {};
    try { bandMemory = JSON.parse(localStorage.getItem('movane-bands') || '{}'); } catch (_) { /* none kept */ }

    // --- the display: one span per digit, worth its place ------------------

    function describe() {
      el.frequency.setAttribute('aria-valuenow', String(shownHz === null ? 0 : shownHz));
      el.frequency.setAttribute('aria-valuetext', shownHz === null ? 'unknown'
        : `${formatFrequency(shownHz)}, tuning by ${stepText(10 ** place)}`);
    }

    // Fits the digits to the width they have, on one line.
    function fit() {
      const box = el.display;
      const room = box.clientWidth - (box.querySelector('.unit') || { offsetWidth: 0 }).offsetWidth - 12;
      el.frequency.style.fontSize = `${FREQUENCY_PX}px`;
      const natural = el.frequency.scrollWidth;
      if (natural > room && room > 0) el.frequency.style.fontSize = `${Math.floor(FREQUENCY_PX * (room / natural) * 100) / 100}px`;
    }

    function show(hz) {
      const h = Math.round(hz);
      const digits = String(h).padStart(7, '0');
      const count = el.frequency.querySelectorAll('.digit').length;
      place = Math.min(place, digits.length - 1);
      const spans = [];
      for (let i = 0; i < digits.length; i++) {
        const p = digits.length - 1 - i;
        if (p === 5) spans.push('<span class="dot">.</span>');
        if (p === 2) spans.push('<span class="gap"></span>');
        spans.push(`<span class="digit${p === place ? ' selected' : ''}" data-place="${p}">${digits[i]}</span>`);
      }
      el.frequency.innerHTML = spans.join('');
      el.frequency.dataset.hz = String(h);
      shownHz = h;
      describe();
      if (count !== digits.length) fit();
      for (const button of el.bands.querySelectorAll('button')) {
        button.setAttribute('aria-pressed', String(bandOf(h) !== undefined && bandOf(h).name === button.dataset.band));
      }
    }

    function select(p) {
      const digits = el.frequency.querySelectorAll('.digit').length;
      place = Math.max(0, Math.min(digits - 1, p));
      for (const d of el.frequency.querySelectorAll('.digit')) d.classList.toggle('selected', Number(d.dataset.place) === place);
      describe();
    }

    // --- tuning -------------------------------------------------------------

    function tuneTo(hz) {
      if (!live() || !Number.isFinite(hz)) return;
      target = Math.max(0, Math.round(hz));
      show(target);
      if (busy) return;
      busy = true;
      const next = () => {
        const to = target;
        target = null;
        // On failure the display goes back to what the radio last said.
        send('frequency', { frequency: to }).then(() => true, () => false).then((ok) => {
          if (target !== null) return next();
          busy = false;
          if (!ok && current() !== undefined) show(current());
          return undefined;
        });
      };
      next();
    }

    const from = () => (target !== null ? target : shownHz);
    function stepBy(hz) {
      if (from() === null) return;
      tuneTo(from() + hz);
    }

    // Wheel motion adds up per digit; a step is taken per WHEEL_STEP_PX.
    let wheel = { place: null, sum: 0, at: 0 };
    el.frequency.addEventListener('wheel', (event) => {
      const digit = event.target.closest('.digit');
      if (!digit || shownHz === null) return;
      event.preventDefault();
      if (!live() || Math.abs(event.deltaX) > Math.abs(event.deltaY) || event.deltaY === 0) return;
      const scale = event.deltaMode === 1 ? WHEEL_LINE_PX : event.deltaMode === 2 ? WHEEL_STEP_PX : 1;
      const p = Number(digit.dataset.place);
      const now = performance.now();
      if (wheel.place !== p || now - wheel.at > WHEEL_PAUSE_MS || Math.sign(wheel.sum) === -Math.sign(event.deltaY)) {
        wheel = { place: p, sum: 0, at: now };
      }
      wheel.at = now;
      wheel.sum += event.deltaY * scale;
      const steps = Math.trunc(wheel.sum / WHEEL_STEP_PX);
      if (steps === 0) return;
      wheel.sum -= steps * WHEEL_STEP_PX;
      // Wheel up (negative) tunes up.
      stepBy(-steps * 10 ** p);
    }, { passive: false });

    el.frequency.addEventListener('click', (event) => {
      const digit = event.target.closest('.digit');
      if (digit) select(Number(digit.dataset.place));
      el.frequency.focus();
    });

    // The display is one spin button: Left/Right choose the digit, Up/Down
    // tune by it, Page Up/Down by ten of it.
    el.frequency.addEventListener('keydown', (event) => {
      const moves = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 };
      if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
        event.preventDefault();
        select(place + (event.key === 'ArrowLeft' ? 1 : -1));
      } else if (moves[event.key] !== undefined) {
        event.preventDefault();
        stepBy(moves[event.key] * 10 ** place);
      }
    });

    for (const hz of STEPS) el.step.append(new Option(stepText(hz), String(hz), hz === 1e3, hz === 1e3));
    const step = () => Number(el.step.value);
    // A step button lands on a multiple of the step, as a radio's dial does.
    const onGrid = (hz, direction) => {
      const s = step();
      const base = Math.round(hz / s) * s;
      return base !== hz && Math.sign(base - hz) === direction ? base : base + direction * s;
    };
    el.stepUp.addEventListener('click', () => { if (from() !== null) tuneTo(onGrid(from(), 1)); });
    el.stepDown.addEventListener('click', () => { if (from() !== null) tuneTo(onGrid(from(), -1)); });

    el.tune.addEventListener('submit', (event) => {
      event.preventDefault();
      const hz = parseFrequency(el.tuneInput.value);
      if (!Number.isFinite(hz)) {
        say('Type a frequency: 14.074 (MHz), 14074 (kHz), 14074000 (Hz), or with a unit');
        return;
      }
      send('frequency', { frequency: hz }).then(() => el.tuneInput.select(), () => {});
    });

    // The bands the radio receives, each remembering where it was last left.
    function offerBands(ranges) {
      const covered = (hz) => ranges.some((r) => hz >= r.start && hz <= r.end);
      el.bands.replaceChildren(...BANDS.filter((b) => covered(b.first)).map((band) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = band.name;
        button.dataset.band = band.name;
        button.setAttribute('aria-pressed', 'false');
        button.addEventListener('click', () => {
          const kept = bandMemory[band.name];
          tuneTo(kept >= band.start && kept <= band.end && covered(kept) ? kept : band.first);
        });
        return button;
      }));
      el.bands.hidden = el.bands.children.length === 0;
      if (shownHz !== null) show(shownHz);
    }

    function radioAt(hz) {
      if (!busy) show(hz);
      const band = bandOf(hz);
      if (band && bandMemory[band.name] !== hz) {
        bandMemory[band.name] = hz;
        try { localStorage.setItem('movane-bands', JSON.stringify(bandMemory)); } catch (_) { /* not kept */ }
      }
    }

    new ResizeObserver(fit).observe(el.display);
    describe();
    return { radioAt, offerBands, fit };
  };
}(window.movanePanel = window.movanePanel || {}));
