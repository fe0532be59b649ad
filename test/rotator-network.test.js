'use strict';
// A Rotator through a real rotctld -m 1 (Hamlib's network rotator, model 2):
// the daemon's limits once open, every method over the wire, and what a
// daemon that is not there, or goes away, gives.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const { Rotator } = require(path.join(__dirname, '..'));
const { startRotctld, freePort } = require('./helpers/rigctld');
const { until } = require('./helpers/until');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function daemonRotator(t, options) {
  const daemon = await startRotctld();
  t.after(() => daemon.stop());
  const rot = new Rotator(1, daemon.address, options);
  t.after(async () => {
    if (rot.getConnectionInfo().isOpen) await rot.close().catch(() => {});
    await rot.destroy();
  });
  return { daemon, rot };
}

test('over rotctld: the daemon\'s limits once open, and every method over the wire', async (t) => {
  const { daemon, rot } = await daemonRotator(t);
  assert.deepStrictEqual(rot.getConnectionInfo(), {
    connectionType: 'network', portPath: daemon.address, isOpen: false, originalModel: 1, currentModel: 2,
  });
  // Before open, the network model's own; then the dummy's, as the daemon says.
  assert.strictEqual(rot.getCapabilities().maxAzimuth, 180);
  await rot.open();
  const caps = rot.getCapabilities();
  assert.deepStrictEqual([caps.rotModel, caps.minAzimuth, caps.maxAzimuth, caps.minElevation, caps.maxElevation],
    [2, -180, 450, 0, 90]);
  assert.throws(() => rot.setPosition(451), RangeError);

  assert.strictEqual(await rot.getInfo(), 'Dummy rotator');
  assert.strictEqual(await rot.setPosition(1.5, 1), 0);
  await until('the daemon\'s dummy reaches 1.5, 1', async () => {
    const p = await rot.getPosition();
    return p.azimuth === 1.5 && p.elevation === 1;
  }, 10000);
  await rot.setPosition(300, 60);
  await sleep(300);
  assert.strictEqual(await rot.stop(), 0);
  const held = await rot.getPosition();
  await sleep(300);
  assert.deepStrictEqual(await rot.getPosition(), held);
  assert.strictEqual(await rot.move('CW', 50), 0);
  await sleep(300);
  assert.ok((await rot.getPosition()).azimuth > held.azimuth);
  assert.strictEqual(await rot.park(), 0);
  assert.strictEqual(await rot.reset('ALL'), 0);
  await rot.stop();
  // The network model asks no status.
  await assert.rejects(rot.getStatus(), { message: 'Feature not available' });
  assert.strictEqual(await rot.close(), 0);
});

test('a daemon that is not there, or goes away', async (t) => {
  const nobody = new Rotator(1, `127.0.0.1:${await freePort()}`);
  t.after(() => nobody.destroy());
  await assert.rejects(nobody.open(), { message: 'IO error' });
  assert.strictEqual(nobody.getConnectionInfo().isOpen, false);

  const { daemon, rot } = await daemonRotator(t, { reconnect: false });
  await rot.open();
  await daemon.stop();
  await assert.rejects(rot.getPosition(), (e) => ['IO error', 'Communication timed out'].includes(e.message));
});
