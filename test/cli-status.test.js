'use strict';
// movane status: only what it shows is read from the radio; --json keeps
// its keys; through rigctld the title names the daemon and its radio.
const test = require('node:test');
const assert = require('node:assert');
const emulator = require('./helpers/kenwood-emulator');
const { startRigctld } = require('./helpers/rigctld');
const { runCli } = require('./helpers/cli');

test.describe('status on a TS-2000', () => {
  let emu;
  test.before(async () => { emu = await emulator.start(); });
  test.after(async () => { if (emu) await emu.stop(); });

  // The commands a command line sent the emulator.
  async function sent(args) {
    const before = emu.received.length;
    const r = await runCli([...args, '--model', 'ts2000', '--port', emu.path]);
    assert.strictEqual(r.status, 0, r.stderr);
    return { r, commands: emu.received.slice(before) };
  }
  // What is sent besides what opening and closing send.
  function beyond(commands, base) {
    const rest = [...commands];
    for (const c of base) {
      const i = rest.indexOf(c);
      if (i >= 0) rest.splice(i, 1);
    }
    return rest;
  }

  test('reads no carrier detect and no tones: a few commands beyond opening', async () => {
    const { commands: openClose } = await sent(['serial', '--open']);
    const { r, commands } = await sent(['status']);
    assert.deepStrictEqual(r.stdout.split('\n').slice(1, -1).map((l) => l.split(/ {2,}/)[0]),
      ['frequency', 'mode', 'VFO', 'split', 'PTT', 'S-meter']);
    const extra = beyond(commands, openClose);
    // The DCD read is "BY" (retried while the emulator refuses it); the
    // CTCSS read "IF"; the six readings shown cost a command each at most.
    assert.ok(!extra.includes('BY') && !extra.includes('IF'), extra.join(' '));
    assert.ok(extra.length <= 6, extra.join(' '));
    // The emulator's log does see those reads: --json carries them.
    const json = await sent(['status', '--json']);
    assert.ok(beyond(json.commands, openClose).includes('BY'), 'the JSON report reads DCD');
  });

  test('--json keeps its keys', async () => {
    const { r } = await sent(['status', '--json']);
    const report = JSON.parse(r.stdout);
    assert.deepStrictEqual(Object.keys(report), ['connection', 'frequency', 'mode', 'vfo', 'split', 'ptt', 'strength',
      'supportedLevels', 'supportedFunctions', 'ctcssTone']);
    assert.deepStrictEqual(report.mode, { mode: 'USB', bandwidth: 2200 });
    assert.deepStrictEqual(report.split, { enabled: false, txVfo: 'VFO-A' });
    assert.deepStrictEqual([report.frequency, report.vfo, report.ptt, report.strength, report.ctcssTone],
      [14250000, 'VFO-A', false, 0, 885]);
  });
});

test('through rigctld the title names the daemon and the radio it serves', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  for (const [options, served] of [[{}, 'Hamlib Dummy (model 1)'], [{ model: 2014, args: ['-r', emu.path] }, 'Kenwood TS-2000 (model 2014)']]) {
    const daemon = await startRigctld(options);
    try {
      const r = await runCli(['status', '--port', daemon.address]);
      assert.strictEqual(r.status, 0, r.stderr);
      assert.ok(r.stdout.split('\n').includes(`rigctld at ${daemon.address}, serving ${served}`), r.stdout);
    } finally {
      await daemon.stop();
    }
  }
});
