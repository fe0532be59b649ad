// The panel's page: shows what the server pushes over its event stream and
// sends the operator's commands as JSON. What it shows never outlives its
// cause: controls are disabled, saying why, while the server or the radio is
// gone; a message clears when the radio comes back or the next command
// succeeds; the badges say whose state they show.
'use strict';

(function panelPage(panel) {
  const { formatWidth, formatFrequency } = window.movaneFormat;
  const token = new URLSearchParams(window.location.search).get('token');
  const $ = (id) => document.getElementById(id);
  const el = Object.fromEntries([
    'title', 'link', 'radio', 'notice', 'announce', 'controls', 'vfo-name', 'on-air', 'on-air-time', 'display',
    'frequency', 'step-down', 'step', 'step-up', 'other', 'tx', 'vfo-a', 'vfo-b', 'vfo-copy', 'vfo-swap', 'split',
    'tune', 'tune-input', 'bands', 'mode', 'passband', 'width', 'offsets', 'sliders', 'smeter', 'meter-bar',
    'meter-rest', 'meter-peak', 'meter-scale', 'meter-text', 'tx-meters', 'ptt', 'ptt-label', 'message',
    'station', 'station-clients',
  ].map((id) => [id.replace(/-(\w)/g, (_, c) => c.toUpperCase()), $(id)]));

  const SLIDER_LABELS = { AF: 'AF gain', RF: 'RF gain', SQL: 'Squelch', RFPOWER: 'RF power' };
  const OFFSET_STEP_HZ = 10;

  let serverUp = false;
  let radioUp = null; // null: not known
  let offlineError = null;
  let state = null;
  let offers = null;
  let onAirSince = null;
  let onAirTimer = null;

  const live = () => serverUp && radioUp === true;

  function say(text) {
    el.message.textContent = text || '';
  }
  function announce(text) {
    el.announce.textContent = text;
  }

  function post(command, body, options = {}) {
    const headers = { 'Content-Type': 'application/json' };
    if (token) headers.Authorization = `Bearer ${token}`;
    return fetch(`api/${command}`, { method: 'POST', headers, body: JSON.stringify(body), ...options })
      .then(async (res) => {
        const reply = await res.json().catch(() => ({ error: res.statusText }));
        if (!res.ok) throw new Error(reply.error);
        return reply;
      });
  }

  // A command of the operator's: its failure is said until the next one succeeds.
  function send(command, body) {
    return post(command, body).then((reply) => { say(''); return reply; }, (err) => { say(err.message); throw err; });
  }

  // Sends the latest of values given quickly one after another, one request at a time.
  function latest(sendValue) {
    let waiting;
    let busy = false;
    const next = () => {
      const value = waiting;
      waiting = undefined;
      sendValue(value).catch(() => {}).then(() => {
        if (waiting !== undefined) next();
        else busy = false;
      });
    };
    return (value) => {
      waiting = value;
      if (busy) return;
      busy = true;
      next();
    };
  }

  const tuning = panel.tuning({
    frequency: el.frequency, display: el.display, tune: el.tune, tuneInput: el.tuneInput,
    stepDown: el.stepDown, stepUp: el.stepUp, step: el.step, bands: el.bands,
  }, { send, live, current: () => (state ? state.frequency : undefined), say });

  const meters = panel.meters({
    smeter: el.smeter, bar: el.meterBar, rest: el.meterRest, peak: el.meterPeak, text: el.meterText,
    scale: el.meterScale, tx: el.txMeters,
  });

  const ptt = panel.ptt(el.ptt, {
    request: (body, options) => post('ptt', body, options).then((reply) => { if (reply.pending) say(reply.message); }),
    changed: (held) => el.ptt.classList.toggle('held', held),
    failed: say,
  });

  // --- mode, VFO, split -------------------------------------------------------

  // The mode and split follow the radio, though not over the operator's change.
  const modeShown = following(null, (mode) => { el.mode.value = mode; });
  const splitShown = following(el.split.parentElement, (on) => { el.split.checked = on; });
  const sendMode = () => {
    modeShown.moved();
    modeShown.sent(send('mode', { mode: el.mode.value, passband: el.passband.value })).catch(() => {});
  };
  el.mode.addEventListener('change', sendMode);
  el.passband.addEventListener('change', sendMode);
  for (const button of [el.vfoA, el.vfoB]) {
    button.addEventListener('click', () => send('vfo', { vfo: button.dataset.vfo }).catch(() => {}));
  }
  el.vfoCopy.addEventListener('click', () => send('vfos', { operation: 'copy' }).catch(() => {}));
  el.vfoSwap.addEventListener('click', () => send('vfos', { operation: 'swap' }).catch(() => {}));
  el.split.addEventListener('change', () => {
    splitShown.moved();
    const txVfo = state && state.vfo === 'VFO-B' ? 'VFO-A' : 'VFO-B';
    splitShown.sent(send('split', el.split.checked ? { enabled: true, txVfo } : { enabled: false })).catch(() => {});
  });

  // --- levels and offsets: made for what this radio offers ------------------

  // A control the operator moves shows the radio's readings, except those
  // made before the radio had its move: none while the move's command is on
  // its way, then only those the server numbers after the ones its answer
  // counts. A failed move shows the radio's last reading again. No reading
  // hides its row, if it has one.
  function following(row, apply) {
    let moves = 0;
    let inFlight = 0;
    let holding = false;
    let staleUpTo = -Infinity;
    let latest;
    return {
      moved() {
        moves += 1;
        holding = true;
      },
      // The command a move sent.
      sent(promise) {
        const move = moves;
        inFlight += 1;
        promise.then((reply) => ({ after: reply && reply.after }), () => ({ failed: true })).then(({ after, failed }) => {
          inFlight -= 1;
          if (inFlight > 0 || move !== moves) return;
          holding = false;
          staleUpTo = failed || typeof after !== 'number' ? -Infinity : after;
          if (failed && latest !== undefined) apply(latest.value);
        });
        return promise;
      },
      show(value, reading) {
        if (row) row.hidden = value === undefined;
        latest = { value };
        if (value === undefined || holding || (typeof reading === 'number' && reading <= staleUpTo)) return;
        apply(value);
      },
    };
  }

  // field -> { show(value) }: the controls fed from the radio's state.
  let fed = {};

  function makeSliders(sliders) {
    fed = Object.fromEntries(Object.entries(fed).filter(([field]) => field === 'rit' || field === 'xit'));
    el.sliders.replaceChildren(...sliders.map(({ level, field }) => {
      const id = `level-${level}`;
      const label = document.createElement('label');
      label.htmlFor = id;
      label.textContent = SLIDER_LABELS[level] || level;
      const input = Object.assign(document.createElement('input'), { type: 'range', id, min: 0, max: 100, step: 1 });
      const output = document.createElement('output');
      output.htmlFor = id;
      output.className = 'value';
      const row = document.createElement('div');
      row.className = 'slider';
      row.append(label, input, output);
      const radio = following(row, (value) => {
        input.value = String(Math.round(value * 100));
        output.textContent = `${input.value} %`;
      });
      input.addEventListener('input', () => {
        radio.moved();
        output.textContent = `${input.value} %`;
        setLevel(Number(input.value) / 100);
      });
      const setLevel = latest((value) => radio.sent(send('level', { level, value })));
      fed[field] = radio;
      return row;
    }));
  }

  function makeOffsets(o) {
    const rows = [['rit', 'RIT', o.maxRit], ['xit', 'XIT', o.maxXit]].filter(([, , max]) => max > 0);
    for (const field of ['rit', 'xit']) delete fed[field];
    el.offsets.replaceChildren(...rows.map(([field, name, max]) => {
      const row = document.createElement('div');
      row.className = 'row offset';
      row.setAttribute('role', 'group');
      row.setAttribute('aria-label', name);
      const label = document.createElement('span');
      label.textContent = name;
      const value = document.createElement('output');
      value.className = 'value offset-value';
      let offset = 0;
      const showOffset = (hz) => { value.textContent = `${hz > 0 ? '+' : ''}${hz} Hz`; };
      const radio = following(row, (hz) => {
        offset = hz;
        showOffset(hz);
      });
      const setOffset = latest((hz) => radio.sent(send(field, { offset: hz })));
      const button = (text, aria, to) => {
        const b = Object.assign(document.createElement('button'), { type: 'button', textContent: text });
        b.setAttribute('aria-label', `${name} ${aria}`);
        b.addEventListener('click', () => {
          offset = Math.max(-max, Math.min(max, to()));
          radio.moved();
          showOffset(offset);
          setOffset(offset);
        });
        return b;
      };
      row.append(label, button('\u2212', `down ${OFFSET_STEP_HZ} Hz`, () => offset - OFFSET_STEP_HZ), value,
        button('+', `up ${OFFSET_STEP_HZ} Hz`, () => offset + OFFSET_STEP_HZ), button('Clear', 'clear', () => 0));
      fed[field] = radio;
      return row;
    }));
  }

  function offer(o) {
    offers = o;
    el.mode.replaceChildren(...o.modes.map((mode) => new Option(mode, mode)));
    tuning.offerBands(o.receiveRanges);
    makeSliders(o.sliders);
    makeOffsets(o);
    meters.offer(o.meters);
    el.vfoCopy.hidden = o.vfoCopy === null;
    el.vfoSwap.hidden = o.vfoSwap === null;
    if (state) show(state);
  }

  // --- what the server pushes ---------------------------------------------

  // Controls work only while both the server and the radio are there; the
  // notice says why they do not.
  function showReach() {
    el.link.textContent = serverUp ? 'server: connected' : serverUp === false && el.link.dataset.seen ? 'server: disconnected' : 'server: connecting';
    el.link.className = `badge ${serverUp ? 'good' : el.link.dataset.seen ? 'bad' : ''}`;
    const radioText = !serverUp || radioUp === null ? 'unknown' : radioUp ? 'online' : 'offline';
    el.radio.textContent = `radio: ${radioText}`;
    el.radio.className = `badge ${radioText === 'online' ? 'good' : radioText === 'offline' ? 'bad' : ''}`;
    el.radio.title = radioText === 'offline' && offlineError ? offlineError : '';
    let why = '';
    if (!serverUp && el.link.dataset.seen) why = 'No connection to the panel\u2019s server; trying again. The controls come back when it answers.';
    else if (serverUp && radioUp === false) why = `The radio is offline${offlineError ? ` (${offlineError})` : ''}. The controls come back when it answers.`;
    el.notice.textContent = why;
    el.notice.hidden = why === '';
    el.controls.disabled = !live();
    el.frequency.setAttribute('aria-disabled', String(!live()));
    if (!live()) ptt.release();
  }

  function setRadio(online, error) {
    const was = radioUp;
    radioUp = online;
    offlineError = online ? null : error || offlineError;
    if (online && was === false) {
      // What the outage caused is over.
      say('');
      announce('Radio online');
    } else if (!online && was !== false) {
      announce(`Radio offline${offlineError ? `: ${offlineError}` : ''}`);
    }
    showReach();
  }

  function tickOnAir() {
    const s = Math.floor((Date.now() - onAirSince) / 1000);
    el.onAirTime.textContent = `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  }

  function showOnAir(on, onAirMs) {
    if (on && onAirSince === null) {
      onAirSince = Date.now() - (onAirMs || 0);
      tickOnAir();
      onAirTimer = setInterval(tickOnAir, 1000);
      announce('On air');
    } else if (!on && onAirSince !== null) {
      onAirSince = null;
      clearInterval(onAirTimer);
      announce('Receiving');
    }
    el.onAir.hidden = !on;
    el.ptt.classList.toggle('on-air', on);
    el.pttLabel.textContent = on ? 'ON AIR' : 'PTT';
  }

  const vfoName = (vfo) => ({ 'VFO-A': 'VFO A', 'VFO-B': 'VFO B', 'VFO-MEM': 'Memory' }[vfo] || 'VFO');
  const otherName = (vfo) => ({ 'VFO-A': 'VFO B', 'VFO-B': 'VFO A' }[vfo] || 'Other VFO');

  function show(s, onAirMs, reading) {
    state = s;
    if (s.frequency !== undefined) tuning.radioAt(s.frequency);
    el.vfoName.textContent = vfoName(s.vfo);
    modeShown.show(s.mode, reading);
    el.width.textContent = s.passband ? formatWidth(s.passband) : '';
    el.vfoA.setAttribute('aria-pressed', String(s.vfo === 'VFO-A'));
    el.vfoB.setAttribute('aria-pressed', String(s.vfo === 'VFO-B'));
    el.other.textContent = s.otherFrequency === undefined ? ''
      : `${otherName(s.vfo)} ${formatFrequency(s.otherFrequency)}${s.otherMode ? ` ${s.otherMode}` : ''}`;
    splitShown.show(s.split, reading);
    el.tx.textContent = s.split && s.txVfo
      ? `TX ${s.txFrequency === undefined ? '' : `${formatFrequency(s.txFrequency)} `}on ${vfoName(s.txVfo)}${s.txMode ? ` ${s.txMode}` : ''}` : '';
    meters.strength(s.strength);
    meters.transmit(s);
    for (const [field, control] of Object.entries(fed)) control.show(s[field], reading);
    el.sliders.hidden = el.sliders.querySelectorAll('.slider:not([hidden])').length === 0;
    el.offsets.hidden = el.offsets.querySelectorAll('.offset:not([hidden])').length === 0;
    showOnAir(s.ptt === true, onAirMs);
  }

  // movane serve's clients: protocol, address, what each did last, PTT.
  function showStation(clients) {
    el.station.hidden = false;
    el.stationClients.replaceChildren(...clients.map((c) => {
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

  // The rotator's compass, where one is served beside the radio.
  const compass = window.movanePanel.compass({
    rotator: $('rotator'), rose: $('rose'), needle: $('needle'), mark: $('mark'), azimuth: $('rotator-azimuth'),
    elevation: $('elevation'), elevationRow: $('elevation-row'), elevationValue: $('elevation-value'),
    status: $('rotator-status'), stop: $('rotator-stop'),
  }, {
    point: (azimuth, elevation) => send('point', { azimuth, elevation }).catch(() => {}),
    stop: () => send('stopRotator', {}).catch(() => {}),
  });

  // One event with the whole picture: after hello, and after a stream that
  // stalled drained.
  function picture(data) {
    setRadio(data.online, data.error);
    if (data.state) show(data.state, data.onAirMs, data.reading);
    if (data.station) showStation(data.station);
    if (data.rotator) compass.show(data.rotator);
  }

  const events = new EventSource(`events${token ? `?token=${encodeURIComponent(token)}` : ''}`);
  events.addEventListener('hello', (event) => {
    const hello = JSON.parse(event.data);
    serverUp = true;
    el.link.dataset.seen = 'yes';
    ptt.connected(hello.client, hello.holdMs);
    if (hello.title) {
      el.title.textContent = hello.title;
      el.title.title = hello.title;
      document.title = `${hello.title} - movane`;
    }
    say('');
    offer(hello.offers);
    compass.offer(hello.rotatorOffers || null);
    if (hello.rotatorOffers) $('rotator-title').textContent = `Rotator: ${hello.rotatorOffers.title}`;
    picture(hello);
  });
  events.addEventListener('rotator', (event) => compass.show(JSON.parse(event.data)));
  events.addEventListener('state', (event) => picture(JSON.parse(event.data)));
  events.addEventListener('offers', (event) => offer(JSON.parse(event.data)));
  events.addEventListener('station', (event) => showStation(JSON.parse(event.data).clients));
  events.addEventListener('offline', (event) => setRadio(false, JSON.parse(event.data).error));
  events.addEventListener('online', () => setRadio(true));
  events.addEventListener('transmit-timeout', (event) => {
    const { message } = JSON.parse(event.data);
    ptt.release();
    say(message);
    announce(message);
  });
  events.addEventListener('error', () => {
    // The server is gone or restarting: it has unkeyed; so do we.
    if (serverUp) announce('Connection to the panel\u2019s server lost');
    serverUp = false;
    ptt.connected(null);
    showReach();
  });
  showReach();
}(window.movanePanel = window.movanePanel || {}));
