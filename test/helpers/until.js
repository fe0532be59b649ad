'use strict';
const { once } = require('events');
// Resolves with the first truthy value of check() (which may return a
// promise), tried every 10 ms; rejects naming what did not happen in time.
function until(what, check, ms = 5000) {
  return new Promise((resolve, reject) => {
    const deadline = Date.now() + ms;
    const poll = async () => {
      const value = await check();
      if (value) return resolve(value);
      if (Date.now() > deadline) return reject(new Error(`${what}: not within ${ms} ms`));
      return setTimeout(() => poll().catch(reject), 10);
    };
    poll().catch(reject);
  });
}

// The next emission of the event, or a failure after ms. A timer of its
// own, not AbortSignal.timeout's: the Radio's timers never keep the loop
// alive, so the wait must.
async function next(emitter, event, ms = 5000) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(new Error(`no '${event}' within ${ms} ms`)), ms);
  try {
    return await once(emitter, event, { signal: controller.signal });
  } finally {
    clearTimeout(timer);
  }
}

module.exports = { until, next };
