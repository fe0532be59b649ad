'use strict';
// The one place that loads movane.node. A failure says what went wrong and
// lists the ways out. Loading it also installs the exit hook that unkeys,
// so whatever part of the package loads the module first gets the hook.
const path = require('path');
const { CODES, withCode } = require('./errors');

const root = path.join(__dirname, '..');

function load() {
  const file = path.join(root, 'build', 'Release', 'movane.node');
  try {
    return require(file);
  } catch (err) {
    const text = String(err && err.message);
    const lines = ['movane: the native module could not be loaded.', `  ${text}`, 'Possible solutions:'];
    if (err && err.code === CODES.LOAD_FAILED) {
      // Built against one Hamlib, loaded with another: its RIG differs.
      lines.push('- Rebuild it against the Hamlib installed now: npm rebuild movane');
      lines.push('- Or load the Hamlib it was built against (LD_LIBRARY_PATH)');
    } else if (/libhamlib\.so/.test(text)) {
      lines.push('- Install Hamlib 4: sudo apt-get install libhamlib4 (libhamlib4t64 on Debian 13 and Ubuntu 24.04; libhamlib-dev to build)');
      lines.push('- Or put libhamlib.so.4 beside movane.node');
    } else if (err && err.code === 'MODULE_NOT_FOUND') {
      lines.push(`- Build it: npm run build (needs libhamlib-dev, pkg-config, g++, make, python3) in ${root}`);
      lines.push('- Or reinstall the package: npm install movane');
    } else {
      lines.push('- Rebuild it for this Node.js: npm rebuild movane');
      lines.push('- Check that Hamlib 4 is installed: sudo apt-get install libhamlib4');
    }
    const wrapped = withCode(new Error(lines.join('\n')), CODES.LOAD_FAILED);
    wrapped.cause = err;
    throw wrapped;
  }
}

const native = load();

// The end of the process (process.exit(), the loop draining, an uncaught
// exception, a signal that no listener of the program takes) unkeys every
// transmitter keyed on this thread and stops every rotator set turning, and
// on the main thread every worker's too, synchronously: no promise settles
// then. signal-exit leaves a signal
// alone when the program listens for it, and re-raises it otherwise, so the
// exit status is unchanged.
// The native module tells the main thread itself: worker_threads would cost
// every program its load.
const { onExit } = require('signal-exit');
onExit(() => { native.releaseAtExit(native.mainThread); });

module.exports = native;
