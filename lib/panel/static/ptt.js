// PTT held from the page: on while Space is held on the focused button, or
// a pointer (mouse, finger, pen) is down on it. Every way a hold can end
// releases it: the key or pointer let go anywhere, the pointer leaving the
// button, focus leaving it, Escape or any other key, the page hidden or
// left, the window losing focus. The page renews the hold only while the
// key or pointer is still down on the button.
'use strict';

(function pttPart(panel) {
  // button; request(body, fetchOptions) -> a promise (the server's answer);
  // changed(held): the hold began or ended; failed(message).
  panel.ptt = function ptt(button, { request, changed, failed }) {
    let hold = null; // { by: 'key' | 'pointer', pointerId }
    let holdMs = 3000;
    let client = null;
    let renewTimer = null;
    let chain = Promise.resolve();

    // In order, one after the other: a release never overtakes its press,
    // and a press or renewal queued before a release is dropped.
    function send(body, options = {}) {
      const pressing = body.ptt === true;
      chain = chain.then(() => (pressing && hold === null ? undefined : request(body, options)))
        .then(() => {}, (err) => {
          if (pressing) {
            failed(err.message);
            release();
          }
        });
    }

    function stillHeld() {
      if (hold === null || document.hidden) return false;
      return hold.by === 'key' ? document.activeElement === button : button.hasPointerCapture(hold.pointerId);
    }

    function press(by, pointerId) {
      if (hold !== null || button.disabled || client === null) return;
      hold = { by, pointerId };
      changed(true);
      send({ ptt: true, client });
      // The server unkeys when it stops hearing that the button is still held.
      renewTimer = setInterval(() => {
        if (stillHeld()) send({ ptt: true, client, renew: true });
        else release();
      }, holdMs / 3);
    }

    function release() {
      if (hold === null) return;
      hold = null;
      clearInterval(renewTimer);
      changed(false);
      send({ ptt: false, client }, { keepalive: true });
    }

    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      try {
        button.setPointerCapture(event.pointerId);
      } catch (_) {
        return;
      }
      press('pointer', event.pointerId);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(type, (event) => { if (hold && hold.pointerId === event.pointerId) release(); });
    }
    // Sliding off the button lets it go, as a real PTT switch would.
    button.addEventListener('pointermove', (event) => {
      if (!hold || hold.pointerId !== event.pointerId) return;
      const r = button.getBoundingClientRect();
      if (event.clientX < r.left || event.clientX > r.right || event.clientY < r.top || event.clientY > r.bottom) release();
    });
    button.addEventListener('keydown', (event) => {
      if (event.code !== 'Space' || event.repeat || hold !== null) return;
      event.preventDefault();
      event.stopPropagation();
      press('key');
    });
    // Watched on the window, before anything else on the page: a hold ends
    // with its key let go anywhere, and with any other key.
    window.addEventListener('keyup', (event) => {
      if (hold && hold.by === 'key' && event.code === 'Space') release();
    }, true);
    window.addEventListener('keydown', (event) => {
      if (!hold) return;
      if (hold.by === 'key' && event.code === 'Space') {
        if (event.repeat) event.preventDefault();
        return;
      }
      release();
    }, true);
    button.addEventListener('keyup', (event) => { if (event.code === 'Space') event.preventDefault(); });
    button.addEventListener('blur', release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('blur', release);
    window.addEventListener('pagehide', release);
    document.addEventListener('visibilitychange', () => { if (document.hidden) release(); });

    return {
      get held() { return hold !== null; },
      release,
      // The page's event stream: its client id (null when it is gone) and the server's hold time.
      connected(id, ms) {
        client = id;
        if (ms) holdMs = ms;
        if (id === null) release();
      },
    };
  };
}(window.movanePanel = window.movanePanel || {}));
