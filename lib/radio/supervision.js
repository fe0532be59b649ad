'use strict';
// Supervision: whether the radio is still there, told from the outcome of
// every call. An I/O error, or a timeout three times in a row, takes it
// offline: the lost connection is closed and reopened after a delay that
// doubles up to a limit. Each open, close, destroy and loss starts a new
// era; an outcome of an earlier era says nothing of the radio now.

// The codes of a line or daemon connection that is gone, and of a radio
// that did not answer (Hamlib words either differently by version and call).
const LOST = new Set(['RIG_EIO']);
const TIMED_OUT = new Set(['RIG_ETIMEOUT']);
const TIMEOUTS_BEFORE_OFFLINE = 3;
// And the failures after which a command may still have reached the radio.
const MAY_HAVE_REACHED = new Set([...LOST, ...TIMED_OUT, 'RIG_EPROTO', 'RIG_ETRUNC']);

function mayHaveReached(err) {
  return MAY_HAVE_REACHED.has(err && err.code);
}

// And those of a call the radio (or the daemon's) does not have.
const UNAVAILABLE = new Set(['RIG_ENAVAIL', 'RIG_ENIMPL']);

function unavailable(err) {
  return UNAVAILABLE.has(err && err.code);
}

class Supervisor {
  #reconnect;
  // { isOpen(), open(), close(), release?() }: the connection underneath, not
  // supervised; release() unkeys one that was given up while keyed.
  #connection;
  // { followed(), offline(err), online() }: what the radio does then.
  #hooks;
  #following = false;
  #offline = false;
  #era = 0;
  #timeouts = 0;
  #backoff = 0;
  #reopenTimer = null;
  #reopening = null;

  constructor(reconnect, connection, hooks) {
    this.#reconnect = reconnect;
    this.#connection = connection;
    this.#hooks = hooks;
  }

  // Open through this object (opened, and no close() or destroy() since).
  get following() { return this.#following; }
  get offline() { return this.#offline; }
  get era() { return this.#era; }
  // The reopening in progress, or null.
  get reopening() { return this.#reopening; }

  // The object's open(): one that is offline is reopened; the first open
  // starts following it.
  open() {
    if (this.#following && this.#offline) return this.reopen();
    return this.#connection.open().then((status) => {
      if (!this.#following) this.follow();
      return status;
    });
  }

  // The object's close(): following ends first (stop, which ends this
  // object's following and what the object does with it); an offline
  // connection is already given up, or is closed once its reopening ends.
  // One given up while keyed is opened once more to unkey (release).
  close(stop = () => this.stop()) {
    const connection = this.#connection;
    if (!this.#following) return connection.close();
    const reopening = this.#reopening;
    stop();
    const end = () => {
      if (connection.isOpen()) return connection.close();
      return connection.release ? connection.release() : 0;
    };
    if (!reopening) return end();
    return reopening.catch(() => {}).then(end);
  }

  // Opened: a new era with nothing counted against the radio.
  follow() {
    this.#following = true;
    this.#offline = false;
    this.#era++;
    this.#timeouts = 0;
    this.#backoff = this.#reconnect ? this.#reconnect.first : 0;
    this.#hooks.followed();
  }

  // Closed or destroyed: a new era, and no more reopening.
  stop() {
    this.#following = false;
    this.#offline = false;
    this.#era++;
    clearTimeout(this.#reopenTimer);
    this.#reopenTimer = null;
    this.#reopening = null;
  }

  // Passes the call's promise on (its value through use), noting what its
  // outcome says of the radio.
  supervise(promise, use = (value) => value) {
    const era = this.#era;
    return promise.then((value) => {
      if (era === this.#era) this.#timeouts = 0;
      return use(value, era);
    }, (err) => {
      if (era === this.#era) this.#failed(err);
      throw err;
    });
  }

  #failed(err) {
    if (!this.#following || this.#offline) return;
    const code = err && err.code;
    if (TIMED_OUT.has(code)) {
      if (++this.#timeouts < TIMEOUTS_BEFORE_OFFLINE) return;
    } else if (!LOST.has(code)) {
      this.#timeouts = 0;
      return;
    }
    this.#goOffline(err);
  }

  #goOffline(err) {
    this.#offline = true;
    this.#era++;
    this.#hooks.offline(err);
    // The lost connection is closed now; reopening waits its delay.
    if (this.#connection.isOpen()) this.#connection.close().catch(() => {});
    this.#scheduleReopen();
  }

  #scheduleReopen() {
    if (!this.#reconnect || !this.#offline) return;
    const delay = this.#backoff;
    this.#backoff = Math.min(this.#backoff * 2, this.#reconnect.max);
    this.#reopenTimer = setTimeout(() => { this.reopen().catch(() => {}); }, delay);
    this.#reopenTimer.unref();
  }

  // One attempt to open the radio again; resolves 0 once it is back.
  reopen() {
    clearTimeout(this.#reopenTimer);
    this.#reopenTimer = null;
    if (this.#reopening) return this.#reopening;
    const era = this.#era;
    const connection = this.#connection;
    const attempt = (async () => {
      if (connection.isOpen()) await connection.close().catch(() => {});
      return connection.open();
    })();
    this.#reopening = attempt.then((status) => {
      if (era !== this.#era) return status;
      this.#reopening = null;
      this.follow();
      this.#hooks.online();
      return status;
    }, (err) => {
      if (era === this.#era) {
        this.#reopening = null;
        this.#scheduleReopen();
      }
      throw err;
    });
    return this.#reopening;
  }
}

module.exports = { Supervisor, mayHaveReached, unavailable };
