'use strict';
// The transmit watchdog: armed when PTT is first seen on, disarmed when it
// is seen off; when the limit passes first it unkeys. An unkey that fails
// is tried again shortly; while the radio is offline it waits for the radio
// to come back. Its timer keeps the process alive until it has unkeyed.
const RETRY_MS = 1000;

class TransmitWatchdog {
  #limitMs;
  #supervisor;
  // () => a promise of PTT off, through the Movane underneath.
  #unkeyCall;
  // () => what the radio does once it has unkeyed.
  #timedOut;
  #timer = null;
  #unkeyWhenOnline = false;

  // limitMs 0: no watchdog.
  constructor(limitMs, supervisor, { unkey, timedOut }) {
    this.#limitMs = limitMs;
    this.#supervisor = supervisor;
    this.#unkeyCall = unkey;
    this.#timedOut = timedOut;
  }

  // PTT seen on or off.
  transmitting(on) {
    if (!this.#limitMs || !this.#supervisor.following) return;
    if (!on) {
      clearTimeout(this.#timer);
      this.#timer = null;
    } else if (!this.#timer) {
      this.#timer = setTimeout(() => this.#unkey(), this.#limitMs);
    }
  }

  // The radio is back: an unkey that waited for it goes now.
  online() {
    if (this.#unkeyWhenOnline) this.#unkey();
  }

  // Closed or destroyed.
  stop() {
    clearTimeout(this.#timer);
    this.#timer = null;
    this.#unkeyWhenOnline = false;
  }

  #unkey() {
    const supervisor = this.#supervisor;
    if (supervisor.offline) {
      this.#unkeyWhenOnline = true;
      return;
    }
    this.#unkeyWhenOnline = false;
    const era = supervisor.era;
    supervisor.supervise(this.#unkeyCall()).then(() => {
      if (era !== supervisor.era) return;
      clearTimeout(this.#timer);
      this.#timer = null;
      this.#timedOut();
    }, () => {
      // Still keyed: try again shortly.
      if (era === supervisor.era && !supervisor.offline) this.#timer = setTimeout(() => this.#unkey(), RETRY_MS);
    });
  }
}

module.exports = { TransmitWatchdog };
