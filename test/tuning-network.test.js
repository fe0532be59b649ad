'use strict';
// Through Hamlib's own rigctld on loopback: what a network Movane sets is
// what the daemon holds, as Hamlib's own client rigctl reads it.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { execFile } = require('child_process');
const { Movane } = require(path.join(__dirname, '..'));
const { startRigctld } = require(path.join(__dirname, 'helpers', 'rigctld'));
const { hamlib, moduleVfoName } = require(path.join(__dirname, 'helpers', 'hamlib'));

let daemon;
let rig;
test.before(async () => {
  // PTT type RIG: the dummy rig keys only with it.
  daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
  rig = new Movane(2, daemon.address);
  await rig.open();
});
test.after(async () => {
  try {
    if (rig) {
      await rig.close().catch(() => {});
      await rig.destroy();
    }
  } finally {
    if (daemon) await daemon.stop();
  }
});

// rigctl's answers to the commands, one line each (m and s answer two).
// From 4.6 on rigctl prints the daemon's banner ("rigctld: Hamlib 4.6.2 ...")
// before the answers.
function rigctl(...commands) {
  return new Promise((resolve, reject) => {
    execFile('rigctl', ['-m', '2', '-r', daemon.address, ...commands], { encoding: 'utf8', timeout: 20000 }, (err, stdout, stderr) => {
      if (err) reject(new Error(`rigctl ${commands.join(' ')}: ${err.message} ${stderr}`));
      else resolve(stdout.split('\n').filter((line) => line && !/^rigctld: Hamlib /.test(line)));
    });
  });
}

test('frequency, mode and passband, split and PTT set through the module are held by the daemon', async () => {
  assert.strictEqual(await rig.setVfo('VFO-A'), 0);
  assert.strictEqual(await rig.setFrequency(14074000), 0);
  assert.strictEqual(await rig.setMode('USB', 'narrow'), 0);
  assert.strictEqual(await rig.setSplit(true), 0);
  assert.strictEqual(await rig.setPtt(true), 0);
  assert.deepStrictEqual(await rigctl('f', 'm', 's', 't'), ['14074000', 'USB', '1800', '1', 'VFOB', '1']);
  // And the module reads the same back.
  assert.strictEqual(await rig.getFrequency(), 14074000);
  assert.strictEqual((await rig.getMode()).mode, 'USB');
  assert.deepStrictEqual(await rig.getSplit(), { enabled: true, txVfo: 'VFO-B' });

  assert.strictEqual(await rig.setPtt(false), 0);
  assert.strictEqual(await rig.setSplit(true, 'VFO-A', 'VFO-A'), 0);
  assert.strictEqual(await rig.setMode('CW', 'wide'), 0);
  assert.deepStrictEqual(await rigctl('t', 's', 'm'), ['0', '1', 'VFOA', 'CW', '2400']);
  // Split off naming VFO B after transmitting on A: the dummy of 4.5 takes
  // B, later ones keep A, as Hamlib's own dummy does in-process.
  await rig.setSplit(false);
  assert.deepStrictEqual(await rigctl('s'), ['0', hamlib().txVfoAfterSplitOff]);
});

test('the VFO selected through the module is the daemon\'s', async () => {
  // The dummy behind the daemon names the VFOs as Hamlib's own dummy does
  // (Main and Sub in 4.5, VFOA and VFOB later).
  const { vfoAfterA, vfoAfterB } = hamlib();
  assert.strictEqual(await rig.setVfo('VFO-B'), 0);
  assert.deepStrictEqual(await rigctl('v'), [vfoAfterB]);
  assert.strictEqual(await rig.setFrequency(7074000), 0);
  assert.strictEqual(await rig.setVfo('VFO-A'), 0);
  assert.deepStrictEqual(await rigctl('v'), [vfoAfterA]);
  assert.strictEqual(await rig.getVfo(), moduleVfoName(vfoAfterA));
  assert.strictEqual(await rig.getFrequency('VFO-B'), 7074000);
  assert.notStrictEqual(await rig.getFrequency('VFO-A'), 7074000);
});
