'use strict';
// For the commands that run until interrupted.

// Resolves on SIGINT or SIGTERM. A radio's own timers do not keep the
// process alive; this one does, until then.
function untilSignal() {
  const keepAlive = setInterval(() => {}, 60000);
  return new Promise((resolve) => {
    const done = () => {
      process.off('SIGINT', done);
      process.off('SIGTERM', done);
      clearInterval(keepAlive);
      resolve();
    };
    process.on('SIGINT', done);
    process.on('SIGTERM', done);
  });
}

module.exports = { untilSignal };
