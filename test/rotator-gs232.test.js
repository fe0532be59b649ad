'use strict';
// A Rotator on a serial line: Hamlib's GS-232A backend (model 601, and its
// azimuth-only sibling 609) against the GS-232 emulator on a pty. What the
// controller hears for each method, the angles as the backend rounds and
// wraps them, the limits of a rotator without elevation, and a controller
// that stops answering.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const { Rotator } = require(path.join(__dirname, '..'));
const gs232 = require('./helpers/gs232-emulator');
const { until } = require('./helpers/until');

const GS232A = 601;
const GS232A_AZ = 609;

async function onLine(t, model, start) {
  const emu = await gs232.start(start);
  const rot = new Rotator(model, emu.path);
  t.after(async () => {
    if (rot.getConnectionInfo().isOpen) await rot.close().catch(() => {});
    await rot.destroy();
    await emu.stop();
  });
  await rot.open();
  return { emu, rot };
}

// What the controller heard since the mark.
const heardSince = (emu, mark) => emu.received.slice(mark);

test('each method is its GS-232 command, the angles rounded and wrapped as the backend sends them', async (t) => {
  const { emu, rot } = await onLine(t, GS232A, { azimuth: 100, elevation: 10 });
  assert.deepStrictEqual(await rot.getPosition(), { azimuth: 100, elevation: 10 });
  const cases = [
    { call: () => rot.setPosition(123.4, 45.6), heard: ['W123 046'] },
    // West of north is the backend's 360 and more.
    { call: () => rot.setPosition(-10, 0), heard: ['W350 000'] },
    { call: () => rot.getPosition(), heard: ['C2'] },
    { call: () => rot.stop(), heard: ['S'] },
    // Speed 1 to 100 is the controller's 1 to 4.
    { call: () => rot.move('CW', 100), heard: ['X4', 'R'] },
    { call: () => rot.move('LEFT', 1), heard: ['X1', 'L'] },
    { call: () => rot.move('UP'), heard: ['U'] },
    { call: () => rot.move('DOWN'), heard: ['D'] },
  ];
  for (const c of cases) {
    const mark = emu.received.length;
    await c.call();
    assert.deepStrictEqual(heardSince(emu, mark), c.heard, String(c.call));
  }
  await rot.stop();
  // What the backend lacks.
  for (const [name, args] of [['park', []], ['reset', ['ALL']], ['getStatus', []], ['getInfo', []]]) {
    await assert.rejects(rot[name](...args), { message: 'Feature not available' }, name);
  }
  const caps = rot.getCapabilities();
  assert.deepStrictEqual([caps.canPark, caps.canReset, caps.canGetStatus, caps.canStop, caps.minAzimuth, caps.maxAzimuth, caps.maxElevation],
    [false, false, false, true, -180, 450, 180]);
});

test('the rotator turns to the position set, as the controller reports it', async (t) => {
  const { emu, rot } = await onLine(t, GS232A, { azimuth: 10, elevation: 0 });
  const arrived = new Promise((resolve) => rot.once('arrived', (position) => resolve(position)));
  await rot.setPosition(13, 2);
  // Within the resolution, a degree by default, of what the controller
  // reports in whole degrees; it goes on to the position itself.
  const position = await arrived;
  assert.ok(Math.abs(position.azimuth - 13) <= 1 && Math.abs(position.elevation - 2) <= 1, JSON.stringify(position));
  await until('the controller is there', () => emu.position().azimuth === 13 && emu.position().elevation === 2);
  assert.deepStrictEqual(await rot.getPosition(), { azimuth: 13, elevation: 2 });
});

test('an azimuth-only rotator refuses an elevation before anything is sent', async (t) => {
  const { emu, rot } = await onLine(t, GS232A_AZ);
  const mark = emu.received.length;
  assert.throws(() => rot.setPosition(90, 10), { name: 'RangeError', message: 'Elevation must be 0 degrees for this rotator (got 10)' });
  assert.throws(() => rot.move('UP'), { name: 'RangeError', message: 'This rotator does not turn in elevation' });
  assert.throws(() => rot.setPosition(460), { name: 'RangeError', message: 'Azimuth must be between -180 and 450 degrees (got 460)' });
  assert.deepStrictEqual(heardSince(emu, mark), []);
  assert.strictEqual(await rot.setPosition(90), 0);
  assert.deepStrictEqual(heardSince(emu, mark), ['W090 000']);
  assert.strictEqual(rot.getCapabilities().rotType, 'Azimuth');
});

test('a controller that stops answering: the read times out with Hamlib\'s text, and the next read works again', async (t) => {
  const { emu, rot } = await onLine(t, GS232A);
  await rot.setConfig('timeout', 150);
  await rot.setConfig('retry', 0);
  emu.setSilent(true);
  await assert.rejects(rot.getPosition(), { message: 'Communication timed out' });
  emu.setSilent(false);
  await until('the controller answers again', () => rot.getPosition().then(() => true, () => false));
});

test('the serial settings of a serial model, by Hamlib\'s names, before open; the dummy has none', async (t) => {
  const emu = await gs232.start();
  const rot = new Rotator(GS232A, emu.path);
  t.after(async () => {
    if (rot.getConnectionInfo().isOpen) await rot.close();
    await rot.destroy();
    await emu.stop();
  });
  assert.strictEqual(await rot.getConfig('serial_speed'), '9600');
  await rot.setConfig('serial_speed', 4800);
  await rot.setConfig('serial_parity', 'Even');
  assert.deepStrictEqual([await rot.getConfig('serial_speed'), await rot.getConfig('serial_parity')], ['4800', 'Even']);
  assert.throws(() => rot.setConfig('serial_parity', 'even'), { message: /^Invalid value for serial_parity: expected one of None, Odd, Even/ });
  assert.throws(() => rot.setConfig('data_bits', 'eight'), { message: 'Invalid value for data_bits: expected a number' });
  await rot.setConfig('serial_parity', 'None');
  await rot.open();
  assert.deepStrictEqual(await rot.getPosition(), { azimuth: 0, elevation: 0 });
  const dummy = new Rotator(1);
  t.after(() => dummy.destroy());
  assert.throws(() => dummy.setConfig('serial_speed', 9600), { message: 'Unknown configuration parameter: serial_speed' });
});
