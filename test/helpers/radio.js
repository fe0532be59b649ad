'use strict';
// Radios on the TS-2000 emulator, for the tests of Radio and its parts.
const { spawn } = require('child_process');
const { once } = require('events');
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

// Runs a program in a node of its own, which must end by itself (it is
// killed after 10 s); resolves { code, signal, out } with its standard output.
async function runAlone(program) {
  const child = spawn(process.execPath, ['-e', program], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
  const [code, signal] = await once(child, 'exit');
  clearTimeout(timer);
  return { code, signal, out };
}

module.exports = { TS2000, ts2000, runAlone };
