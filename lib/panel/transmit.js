'use strict';
// PTT as the panel holds it. Keying needs a page whose event stream is open,
// so that its loss unkeys, and a renewal from that page every so often; a
// hold that lapsed is not taken up again by a late renewal. A release is
// never refused: when the radio cannot take it now (offline, or the call
// failed) it is owed, sent as soon as the radio is back and before any other
// command of the panel, and tried again until the radio takes it.
const { Refusal } = require('./requests');

const HOLD_MS = 3000;
const RETRY_MS = 1000;

class Transmit {
  #radio;
  #holdMs;
  #hasStream;
  #holder = null;
  #holdTimer = null;
  // Why the last hold ended, for its page's late renewal.
  #ended = { client: null, why: '' };
  // An unkey the radio has not yet taken, and the attempt in flight.
  #owed = false;
  #sending = null;
  #retryTimer = null;

  // hasStream(id): whether that page's event stream is open.
  constructor(radio, { holdMs = HOLD_MS, hasStream }) {
    this.#radio = radio;
    this.#holdMs = holdMs;
    this.#hasStream = hasStream;
  }

  get holdMs() { return this.#holdMs; }
  // Whether an unkey is still owed to the radio.
  get owed() { return this.#owed; }

  // Resolves once no release is in flight: the other commands wait for it.
  // An owed one waiting to be tried again goes now.
  settled() {
    if (this.#owed && !this.#sending && this.#radio.online) this.#unkey();
    return this.#sending ? this.#sending.then(() => {}) : Promise.resolve();
  }

  // { ptt, client, renew } from a page -> a promise of { status, pending? }.
  request({ ptt, client, renew }) {
    if (typeof ptt !== 'boolean') throw new TypeError('ptt must be true or false');
    if (!ptt) {
      this.#letGo();
      return this.#unkey();
    }
    if (!this.#hasStream(client)) throw new Refusal(409, 'No event stream for this page: reload it');
    if (renew === true && this.#holder !== client) {
      throw new Refusal(409, this.#ended.client === client ? this.#ended.why : 'PTT was released');
    }
    // A release on its way goes first; one the radio has not taken bars keying.
    const key = () => {
      if (this.#owed) throw new Refusal(409, 'The radio has not yet taken the last release; try again');
      const keying = this.#holder !== client;
      this.#holder = client;
      clearTimeout(this.#holdTimer);
      this.#holdTimer = setTimeout(() => this.#lapse(client), this.#holdMs);
      return keying ? this.#radio.setPtt(true).then((status) => ({ status })) : Promise.resolve({ status: 0 });
    };
    return this.#sending ? this.#sending.then(key) : key();
  }

  // A page's event stream ended: a hold it had ends with it.
  streamGone(client) { this.#lapse(client); }

  // The radio's watchdog unkeyed: nobody holds PTT any more, and a late
  // renewal hears why.
  timedOut(why) { this.#letGo(why); }

  // The radio went offline: a hold ends (keying again takes a new press)
  // and its release is owed.
  offline() {
    if (this.#holder === null) return;
    this.#letGo();
    this.#unkey();
  }

  // The radio is back: an owed release goes first.
  online() {
    if (this.#owed) this.#unkey();
  }

  // The server is closing: unkeys a held or owed PTT if the radio is there.
  async close() {
    const wanted = this.#holder !== null || this.#owed;
    this.#letGo();
    clearTimeout(this.#retryTimer);
    if (wanted && this.#radio.online) await this.#radio.setPtt(false).catch(() => {});
  }

  #lapse(client) {
    if (this.#holder !== client) return;
    this.#letGo();
    this.#unkey();
  }

  #letGo(why = 'PTT was released') {
    if (this.#holder !== null) this.#ended = { client: this.#holder, why };
    this.#holder = null;
    clearTimeout(this.#holdTimer);
    this.#holdTimer = null;
  }

  // PTT off, or owed: resolves { status: 0 } once the radio took it, else
  // { status: 0, pending: true, message }.
  #unkey() {
    this.#owed = true;
    clearTimeout(this.#retryTimer);
    if (this.#sending) return this.#sending;
    if (!this.#radio.online) return Promise.resolve(this.#pending('Radio is offline'));
    this.#sending = this.#radio.setPtt(false).then(() => {
      this.#sending = null;
      this.#owed = false;
      return { status: 0 };
    }, (err) => {
      this.#sending = null;
      // Offline now: 'online' sends it; otherwise again shortly.
      if (this.#radio.online) {
        this.#retryTimer = setTimeout(() => this.#unkey(), RETRY_MS);
        this.#retryTimer.unref();
      }
      return this.#pending(err.message);
    });
    return this.#sending;
  }

  #pending(reason) {
    return { status: 0, pending: true, message: `${reason}: PTT release will be sent when the radio answers` };
  }
}

module.exports = { Transmit };
