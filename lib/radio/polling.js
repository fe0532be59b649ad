'use strict';
// Polling: a snapshot every interval while the radio wants one. Radios
// polled at the same interval share one timer, so that their snapshots
// start together and end together: the process wakes once for all of them,
// not once for each. The timer never keeps the process alive.

// interval -> { timer, pollers }
const clocks = new Map();

class Poller {
  #interval;
  // () => whether the radio is to be polled now (open, online, listened to).
  #wanted;
  // () => whether the radio's queue is empty.
  #idle;
  // () => a promise of one snapshot.
  #read;
  #reading = false;

  constructor(interval, { wanted, idle, read }) {
    this.#interval = interval;
    this.#wanted = wanted;
    this.#idle = idle;
    this.#read = read;
  }

  // A snapshot of the polling is in progress.
  get reading() { return this.#reading; }

  // Joins or leaves the interval's clock as wanted() now says.
  update() {
    const interval = this.#interval;
    let clock = clocks.get(interval);
    if (!this.#wanted()) {
      if (clock && clock.pollers.delete(this) && clock.pollers.size === 0) {
        clearInterval(clock.timer);
        clocks.delete(interval);
      }
      return;
    }
    if (clock && clock.pollers.has(this)) return;
    if (!clock) {
      const pollers = new Set();
      const timer = setInterval(() => { for (const poller of pollers) poller.#tick(); }, interval);
      timer.unref();
      clock = { timer, pollers };
      clocks.set(interval, clock);
    }
    clock.pollers.add(this);
    // The first snapshot at once, not at the next tick.
    this.#tick();
  }

  // A snapshot is queued only behind nothing: a program's call then waits
  // for at most the one in progress.
  #tick() {
    if (this.#reading || !this.#wanted() || !this.#idle()) return;
    this.#reading = true;
    this.#read().catch(() => {}).then(() => { this.#reading = false; });
  }
}

module.exports = { Poller };
