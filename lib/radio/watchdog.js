'use strict';
// The transmitter's guard. The watchdog is armed when PTT is first seen on
// (set through the Radio or read in a snapshot), disarmed when it is seen
// off; when the limit passes first it unkeys. A radio that was keyed when
// it went offline is unkeyed as soon as it is back, before anything else,
// unless a caller keys it again.
//
// An unkey is done only once a read of PTT says the radio receives: a
// radio may take the command and go on transmitting (Hamlib does not check).
// Until then it is sent again, after a delay that doubles up to a limit,
// and while the radio is offline it waits for the radio to come back; each
// failed try is reported, none ends the trying. Its timers keep the process
// alive until it has unkeyed.
const { unavailable } = require('./supervision');

// The read waits this long after the unkey: Hamlib's cache (a daemon's too)
// and the Kenwood backends' copy of the status answer with the old state
// for up to 500 ms.
const VERIFY_AFTER_MS = 600;
const RETRY = { first: 1000, max: 8000 };
const STILL_TRANSMITTING = 'Radio still transmitting after PTT off';

const sleep = (ms, keep) => new Promise((resolve) => { keep.timer = setTimeout(resolve, ms); });

class TransmitWatchdog {
  #limitMs;
  #supervisor;
  // { unkey(), readPtt() }: promises of PTT off and of PTT read from the
  // radio (null when it cannot be read), through the Movane underneath.
  #calls;
  // { unkeyed(timedOut), unkeyFailed(err, attempt) }: what the radio does
  // then (timedOut: the limit passed).
  #events;
  // PTT on, as last set through the Radio or seen.
  #keyed = false;
  #limitTimer = null;
  // The unkey owed, or null: { due } (the limit passed: 'transmit-timeout'
  // once it is done).
  #owed = null;
  // Each start and end of an unkey run gets a number: a run whose number
  // is no longer the latest stops at its next step.
  #run = 0;
  // The run's wait in progress ({ timer }).
  #wait = { timer: null };
  #attempts = 0;
  #retryMs = RETRY.first;
  // Callers' setPtt(true) calls so far.
  #requests = 0;

  // limitMs 0: no watchdog, only the unkey after an outage.
  constructor(limitMs, supervisor, calls, events) {
    this.#limitMs = limitMs;
    this.#supervisor = supervisor;
    this.#calls = calls;
    this.#events = events;
  }

  // A caller's setPtt(on) was queued; returns what to call with whether it
  // reached the radio (or may have). Keying again ends an owed unkey (the
  // caller's word is the last), unless the keying did not get through.
  requested(on) {
    if (!on) return (reached) => { if (reached) this.transmitting(false); };
    const owed = this.#owed;
    const request = ++this.#requests;
    this.#end();
    return (reached) => {
      if (reached) {
        // A new transmission: the limit counts from now.
        if (owed) this.#disarm();
        this.transmitting(true);
      } else if (owed && !this.#owed && request === this.#requests) {
        this.#owed = owed;
        this.#unkey();
      }
    };
  }

  // PTT set or seen on or off. An unkey in progress reads PTT itself.
  transmitting(on) {
    if (!this.#supervisor.following || this.#owed) return;
    this.#keyed = on;
    if (!on) {
      this.#disarm();
    } else if (this.#limitMs && !this.#limitTimer) {
      this.#limitTimer = setTimeout(() => this.#limitPassed(), this.#limitMs);
    }
  }

  // The radio is open (again) through the Radio: the unkey owed, or one
  // for a radio that went away keyed, goes now.
  online() {
    if (this.#owed || this.#keyed) this.#unkey();
  }

  // Closed or destroyed (the release unkeys what the object keyed).
  stop() {
    this.#end();
    this.#keyed = false;
    this.#disarm();
  }

  #disarm() {
    clearTimeout(this.#limitTimer);
    this.#limitTimer = null;
  }

  #limitPassed() {
    this.#limitTimer = null;
    if (this.#owed) {
      this.#owed.due = true;
    } else {
      this.#owed = { due: true };
      this.#unkey();
    }
  }

  // Ends the run in progress; nothing is owed any more.
  #end() {
    this.#run++;
    clearTimeout(this.#wait.timer);
    this.#owed = null;
    this.#attempts = 0;
    this.#retryMs = RETRY.first;
  }

  // A call underneath, supervised; one that throws (the radio closed
  // meanwhile) rejects.
  #call(name) {
    return this.#supervisor.supervise(new Promise((resolve) => resolve(this.#calls[name]())));
  }

  // Tries until a read says the radio receives. While the radio is offline
  // it stops; online() starts it again.
  async #unkey() {
    const run = ++this.#run;
    clearTimeout(this.#wait.timer);
    this.#owed = this.#owed || { due: false };
    this.#retryMs = RETRY.first;
    const supervisor = this.#supervisor;
    const current = () => run === this.#run && supervisor.following && !supervisor.offline;
    while (current()) {
      let failure;
      try {
        await this.#call('unkey');
        if (!current()) return;
        await sleep(VERIFY_AFTER_MS, this.#wait);
        if (!current()) return;
        // A radio (or a daemon's) that cannot report PTT is taken at its word.
        const ptt = await this.#call('readPtt').catch((err) => {
          if (unavailable(err)) return null;
          throw err;
        });
        if (run !== this.#run) return;
        if (ptt !== true) return this.#unkeyed();
        failure = Object.assign(new Error(STILL_TRANSMITTING), { code: 'MOVANE_STILL_TRANSMITTING' });
      } catch (err) {
        if (run !== this.#run) return;
        failure = err;
      }
      this.#events.unkeyFailed(failure, ++this.#attempts);
      if (!current()) return;
      await sleep(this.#retryMs, this.#wait);
      this.#retryMs = Math.min(2 * this.#retryMs, RETRY.max);
    }
  }

  #unkeyed() {
    const { due } = this.#owed;
    this.stop();
    this.#events.unkeyed(due);
  }
}

module.exports = { TransmitWatchdog };
