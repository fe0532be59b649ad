// The panel's page: shows what the server pushes over its event stream and
// sends the operator's commands as JSON. PTT is on only while the button is
// held: releasing it, leaving the page or losing the stream unkeys.
'use strict';

(function panel() {
  const { formatWidth, formatStrength, parseFrequency } = window.movaneFormat;
  const token = new URLSearchParams(window.location.search).get('token');
  const query = token ? `?token=${encodeURIComponent(token)}` : '';
  const $ = (id) => document.getElementById(id);
  const el = {
    title: $('title'), link: $('link'), radio: $('radio'), frequency: $('frequency'),
    tune: $('tune'), tuneInput: $('tune-input'), mode: $('mode'), passband: $('passband'), width: $('width'),
    vfoA: $('vfo-a'), vfoB: $('vfo-b'), split: $('split'), splitInfo: $('split-info'),
    meterRest: $('meter-rest'), meterText: $('meter-text'), ptt: $('ptt'), message: $('message'),
  };

  let client = null;
  let state = null;

  function say(text) {
    el.message.textContent = text || '';
  }

  function post(command, body, options = {}) {
    const headers = { 'Content-Type': 'application/json' };
    if (token) headers.Authorization = `Bearer ${token}`;
    return fetch(`api/${command}`, { method: 'POST', headers, body: JSON.stringify(body), ...options })
      .then(async (res) => {
        if (res.ok) return res.json();
        const reply = await res.json().catch(() => ({ error: res.statusText }));
        throw new Error(reply.error);
      });
  }

  function send(command, body) {
    return post(command, body).then(() => say(''), (err) => { say(err.message); throw err; });
  }

  // --- the frequency display: one span per digit, worth its place ---------

  // "14.074 000": the MHz digits, the point, kHz and Hz in groups of three.
  function showFrequency(hz) {
    const h = Math.round(hz);
    const digits = String(h).padStart(7, '0');
    const spans = [];
    for (let i = 0; i < digits.length; i++) {
      const place = digits.length - 1 - i; // 10^place Hz
      if (place === 5) spans.push('<span class="dot">.</span>');
      if (place === 2) spans.push('<span class="gap"></span>');
      spans.push(`<span class="digit" data-place="${place}">${digits[i]}</span>`);
    }
    el.frequency.innerHTML = spans.join('');
    el.frequency.dataset.hz = String(h);
  }

  // Tuning requests go one at a time; turns of the wheel meanwhile add up
  // to the next one.
  let tuneTarget = null;
  let tuning = false;
  function tuneTo(hz) {
    tuneTarget = hz;
    showFrequency(hz);
    if (tuning) return;
    tuning = true;
    const next = () => {
      const target = tuneTarget;
      tuneTarget = null;
      // On failure the display goes back to what the radio last said.
      send('frequency', { frequency: target }).then(() => true, () => false).then((ok) => {
        if (tuneTarget !== null) return next();
        tuning = false;
        if (!ok && state) showFrequency(state.frequency);
        return undefined;
      });
    };
    next();
  }

  el.frequency.addEventListener('wheel', (event) => {
    const digit = event.target.closest('.digit');
    if (!digit || !state || state.frequency === undefined) return;
    event.preventDefault();
    const step = 10 ** Number(digit.dataset.place);
    const from = tuneTarget !== null ? tuneTarget : Number(el.frequency.dataset.hz);
    tuneTo(Math.max(0, from + (event.deltaY < 0 ? step : -step)));
  }, { passive: false });

  el.tune.addEventListener('submit', (event) => {
    event.preventDefault();
    const hz = parseFrequency(el.tuneInput.value);
    if (!Number.isFinite(hz)) {
      say('Type a frequency: 14.074 (MHz), 14074 (kHz), 14074000 (Hz), or with a unit');
      return;
    }
    send('frequency', { frequency: hz }).then(() => el.tuneInput.select(), () => {});
  });

  // --- mode, VFO, split -------------------------------------------------------

  el.mode.addEventListener('change', () => send('mode', { mode: el.mode.value, passband: el.passband.value }).catch(() => {}));
  el.passband.addEventListener('change', () => send('mode', { mode: el.mode.value, passband: el.passband.value }).catch(() => {}));
  for (const button of [el.vfoA, el.vfoB]) {
    button.addEventListener('click', () => send('vfo', { vfo: button.dataset.vfo }).catch(() => {}));
  }
  el.split.addEventListener('change', () => {
    const txVfo = state && state.vfo === 'VFO-B' ? 'VFO-A' : 'VFO-B';
    send('split', el.split.checked ? { enabled: true, txVfo } : { enabled: false }).catch(() => {});
  });

  // --- PTT: on while held ---------------------------------------------------

  let held = false;
  let holdMs = 3000;
  let renewTimer = null;
  let pttChain = Promise.resolve();
  // In order, one after the other: a release never overtakes its press, and
  // a renewal queued before a release is dropped.
  function pttRequest(on, { renew = false, ...options } = {}) {
    const body = renew ? { ptt: true, client, renew } : { ptt: on, client };
    pttChain = pttChain.then(() => (on && !held ? undefined : post('ptt', body, options)))
      .then(() => {}, (err) => {
        say(err.message);
        if (on) release();
      });
  }
  function press(event) {
    if (held) return;
    if (event && event.pointerId !== undefined) el.ptt.setPointerCapture(event.pointerId);
    held = true;
    el.ptt.classList.add('held');
    pttRequest(true);
    // The server unkeys when it stops hearing that the button is still held.
    renewTimer = setInterval(() => pttRequest(true, { renew: true }), holdMs / 3);
  }
  function release() {
    if (!held) return;
    held = false;
    clearInterval(renewTimer);
    el.ptt.classList.remove('held');
    pttRequest(false, { keepalive: true });
  }
  el.ptt.addEventListener('pointerdown', (event) => {
    if (event.button === 0) press(event);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) el.ptt.addEventListener(type, release);
  el.ptt.addEventListener('keydown', (event) => {
    if (event.code === 'Space' && !event.repeat) { event.preventDefault(); press(); }
  });
  el.ptt.addEventListener('keyup', (event) => { if (event.code === 'Space') release(); });
  el.ptt.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('blur', release);
  window.addEventListener('pagehide', release);
  document.addEventListener('visibilitychange', () => { if (document.hidden) release(); });

  // --- what the server pushes ---------------------------------------------

  function showOnline(online, error) {
    el.radio.hidden = false;
    el.radio.textContent = online ? 'online' : 'offline';
    el.radio.className = `badge ${online ? 'online' : 'offline'}`;
    el.radio.title = error || '';
    document.body.classList.toggle('radio-offline', !online);
  }

  function show(s) {
    state = s;
    if (s.frequency !== undefined && !tuning) showFrequency(s.frequency);
    if (s.mode !== undefined) el.mode.value = s.mode;
    el.width.textContent = s.passband ? formatWidth(s.passband) : '';
    el.vfoA.setAttribute('aria-pressed', String(s.vfo === 'VFO-A'));
    el.vfoB.setAttribute('aria-pressed', String(s.vfo === 'VFO-B'));
    el.split.checked = s.split === true;
    el.split.disabled = s.split === undefined;
    el.splitInfo.textContent = s.split && s.txVfo ? `TX on ${s.txVfo}` : '';
    if (s.strength !== undefined) {
      // S0 (-54 dB) to S9+60 dB across the bar.
      el.meterRest.style.width = `${100 - Math.min(100, Math.max(0, ((s.strength + 54) / 114) * 100))}%`;
      el.meterText.textContent = formatStrength(s.strength);
    }
    el.ptt.classList.toggle('on-air', s.ptt === true);
  }

  // movane serve's clients: protocol, address, what each did last, PTT.
  function showStation(clients) {
    const list = document.getElementById('station-clients');
    document.getElementById('station').hidden = false;
    list.replaceChildren(...clients.map((c) => {
      const item = document.createElement('li');
      item.textContent = `${c.protocol} ${c.address}: ${c.action || 'connected'}`;
      if (c.ptt) {
        const ptt = document.createElement('strong');
        ptt.textContent = ' holds PTT';
        item.append(ptt);
      }
      return item;
    }));
  }

  const events = new EventSource(`events${query}`);
  events.addEventListener('hello', (event) => {
    const hello = JSON.parse(event.data);
    client = hello.client;
    holdMs = hello.holdMs;
    el.link.textContent = 'connected';
    el.link.className = 'badge online';
    if (hello.title) {
      el.title.textContent = hello.title;
      document.title = `${hello.title} - movane`;
    }
    el.mode.replaceChildren(...hello.modes.map((mode) => new Option(mode, mode)));
    showOnline(hello.online);
    if (hello.state) show(hello.state);
    if (hello.station) showStation(hello.station);
  });
  events.addEventListener('state', (event) => show(JSON.parse(event.data).state));
  events.addEventListener('station', (event) => showStation(JSON.parse(event.data).clients));
  events.addEventListener('offline', (event) => showOnline(false, JSON.parse(event.data).error));
  events.addEventListener('online', () => showOnline(true));
  events.addEventListener('transmit-timeout', (event) => say(JSON.parse(event.data).message));
  events.addEventListener('error', () => {
    // The server is gone or restarting: it has unkeyed; so do we.
    client = null;
    release();
    el.link.textContent = 'disconnected';
    el.link.className = 'badge offline';
  });
}());
