'use strict';
// Radios on the TS-2000 emulator, for the tests of Radio and its parts.
const path = require('path');
const emulator = require('./kenwood-emulator');

const { Radio } = require(path.join(__dirname, '..', '..'));

const TS2000 = 2014;

// A TS-2000 Radio on a fresh emulator. quick: a short timeout and no
// retries, so that an outage is seen within a few polls. With t, closed and
// stopped after the test.
async function ts2000(t, options, { quick = false } = {}) {
  const emu = await emulator.start();
  const radio = new Radio(TS2000, emu.path, options);
  if (quick) {
    await radio.setSerialConfig('timeout', '50');
    await radio.setSerialConfig('retry', '0');
  }
  if (t) {
    t.after(async () => {
      if (radio.getConnectionInfo().isOpen) await radio.close();
      await radio.destroy();
      await emu.stop();
    });
  }
  return { emu, radio };
}

module.exports = { TS2000, ts2000 };
