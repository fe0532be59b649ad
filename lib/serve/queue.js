'use strict';
// The served radio's jobs, one at a time: the transmitter's first (a key or
// an unkey waits for at most the one job in progress), then the operator's
// (the panel), then the clients' in turn, one job of each client with work
// waiting before the next of any, so that a client sending a flood of
// requests waits for itself and the others do not notice.
const LANES = ['transmitter', 'operator'];

// What a job of a client that went away rejects with: nobody asks for it
// any more, but another client may have been waiting for the same read.
class OwnerGone extends Error {
  constructor() {
    super('the client went away before its turn');
    this.code = 'MOVANE_CLIENT_GONE';
  }
}

class RadioQueue {
  // lane name -> jobs, in order.
  #lanes = new Map(LANES.map((lane) => [lane, []]));
  // client -> its jobs; the map's order is the turn.
  #clients = new Map();
  #running = false;

  // Runs fn() (which returns a promise) when its turn comes; resolves or
  // rejects as it does. lane: 'transmitter', 'operator' or 'client'.
  run(owner, fn, lane = 'client') {
    return new Promise((resolve, reject) => {
      const job = { fn, resolve, reject };
      if (lane !== 'client') {
        this.#lanes.get(lane).push(job);
      } else {
        const jobs = this.#clients.get(owner);
        if (jobs) jobs.push(job);
        else this.#clients.set(owner, [job]);
      }
      this.#next();
    });
  }

  // Jobs waiting, the one running not counted.
  get waiting() {
    let count = 0;
    for (const jobs of this.#lanes.values()) count += jobs.length;
    for (const jobs of this.#clients.values()) count += jobs.length;
    return count;
  }

  // The waiting jobs of a client that is gone are dropped: they reject
  // with OwnerGone.
  forget(owner) {
    const jobs = this.#clients.get(owner);
    if (!jobs) return;
    this.#clients.delete(owner);
    for (const job of jobs) job.reject(new OwnerGone());
  }

  #take() {
    for (const jobs of this.#lanes.values()) if (jobs.length > 0) return jobs.shift();
    for (const [owner, jobs] of this.#clients) {
      const job = jobs.shift();
      // Its turn is over: to the back, or out when it has nothing more.
      this.#clients.delete(owner);
      if (jobs.length > 0) this.#clients.set(owner, jobs);
      return job;
    }
    return undefined;
  }

  #next() {
    if (this.#running) return;
    const job = this.#take();
    if (!job) return;
    this.#running = true;
    let pending;
    try {
      pending = Promise.resolve(job.fn());
    } catch (err) {
      pending = Promise.reject(err);
    }
    pending.then(job.resolve, job.reject).finally(() => {
      this.#running = false;
      this.#next();
    });
  }
}

module.exports = { RadioQueue, OwnerGone };
