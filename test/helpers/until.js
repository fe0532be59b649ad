'use strict';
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

module.exports = { until };
