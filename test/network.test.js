'use strict';
// A Movane reaching Hamlib's own rigctld over loopback.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { startRigctld, freePort } = require('./helpers/rigctld');

const { Movane } = require(path.join(__dirname, '..'));

test('a network object uses model 2, opens, closes and is destroyed against rigctld', async (t) => {
  const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
  t.after(() => daemon.stop());
  const rig = new Movane(1035, daemon.address);
  assert.deepStrictEqual(rig.getConnectionInfo(),
    { connectionType: 'network', portPath: daemon.address, isOpen: false, originalModel: 1035, currentModel: 2 });
  assert.strictEqual(await rig.open(), 0);
  assert.strictEqual(rig.getConnectionInfo().isOpen, true);
  assert.ok(rig.getSupportedModes().includes('USB'), 'the daemon told the network model its modes');
  assert.strictEqual(await rig.close(), 0);
  assert.strictEqual(await rig.open(), 0, 'reopens on the same handle');
  assert.strictEqual(await rig.destroy(), 0);
  assert.strictEqual(rig.getConnectionInfo().isOpen, false);
});

test('open where nothing listens rejects with Hamlib\'s text and stays closed', async () => {
  const port = await freePort();
  const rig = new Movane(1, `127.0.0.1:${port}`);
  await assert.rejects(rig.open(), (e) => e.constructor === Error && e.message === 'IO error');
  assert.strictEqual(rig.getConnectionInfo().isOpen, false);
  assert.strictEqual(await rig.destroy(), 0);
});
