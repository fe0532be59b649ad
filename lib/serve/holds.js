'use strict';
// The transmitter shared by every client: it is keyed while at least one
// client holds PTT. Each hold keys (again: a radio keyed by someone else
// meanwhile is keyed once more); the last release unkeys, and so does the
// operator's release, which drops every hold. Requests take effect in the
// order they came. A keying that fails takes the client's hold back, and
// one that may have reached the radio anyway (it timed out, the line
// failed) is undone at once unless someone else holds PTT: the client was
// told it does not transmit. An unkey that fails is tried again every
// second until it goes through or someone holds PTT again. Nothing is sent
// to a radio no hold has keyed since it was last unkeyed.
const RETRY_MS = 1000;

class PttHolds {
  #setPtt;
  #mayHaveKeyed;
  #holders = new Set();
  #chain = Promise.resolve();
  #retry = null;
  // A hold has keyed (or tried to) since the last unkey that went through.
  #keyed = false;
  #onChange;

  // setPtt(on) -> a promise of the radio keyed or unkeyed; onChange() after
  // every change of who holds; mayHaveKeyed(err): whether a keying that
  // failed so may still have keyed the radio.
  constructor(setPtt, onChange = () => {}, mayHaveKeyed = () => true) {
    this.#setPtt = setPtt;
    this.#onChange = onChange;
    this.#mayHaveKeyed = mayHaveKeyed;
  }

  holds(client) { return this.#holders.has(client); }
  get count() { return this.#holders.size; }

  // Resolves once the radio is keyed; a failure takes the client's hold
  // back and unkeys a radio the keying may have keyed that nobody holds.
  hold(client) {
    this.#holders.add(client);
    this.#onChange();
    return this.#then(() => {
      const keyed = this.#keyed;
      this.#keyed = true;
      return this.#setPtt(true).catch((err) => {
        if (!this.#mayHaveKeyed(err)) this.#keyed = keyed;
        throw err;
      });
    }).catch((err) => {
      this.release(client).catch(() => {});
      throw err;
    });
  }

  // Resolves once the client's hold is gone and, when it was the last, the
  // radio unkeyed.
  release(client) {
    if (this.#holders.delete(client)) this.#onChange();
    return this.#then(() => (this.#holders.size === 0 ? this.#unkey() : undefined));
  }

  // Every hold dropped and the radio unkeyed.
  releaseAll() {
    if (this.#holders.size > 0) {
      this.#holders.clear();
      this.#onChange();
    }
    return this.#then(() => this.#unkey());
  }

  // The radio was unkeyed without us (its watchdog): nobody holds any more.
  dropped() {
    this.#keyed = false;
    if (this.#holders.size === 0) return;
    this.#holders.clear();
    this.#onChange();
  }

  stop() {
    clearTimeout(this.#retry);
    this.#retry = null;
  }

  #unkey() {
    this.stop();
    if (!this.#keyed) return Promise.resolve(0);
    return this.#setPtt(false).then((status) => {
      if (this.#holders.size === 0) this.#keyed = false;
      return status;
    }, (err) => {
      this.#retry = setTimeout(() => {
        this.#retry = null;
        if (this.#holders.size === 0) this.#then(() => this.#unkey()).catch(() => {});
      }, RETRY_MS);
      throw err;
    });
  }

  #then(step) {
    const link = this.#chain.then(step);
    this.#chain = link.catch(() => {});
    return link;
  }
}

module.exports = { PttHolds };
