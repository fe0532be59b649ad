'use strict';
// movane set: the frequency forms, the VFO spellings, and a report read from
// the radio after the setting, not from a cache.
const test = require('node:test');
const assert = require('node:assert');
const { execFile } = require('child_process');
const emulator = require('./helpers/kenwood-emulator');
const { startRigctld } = require('./helpers/rigctld');
const { runCli } = require('./helpers/cli');

// The report's rows (label -> value), whatever else shares standard output
// (Hamlib's event and banner lines).
function rows(stdout) {
  return Object.fromEntries(stdout.split('\n').map((l) => /^(\S+) {2,}(.+)$/.exec(l)).filter(Boolean).map((m) => [m[1], m[2]]));
}

test('--freq takes hertz, k, M and G, with or without Hz', async () => {
  const cases = [
    ['14074000', '14.074 000 MHz'], ['14.074M', '14.074 000 MHz'], ['7074k', '7.074 000 MHz'],
    ['7.0745MHz', '7.074 500 MHz'], ['3573.5kHz', '3.573 500 MHz'], ['1.296G', '1296.000 000 MHz'],
    ['146,52M', '146.520 000 MHz'], ['10.1 MHz', '10.100 000 MHz'],
  ];
  const results = await Promise.all(cases.map(([freq]) => runCli(['set', '--freq', freq])));
  results.forEach((r, i) => {
    assert.strictEqual(r.status, 0, `${cases[i][0]}: ${r.stderr}`);
    assert.strictEqual(rows(r.stdout).frequency, cases[i][1], cases[i][0]);
  });
});

test('--vfo takes the module\'s names and Hamlib\'s, in any case', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  for (const [vfo, fr] of [['VFOB', '1'], ['a', '0'], ['vfo-b', '1'], ['VFOA', '0'], ['B', '1'], ['VFO-A', '0']]) {
    const r = await runCli(['set', '--model', '2014', '--port', emu.path, '--vfo', vfo]);
    assert.strictEqual(r.status, 0, `${vfo}: ${r.stderr}`);
    assert.strictEqual(emu.state.FR, fr, vfo);
    // Read from the radio after the selection: the VFO, and no split (the
    // TS-2000's FR selects the transmit VFO too).
    assert.deepStrictEqual([rows(r.stdout).VFO, rows(r.stdout).split], [fr === '1' ? 'VFO-B' : 'VFO-A', 'off'], vfo);
  }
});

// What Hamlib's own rigctl reads from the daemon afterwards: the mode and
// its passband, the last two lines (Hamlib 4.6 prints the daemon's banner
// first).
function rigctlMode(address) {
  return new Promise((resolve, reject) => {
    execFile('rigctl', ['-m', '2', '-r', address, 'm'], { encoding: 'utf8', timeout: 30000 }, (err, stdout) => {
      if (err) return reject(err);
      const [mode, width] = stdout.trim().split('\n').slice(-2);
      return resolve(`${mode}, passband ${Number(width) >= 1000 ? `${Number(width) / 1000} kHz` : `${width} Hz`}`);
    });
  });
}

test('after setting the mode through rigctld the report has the passband the radio has', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  for (const daemonOptions of [{}, { model: 2014, args: ['-r', emu.path] }]) {
    const daemon = await startRigctld(daemonOptions);
    try {
      // Each mode after another, so that a passband kept from before shows.
      for (const mode of ['USB', 'CW', 'USB']) {
        const r = await runCli(['set', '--port', daemon.address, '--mode', mode]);
        assert.strictEqual(r.status, 0, r.stderr);
        assert.strictEqual(rows(r.stdout).mode, await rigctlMode(daemon.address), `${daemonOptions.model || 1} ${mode}`);
      }
    } finally {
      await daemon.stop();
    }
  }
});
