'use strict';
// { network: 'direct' }: a host:port address reached by the model's own
// backend, as a radio whose serial line is on the network (ser2net, a
// serial server) is; here the TS-2000 emulator's line exposed over TCP by
// socat, and Hamlib's flrig client against movane serve. The default stays
// rigctld's (Hamlib's model 2), and an address is checked the same way
// either way.
const test = require('node:test');
const assert = require('node:assert');
const { execFile } = require('child_process');
const path = require('path');

const root = path.join(__dirname, '..');
const { Movane, Radio } = require(root);
const emulator = require('./helpers/kenwood-emulator');
const { serveLine } = require('./helpers/tcp-line');
const { next } = require('./helpers/until');

const TS2000 = 2014;
const bin = path.join(root, 'bin', 'movane.js');

// A fresh emulator's serial line served on a loopback port for one
// connection, as ser2net serves a radio's.
async function serialServer(t) {
  const emu = await emulator.start();
  // Stopped after socat, which is the first to go.
  const address = await serveLine(t, emu.path).catch(async (err) => { await emu.stop(); throw err; });
  t.after(() => emu.stop());
  return { emu, address };
}

test('a TS-2000 whose serial line is served over TCP, reached directly by its own backend', async (t) => {
  const { emu, address } = await serialServer(t);
  const rig = new Movane(TS2000, address, { network: 'direct' });
  assert.deepStrictEqual(rig.getConnectionInfo(),
    { connectionType: 'network', portPath: address, isOpen: false, originalModel: TS2000, currentModel: TS2000 });
  await rig.open();
  assert.strictEqual(await rig.getFrequency(), 14250000);
  assert.strictEqual(await rig.setFrequency(7074000), 0);
  assert.strictEqual(emu.state.FA, '00007074000');
  // The TS-2000's own protocol: it asks the radio who it is first.
  assert.strictEqual(emu.received[0], 'ID');
  assert.ok(emu.received.includes('FA00007074000'), emu.received.join(' '));
  await rig.close();
  await rig.destroy();
});

test('a Radio and the command line take the network option too', async (t) => {
  // A Radio takes it among its options, and follows the radio there.
  const radio = new Radio(TS2000, (await serialServer(t)).address, { network: 'direct', poll: 100, reconnect: false });
  assert.strictEqual(radio.getConnectionInfo().currentModel, TS2000);
  const change = next(radio, 'change', 20000);
  await radio.open();
  const [changed] = await change;
  assert.strictEqual(changed.frequency, 14250000);
  await radio.close();
  await radio.destroy();

  // The command line's --network direct.
  const { emu, address } = await serialServer(t);
  emu.state.FA = '00007074000';
  const run = await new Promise((resolve) => {
    execFile(process.execPath, [bin, 'status', '--model', String(TS2000), '--port', address, '--network', 'direct', '--json'],
      { encoding: 'utf8', timeout: 60000 }, (err, stdout, stderr) => resolve({ code: err ? err.code : 0, stdout, stderr }));
  });
  assert.strictEqual(run.code, 0, run.stderr);
  const report = JSON.parse(run.stdout);
  assert.strictEqual(report.frequency, 7074000);
  assert.strictEqual(report.connection.currentModel, TS2000);
});

test('Hamlib\'s flrig client (model 4), reached directly, drives a radio that movane serve shares over flrig\'s protocol', async (t) => {
  const { serve } = require(root);
  const radio = new Radio(1);
  await radio.open();
  const served = await serve(radio, { rigctld: false, flrig: '127.0.0.1:0' });
  t.after(async () => {
    await served.close();
    await radio.close();
    await radio.destroy();
  });
  const flrig = new Movane(4, served.addresses.flrig, { network: 'direct' });
  assert.strictEqual(flrig.getConnectionInfo().currentModel, 4);
  await flrig.open();
  assert.strictEqual(await flrig.setFrequency(7074000), 0);
  assert.strictEqual(await radio.getFrequency(), 7074000);
  await flrig.close();
  await flrig.destroy();
});

test('the network option: rigctld by default, the address checked either way, other values refused', () => {
  const address = '127.0.0.1:4532';
  const model = (...args) => new Movane(...args).getConnectionInfo().currentModel;
  assert.strictEqual(model(TS2000, address), 2);
  assert.strictEqual(model(TS2000, address, {}), 2);
  assert.strictEqual(model(TS2000, address, { network: 'rigctld' }), 2);
  assert.strictEqual(model(TS2000, address, { network: 'direct' }), TS2000);
  // A serial line is a serial line whatever the option says.
  assert.strictEqual(model(TS2000, '/dev/ttyUSB0', { network: 'direct' }), TS2000);
  // The model's own backend must exist: rigctld's model 2 does not stand in.
  assert.throws(() => new Movane(999999, address, { network: 'direct' }), { code: 'MOVANE_UNKNOWN_MODEL' });
  assert.strictEqual(model(999999, address), 2);

  for (const bad of [':4532', 'host:0', 'host:65536', 'host:port', '[::1', `${'h'.repeat(254)}:4532`, '[fe80::1%eth0eth0eth0eth0]:1']) {
    let rigctld;
    try { new Movane(TS2000, bad); } catch (e) { rigctld = e.message; }
    assert.ok(rigctld, `${bad} refused by default`);
    assert.throws(() => new Movane(TS2000, bad, { network: 'direct' }), { name: 'TypeError', message: rigctld, code: 'MOVANE_INVALID_ARGUMENT' }, bad);
  }
  for (const [options, message] of [
    [{ network: 'tcp' }, "network must be 'rigctld' or 'direct'"],
    [{ network: 2 }, "network must be 'rigctld' or 'direct'"],
    [5, 'Options must be an object'],
    ['direct', 'Options must be an object'],
  ]) {
    assert.throws(() => new Movane(TS2000, address, options), { name: 'TypeError', message, code: 'MOVANE_INVALID_ARGUMENT' });
  }
  assert.throws(() => new Radio(TS2000, address, { network: 'tcp' }), { message: "network must be 'rigctld' or 'direct'" });
});

test('movane --network refuses a word it does not know before anything is opened', async () => {
  const run = await new Promise((resolve) => {
    execFile(process.execPath, [bin, 'status', '--port', '127.0.0.1:4532', '--network', 'tcp'], { encoding: 'utf8' },
      (err, stdout, stderr) => resolve({ code: err ? err.code : 0, stderr }));
  });
  assert.deepStrictEqual(run, { code: 2, stderr: 'movane: --network must be rigctld or direct, not "tcp"\n' });
});
