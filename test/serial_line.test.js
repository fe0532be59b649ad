'use strict';
// A real serial line: Hamlib's TS-2000 backend (model 2014) on a
// pseudo-terminal made by socat, with our own Kenwood emulator on the far side.
const test = require('node:test');
const assert = require('node:assert');
const { execFile, execFileSync } = require('child_process');
const path = require('path');

const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');
const emulator = require('./helpers/kenwood-emulator');
const { hamlib } = require('./helpers/hamlib');

const TS2000 = 2014;

// What the pty holds, from stty. Linux's pty forces 8 data bits and clears
// the parity enable flag whatever it is asked; speed, stop bits and the odd
// flag it keeps.
function lineSettings(device) {
  const text = execFileSync('stty', ['-F', device, '-a'], { encoding: 'utf8' });
  const flag = (name) => new RegExp(`(^|\\s)${name}(\\s|$)`).test(text);
  return {
    rate: Number(/speed (\d+) baud/.exec(text)[1]),
    stop_bits: flag('cstopb') ? 2 : 1,
    parodd: flag('parodd') ? 1 : 0,
  };
}

test.describe('a TS-2000 on a pseudo-terminal', () => {
  let emu;
  test.before(async () => { emu = await emulator.start(); });
  test.after(async () => { if (emu) await emu.stop(); });

  test('line settings made before open are what the line carries after open', async () => {
    const configs = [
      { rate: '9600', data_bits: '7', stop_bits: '2', serial_parity: 'Even' },
      // Changed while closed, for the next open.
      { rate: '4800', data_bits: '8', stop_bits: '1', serial_parity: 'Odd' },
    ];
    const run = await runWithFaults({}, `
      const { execFile, execFileSync } = require('child_process');
      const rig = new Movane(${TS2000}, ${JSON.stringify(emu.path)});
      const seen = [];
      for (const config of ${JSON.stringify(configs)}) {
        for (const [name, value] of Object.entries(config)) await rig.setSerialConfig(name, value);
        await rig.open();
        seen.push(execFileSync('stty', ['-F', ${JSON.stringify(emu.device)}, '-a'], { encoding: 'utf8' }));
        await rig.close();
      }
      await rig.destroy();
      return seen;
    `);
    assert.strictEqual(run.code, 0, run.stderr);
    assert.ok(Array.isArray(run.result), JSON.stringify(run.result));
    // Hamlib's setup of the line at each open: the last tcsetattr before
    // the open returned.
    const opens = [];
    let last = null;
    for (const c of run.calls) {
      if (c.fn === 'tcsetattr') last = c.args;
      if (c.fn === 'rig_close') { opens.push(last); last = null; }
    }
    assert.strictEqual(opens.length, configs.length);
    configs.forEach((config, i) => {
      const odd = config.serial_parity === 'Odd' ? '1' : '0';
      assert.deepStrictEqual(opens[i], {
        rate: config.rate, data_bits: config.data_bits, stop_bits: config.stop_bits, parenb: '1', parodd: odd,
      }, `open ${i + 1}`);
    });
    // And what the pty holds, read by stty while the rig was open.
    run.result.forEach((text, i) => {
      const config = configs[i];
      assert.match(text, new RegExp(`speed ${config.rate} baud`), `open ${i + 1}`);
      assert.match(text, config.stop_bits === '2' ? /(^|\s)cstopb/ : /(^|\s)-cstopb/, `open ${i + 1}`);
      assert.match(text, config.serial_parity === 'Odd' ? /(^|\s)parodd/ : /(^|\s)-parodd/, `open ${i + 1}`);
    });
    assert.ok(emu.received.includes('ID'), 'the backend talked over the line');
  });

  test('setFrequency reaches the radio as FA, getFrequency reads its answer', async () => {
    const rig = new Movane(TS2000, emu.path);
    try {
      await rig.open();
      const from = emu.received.length;
      assert.strictEqual(await rig.setFrequency(7074000), 0);
      assert.ok(emu.received.slice(from).includes('FA00007074000'), emu.received.slice(from).join(' '));
      assert.strictEqual(emu.state.FA, '00007074000');
      // The knob turned on the radio. Hamlib answers frequency reads from its
      // cache for a while after a set (500 ms in 4.5, about a second from 4.6
      // on): each read until one asks the radio gives the value set, and
      // that one the radio's.
      emu.state.FA = '00010136000';
      const deadline = Date.now() + 5000;
      let asked = false;
      let read;
      while (!asked && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 150));
        const before = emu.received.length;
        read = await rig.getFrequency();
        asked = emu.received.slice(before).includes('FA');
        if (!asked) assert.strictEqual(read, 7074000, 'a read from the cache');
      }
      assert.ok(asked, 'no frequency read reached the radio');
      assert.strictEqual(read, 10136000);
    } finally {
      await rig.destroy();
    }
  });

  test('a silent radio makes a call reject after the timeout set, and the object stays usable', async () => {
    const rig = new Movane(TS2000, emu.path);
    try {
      await rig.open();
      await rig.setSerialConfig('timeout', '200');
      await rig.setSerialConfig('retry', '0');
      emu.setSilent(true);
      let from = emu.received.length;
      const started = Date.now();
      // A set command is followed by "ID;", whose answer never comes.
      await assert.rejects(rig.setCtcssTone(1000), { message: 'Communication timed out' });
      const waited = Date.now() - started;
      assert.ok(waited >= 190 && waited < 200 + 1500, `rejected after ${waited} ms`);
      assert.deepStrictEqual(emu.received.slice(from), ['TN12', 'ID']);

      // Each retry sends the command again.
      await rig.setSerialConfig('retry', '2');
      from = emu.received.length;
      await assert.rejects(rig.setCtcssTone(1000), { message: 'Communication timed out' });
      assert.deepStrictEqual(emu.received.slice(from), ['TN12', 'ID', 'TN12', 'ID', 'TN12', 'ID']);

      emu.setSilent(false);
      assert.strictEqual(await rig.setCtcssTone(885), 0);
      assert.strictEqual(emu.state.TN, '08');
      assert.strictEqual(await rig.getSerialConfig('timeout'), '200');
      assert.strictEqual(await rig.close(), 0);
    } finally {
      emu.setSilent(false);
      await rig.destroy();
    }
  });

  test('open against a silent radio rejects with the timeout; a later open succeeds', async () => {
    const rig = new Movane(TS2000, emu.path);
    try {
      await rig.setSerialConfig('timeout', '200');
      await rig.setSerialConfig('retry', '0');
      emu.setSilent(true);
      await assert.rejects(rig.open(), { message: 'Communication timed out' });
      assert.strictEqual(rig.getConnectionInfo().isOpen, false);
      emu.setSilent(false);
      assert.strictEqual(await rig.open(), 0);
      assert.strictEqual(rig.getConnectionInfo().isOpen, true);
      // The backend's own rate: 57600 in 4.5, 115200 from 4.6 on.
      assert.deepStrictEqual(lineSettings(emu.device), { rate: hamlib().ts2000MaxRate, stop_bits: 1, parodd: 0 });
    } finally {
      emu.setSilent(false);
      await rig.destroy();
    }
  });

  test('the command line sets the line up before it opens the radio', async () => {
    const cli = path.join(__dirname, '..', 'bin', 'movane.js');
    const run = (args) => new Promise((resolve) => {
      execFile(process.execPath, [cli, 'serial', '--model', String(TS2000), '--port', emu.path, ...args],
        { encoding: 'utf8', timeout: 30000 }, (err, stdout, stderr) => resolve({ code: err ? err.code : 0, stdout, stderr }));
    });
    const ok = await run(['--set', 'rate=19200,stop_bits=2', '--ptt', 'NONE', '--dcd', 'CD', '--open', '--json']);
    assert.strictEqual(ok.code, 0, ok.stderr);
    const report = JSON.parse(ok.stdout);
    assert.strictEqual(report.serial.rate, '19200');
    assert.strictEqual(report.serial.stop_bits, '2');
    assert.strictEqual(report.pttType, 'NONE');
    assert.strictEqual(report.dcdType, 'CD');
    assert.strictEqual(report.opened, true);
    const refused = await run(['--set', 'rate=14400']);
    assert.strictEqual(refused.code, 2, 'a value of the command line, refused before the radio');
    assert.strictEqual(refused.stderr, 'movane: --set rate=14400: Invalid baud rate value\n');
  });
});
