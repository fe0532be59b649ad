'use strict';
// Following a rotator: getState, 'change' while it turns, 'arrived' when a
// position set is reached, and the supervision Radio has: 'offline' when
// the rotator goes away (rotctld killed, the GS-232 line silent), calls
// rejected at once, 'online' again when it answers.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const { Rotator } = require(path.join(__dirname, '..'));
const { startRotctld } = require('./helpers/rigctld');
const gs232 = require('./helpers/gs232-emulator');
const { next, until } = require('./helpers/until');
const { openDummy } = require('./helpers/rotator');

const RECONNECT = { first: 20, max: 80 };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));


test('a Rotator is the native rotator with the same checks, an event emitter, and a getState', async (t) => {
  const rot = await openDummy(t, { poll: 1000 });
  for (const name of ['on', 'once', 'emit', 'getState', 'setPosition', 'getPosition']) assert.strictEqual(typeof rot[name], 'function', name);
  assert.throws(() => rot.setPosition(1000), RangeError);
  assert.throws(() => rot.move('NOWHERE'), /Invalid direction/);
  const state = await rot.getState();
  assert.deepStrictEqual(Object.keys(state), ['azimuth', 'elevation', 'status', 'online', 'time']);
  assert.deepStrictEqual([state.azimuth, state.elevation, state.status, state.online], [0, 0, [], true]);
  assert.strictEqual(rot.state, state);
  for (const bad of [{ poll: 0 }, { reconnect: 'yes' }, { resolution: 0 }, { resolution: '1' }, { resolution: 360 }]) {
    assert.throws(() => new Rotator(1, bad), TypeError, JSON.stringify(bad));
  }
});

test('while listened to: a change for each step of a turn, and arrived once at the target', async (t) => {
  const rot = await openDummy(t, { poll: 50 });
  const changes = [];
  rot.on('change', (changed) => changes.push(changed));
  const arrived = next(rot, 'arrived', 15000);
  await rot.setPosition(1.8, 1.2);
  assert.deepStrictEqual(rot.target, { azimuth: 1.8, elevation: 1.2 });
  const [position, target] = await arrived;
  assert.deepStrictEqual([position, target], [{ azimuth: 1.8, elevation: 1.2 }, { azimuth: 1.8, elevation: 1.2 }]);
  assert.strictEqual(rot.target, null);
  // The first change has every field; then the azimuth climbs to the target.
  assert.deepStrictEqual(Object.keys(changes[0]), ['azimuth', 'elevation', 'status']);
  const azimuths = changes.map((c) => c.azimuth).filter((a) => a !== undefined);
  assert.ok(azimuths.length >= 3, JSON.stringify(changes));
  assert.deepStrictEqual(azimuths, [...azimuths].sort((a, b) => a - b));
  assert.ok(changes.some((c) => c.status && c.status.includes('MOVING')), 'no change said it was moving');
  await until('the status says it stopped', () => rot.state.status.length === 0);
});

test('an arrived listener alone polls until the target is reached; stop abandons the target', async (t) => {
  const rot = await openDummy(t, { resolution: 0.5 });
  const arrived = next(rot, 'arrived', 15000);
  await rot.setPosition(1.2, 0);
  const [position] = await arrived;
  assert.ok(Math.abs(position.azimuth - 1.2) <= 0.5, JSON.stringify(position));

  let arrivals = 0;
  rot.on('arrived', () => { arrivals++; });
  await rot.setPosition(100, 0);
  await rot.stop();
  assert.strictEqual(rot.target, null);
  await sleep(300);
  assert.strictEqual(arrivals, 0);
});

// A rotator that can be taken away and given back.
const outages = [
  {
    name: 'rotctld killed and started again on the same port',
    lost: ['IO error'],
    async setUp() {
      let daemon = await startRotctld();
      return {
        rot: new Rotator(1, daemon.address, { poll: 50, reconnect: RECONNECT }),
        takeAway: () => daemon.stop(),
        giveBack: async () => { daemon = await startRotctld({ port: daemon.port }); },
        stop: () => daemon.stop(),
      };
    },
  },
  {
    name: 'the GS-232 controller going silent and answering again',
    lost: ['Communication timed out'],
    async setUp() {
      const emu = await gs232.start();
      const rot = new Rotator(601, emu.path, { poll: 50, reconnect: RECONNECT });
      // Quicker timeouts than the backend's own, for the test's sake.
      await rot.setConfig('timeout', 200);
      await rot.setConfig('retry', 0);
      return { rot, takeAway: () => emu.setSilent(true), giveBack: () => emu.setSilent(false), stop: () => emu.stop() };
    },
  },
];

test('supervision: offline with Hamlib\'s text, calls rejected at once, online and a full change when it answers', async (t) => {
  for (const o of outages) {
    await t.test(o.name, async (t) => {
      const setup = await o.setUp();
      const { rot } = setup;
      t.after(async () => {
        if (rot.getConnectionInfo().isOpen) await rot.close().catch(() => {});
        await rot.destroy();
        await setup.stop();
      });
      rot.on('change', () => {});
      await rot.open();
      await until('a first state', () => rot.state);
      const offline = next(rot, 'offline', 15000);
      await setup.takeAway();
      const [err] = await offline;
      assert.ok(o.lost.includes(err.message), err.message);
      assert.strictEqual(rot.online, false);
      assert.strictEqual(rot.state.online, false);
      for (const call of [rot.getPosition(), rot.setPosition(10, 10), rot.getState()]) {
        await assert.rejects(call, { message: 'Rotator is offline', code: 'MOVANE_OFFLINE' });
      }
      // Its settings answer all the same.
      assert.strictEqual(typeof await rot.getConfig('timeout'), 'string');
      const online = next(rot, 'online', 15000);
      const full = new Promise((resolve) => rot.on('change', (changed) => { if ('azimuth' in changed && 'elevation' in changed) resolve(); }));
      await setup.giveBack();
      await online;
      await full;
      assert.strictEqual(rot.online, true);
      await rot.close();
      assert.strictEqual(rot.online, false);
    });
  }
});
