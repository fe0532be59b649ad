'use strict';
// Rotator's methods on Hamlib's rotator dummy (model 1), in-process: the
// catalogue, the constructor's address rule, the open guard, every check
// (which throws before anything is queued), the round trips, and Hamlib's
// failures, injected under the fault fixture. The dummy turns at 6 degrees a
// second, and moves only when read.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const root = path.join(__dirname, '..');
const { Rotator } = require(root);
const { rotatorInternals } = require(path.join(root, 'lib', 'native'));
const { runWithFaults } = require('./helpers/fault');
const { until } = require('./helpers/until');
const { openDummy } = require('./helpers/rotator');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What a call did: threw (its class and text), or its promise's outcome.
async function outcome(fn) {
  try {
    const p = fn();
    return await p.then((v) => ['resolved', v], (e) => ['rejected', e.constructor.name, e.message]);
  } catch (e) {
    return ['threw', e.constructor.name, e.message];
  }
}


test('the catalogue lists every rotator model Hamlib has, by model number', () => {
  const list = Rotator.getSupportedRotators();
  assert.ok(list.length >= 50, `${list.length} models`);
  assert.deepStrictEqual(list.map((r) => r.rotModel), [...list.map((r) => r.rotModel)].sort((a, b) => a - b));
  assert.deepStrictEqual(list[0], { rotModel: 1, modelName: 'Dummy', mfgName: 'Hamlib', version: list[0].version, status: 'Stable', rotType: 'AzEl' });
  const byModel = new Map(list.map((r) => [r.rotModel, r]));
  assert.strictEqual(byModel.get(2).modelName, 'NET rotctl');
  assert.deepStrictEqual([byModel.get(601).mfgName, byModel.get(601).modelName], ['Yaesu', 'GS-232A']);
  for (const r of list) assert.ok(['Other', 'Azimuth', 'Elevation', 'AzEl'].includes(r.rotType), JSON.stringify(r));
  // A fresh list each time.
  list[0].modelName = 'changed';
  assert.strictEqual(Rotator.getSupportedRotators()[0].modelName, 'Dummy');
});

test('the constructor takes the model and port as Movane does, a host:port through the network model', () => {
  const cases = [
    { args: [], error: [TypeError, 'Wrong number of arguments'] },
    { args: ['1'], error: [TypeError, 'Invalid Rotator number'] },
    { args: [99999], error: [TypeError, 'Unable to initialize rotator (model: 99999). Please check if the model number is valid.'] },
    { args: [99], error: [TypeError, 'Unable to initialize rotator (model: 99). Please check if the model number is valid.'] },
    { args: [601, 'localhost:99999'], error: [TypeError] },
    { args: [1], info: { connectionType: 'serial', portPath: '/dev/ttyUSB0', isOpen: false, originalModel: 1, currentModel: 1 } },
    { args: [601, '127.0.0.1:4533'], info: { connectionType: 'network', portPath: '127.0.0.1:4533', isOpen: false, originalModel: 601, currentModel: 2 } },
    { args: [601, '/dev/ttyS3'], info: { connectionType: 'serial', portPath: '/dev/ttyS3', isOpen: false, originalModel: 601, currentModel: 601 } },
  ];
  for (const c of cases) {
    if (c.error) {
      assert.throws(() => new Rotator(...c.args), (e) => e instanceof c.error[0] && (c.error.length < 2 || e.message === c.error[1]), JSON.stringify(c.args));
      continue;
    }
    const rot = new Rotator(...c.args);
    assert.deepStrictEqual(rot.getConnectionInfo(), c.info);
    rot.destroy();
  }
});

test('before open the calls that need the rotator throw the open guard; the settings and the capabilities answer', async (t) => {
  const rot = new Rotator(1);
  t.after(() => rot.destroy());
  const guarded = [['setPosition', [10, 0]], ['getPosition', []], ['stop', []], ['park', []], ['reset', []],
    ['move', ['CW']], ['getStatus', []], ['getInfo', []], ['close', []], ['getState', []]];
  for (const [name, args] of guarded) {
    assert.deepStrictEqual(await outcome(() => rot[name](...args)), ['threw', 'TypeError', 'Rotator is not open!'], name);
  }
  assert.deepStrictEqual(await outcome(() => rot.getConfig('mcfg')), ['resolved', 'ROTATOR']);
  assert.strictEqual(rot.getCapabilities().maxAzimuth, 450);
  assert.strictEqual(rotatorInternals.queueLength(rot), 0);
});

test('every check throws before anything is queued, with its own text', async (t) => {
  const rot = await openDummy(t);
  const cases = [
    ['setPosition', [], TypeError, 'Expected azimuth as number'],
    ['setPosition', ['10'], TypeError, 'Expected azimuth as number'],
    ['setPosition', [10, '5'], TypeError, 'Expected elevation as number'],
    ['setPosition', [451], RangeError, 'Azimuth must be between -180 and 450 degrees (got 451)'],
    ['setPosition', [-180.5], RangeError, 'Azimuth must be between -180 and 450 degrees (got -180.5)'],
    ['setPosition', [NaN], RangeError, 'Azimuth must be between -180 and 450 degrees (got nan)'],
    ['setPosition', [Infinity], RangeError, 'Azimuth must be between -180 and 450 degrees (got inf)'],
    ['setPosition', [1e300], RangeError, 'Azimuth must be between -180 and 450 degrees (got 1e+300)'],
    ['setPosition', [10, 90.5], RangeError, 'Elevation must be between 0 and 90 degrees (got 90.5)'],
    ['setPosition', [10, -1], RangeError, 'Elevation must be between 0 and 90 degrees (got -1)'],
    ['move', [], TypeError, 'Expected direction as string'],
    ['move', ['SIDEWAYS'], Error, /^Invalid direction: SIDEWAYS \(valid: UP, DOWN, LEFT, CCW, RIGHT, CW(, UP_LEFT, UP_CCW, UP_RIGHT, UP_CW, DOWN_LEFT, DOWN_CCW, DOWN_RIGHT, DOWN_CW)?\)$/],
    ['move', ['cw'], Error, /^Invalid direction: cw /],
    ['move', ['CW', '50'], TypeError, 'Expected speed as number'],
    ['move', ['CW', 0], RangeError, 'Speed must be an integer from 1 to 100 (got 0)'],
    ['move', ['CW', 101], RangeError, 'Speed must be an integer from 1 to 100 (got 101)'],
    ['move', ['CW', 2.5], RangeError, 'Speed must be an integer from 1 to 100 (got 2.5)'],
    ['reset', [1], TypeError, 'Expected reset type as string'],
    ['reset', ['SOFT'], Error, 'Invalid reset type: SOFT (valid: ALL)'],
    ['setConfig', ['timeout'], TypeError, 'Expected parameter name as string and value as string or number'],
    ['setConfig', ['timeout', true], TypeError, 'Expected parameter name as string and value as string or number'],
    ['setConfig', ['nothing', '1'], Error, 'Unknown configuration parameter: nothing'],
    // Hamlib's own lookup takes a setting's token number for its name.
    ['setConfig', ['1', '/dev/null'], Error, 'Unknown configuration parameter: 1'],
    ['setConfig', ['rot_pathname', '/dev/null'], Error, 'The port is given when the Rotator is made: rot_pathname cannot be set'],
    ['setConfig', ['max_az', '360x'], Error, 'Invalid value for max_az: expected a number'],
    ['setConfig', ['south_zero', 'yes'], Error, 'Invalid value for south_zero: expected 0 or 1'],
    ['getConfig', [], TypeError, 'Expected parameter name as string'],
    ['getConfig', ['2'], Error, 'Unknown configuration parameter: 2'],
  ];
  for (const [name, args, type, message] of cases) {
    const what = `${name}(${args.map(String).join(', ')})`;
    assert.throws(() => rot[name](...args), (e) => e.constructor === type
      && (message instanceof RegExp ? message.test(e.message) : e.message === message), what);
    assert.strictEqual(rotatorInternals.queueLength(rot), 0, `${what} queued a call`);
  }
  // The bounds themselves are inside.
  for (const [az, el] of [[-180, 0], [450, 90], [0, 0]]) assert.strictEqual(await rot.setPosition(az, el), 0);
  await rot.stop();
});

test('positions round-trip as the decimals they were, and the dummy turns to them', async (t) => {
  const rot = await openDummy(t);
  assert.deepStrictEqual(await rot.getPosition(), { azimuth: 0, elevation: 0 });
  assert.strictEqual(await rot.setPosition(1.2, 0.6), 0);
  const seen = [];
  await until('the dummy reaches 1.2, 0.6', async () => {
    const p = await rot.getPosition();
    seen.push(p);
    return p.azimuth === 1.2 && p.elevation === 0.6;
  }, 10000);
  // It turned there, not jumped.
  assert.ok(seen.length > 1 && seen[0].azimuth < 1.2, JSON.stringify(seen));
  // Without an elevation, 0.
  await rot.setPosition(0.4);
  await until('the dummy reaches 0.4, 0', async () => {
    const p = await rot.getPosition();
    return p.azimuth === 0.4 && p.elevation === 0;
  }, 10000);
});

test('stop holds the position, getStatus says MOVING while turning, move and park turn it', async (t) => {
  const rot = await openDummy(t);
  await rot.setPosition(200, 80);
  await sleep(300);
  const turning = await rot.getStatus();
  assert.ok(turning.includes('MOVING') && turning.includes('MOVING_AZ') && turning.includes('MOVING_RIGHT'), turning.join());
  assert.strictEqual(await rot.stop(), 0);
  const held = await rot.getPosition();
  assert.ok(held.azimuth > 0 && held.azimuth < 200, JSON.stringify(held));
  await sleep(400);
  assert.deepStrictEqual(await rot.getPosition(), held);
  assert.deepStrictEqual(await rot.getStatus(), []);

  assert.strictEqual(await rot.move('CCW', 50), 0);
  await sleep(300);
  assert.ok((await rot.getPosition()).azimuth < held.azimuth);
  await rot.stop();
  assert.strictEqual(await rot.move('UP'), 0);
  await sleep(300);
  assert.ok((await rot.getPosition()).elevation > held.elevation);
  // Park is 0, 0 on the dummy: from away from it, both axes head there.
  await rot.setPosition(30, 30);
  await until('away from 0, 0', async () => {
    const p = await rot.getPosition();
    return p.azimuth > 3 && p.elevation > 3;
  }, 10000);
  assert.strictEqual(await rot.park(), 0);
  const before = await rot.getPosition();
  await sleep(300);
  const after = await rot.getPosition();
  assert.ok(after.azimuth < before.azimuth && after.elevation < before.elevation, JSON.stringify([before, after]));
  await rot.stop();
  assert.strictEqual(await rot.reset(), 0);
  assert.strictEqual(await rot.reset('ALL'), 0);
});

test('getInfo, getCapabilities and the settings by Hamlib\'s own names', async (t) => {
  const rot = await openDummy(t);
  assert.strictEqual(await rot.getInfo(), 'Dummy rotator');
  const caps = rot.getCapabilities();
  assert.deepStrictEqual(caps, {
    rotModel: 1, modelName: 'Dummy', mfgName: 'Hamlib', version: caps.version, status: 'Stable', rotType: 'AzEl',
    minAzimuth: -180, maxAzimuth: 450, minElevation: 0, maxElevation: 90, southZero: false,
    canSetPosition: true, canGetPosition: true, canStop: true, canPark: true, canReset: true, canMove: true,
    canGetInfo: true, canGetStatus: true, statusFlags: caps.statusFlags,
  });
  assert.ok(caps.statusFlags.includes('MOVING') && caps.statusFlags.includes('LIMIT_LEFT'), caps.statusFlags.join());
  // The limits the checks use are the handle's, as its settings change them.
  assert.strictEqual(await rot.setConfig('max_az', 360), 0);
  assert.strictEqual(await rot.setConfig('min_el', '10'), 0);
  assert.deepStrictEqual([rot.getCapabilities().maxAzimuth, rot.getCapabilities().minElevation], [360, 10]);
  assert.throws(() => rot.setPosition(361, 10), { name: 'RangeError', message: 'Azimuth must be between -180 and 360 degrees (got 361)' });
  assert.throws(() => rot.setPosition(10, 5), { name: 'RangeError', message: 'Elevation must be between 10 and 90 degrees (got 5)' });
  assert.strictEqual(Number(await rot.getConfig('max_az')), 360);
  // A backend's own setting, and the port's.
  assert.strictEqual(await rot.getConfig('mcfg'), 'ROTATOR');
  await rot.setConfig('mcfg', 'mast');
  assert.strictEqual(await rot.getConfig('mcfg'), 'mast');
  await rot.setConfig('timeout', 1500);
  assert.strictEqual(await rot.getConfig('timeout'), '1500');
  assert.strictEqual(await rot.getConfig('rot_pathname'), '/dev/ttyUSB0');
});

test('open, close and destroy: states, and what each call says after them', async () => {
  const rot = new Rotator(1);
  assert.strictEqual(await rot.open(), 0);
  assert.strictEqual(await rot.open(), 0, 'a second open leaves it open');
  assert.strictEqual(rot.getConnectionInfo().isOpen, true);
  assert.strictEqual(await rot.close(), 0);
  assert.deepStrictEqual(await outcome(() => rot.close()), ['threw', 'TypeError', 'Rotator is not open!']);
  assert.strictEqual(await rot.open(), 0, 'a closed rotator opens again');
  assert.strictEqual(await rot.destroy(), 0);
  assert.strictEqual(rot.getConnectionInfo().isOpen, false);
  assert.deepStrictEqual(await outcome(() => rot.getPosition()), ['threw', 'TypeError', 'Rotator is not open!']);
  assert.deepStrictEqual(await outcome(() => rot.open()), ['rejected', 'Error', 'ROT is not initialized or has been destroyed']);
  assert.deepStrictEqual(await outcome(() => rot.getConfig('timeout')), ['rejected', 'Error', 'ROT is not initialized or has been destroyed']);
  assert.deepStrictEqual(await outcome(() => rot.setConfig('timeout', 1)), ['rejected', 'Error', 'ROT is not initialized or has been destroyed']);
  assert.throws(() => rot.getCapabilities(), { message: 'ROT is not initialized or has been destroyed' });
});

// Opens the dummy under the fault fixture, runs `code` with `rot` and
// `settle` in scope, and returns what it returns.
function onDummy(faults, code) {
  return runWithFaults(faults, `
    const rot = new Rotator(1);
    await rot.open();
    const settle = (p) => p.then((value) => ({ value }), (e) => ({ error: e.message }));
    ${code}`);
}

test('Hamlib\'s failures reject with Hamlib\'s texts; calls queue one at a time on the handle', async () => {
  const cases = [
    { faults: { rot_get_position: { status: -5 } }, code: 'return await settle(rot.getPosition());', error: 'Communication timed out' },
    { faults: { rot_set_position: { status: -6 } }, code: 'return await settle(rot.setPosition(10, 10));', error: 'IO error' },
    { faults: { rot_stop: { status: -9 } }, code: 'return await settle(rot.stop());', error: 'Command rejected by the rig' },
    { faults: { rot_move: { status: -1 } }, code: 'return await settle(rot.move("CW"));', error: 'Invalid parameter' },
    { faults: { rot_get_status: { status: -11 } }, code: 'return await settle(rot.getStatus());', error: 'Feature not available' },
    { faults: { rot_open: { status: -6, after: 1 } }, code: 'await rot.close(); return await settle(rot.open());', error: 'IO error' },
  ];
  for (const c of cases) {
    const { result, code, stderr } = await onDummy(c.faults, c.code);
    assert.strictEqual(code, 0, stderr);
    assert.deepStrictEqual(result, { error: c.error }, JSON.stringify(c.faults));
  }
  // Calls started together run one after another, each with its own result.
  const { result, calls, stderr } = await onDummy({ rot_get_position: { delay: 50 } }, `
    const all = await Promise.all([rot.getPosition(), rot.setPosition(5, 5), rot.getStatus(), rot.stop(), rot.getPosition()]);
    return all.map((v) => (Array.isArray(v) ? 'flags' : typeof v === 'object' ? Object.keys(v).join() : v));`);
  assert.deepStrictEqual(result, ['azimuth,elevation', 0, 'flags', 0, 'azimuth,elevation'], stderr);
  assert.ok(!calls.some((c) => c.fn === 'overlap'), 'two Hamlib calls on one handle overlapped');
});

test('a failed open leaves the rotator closed and ready to open again', async () => {
  const { result, stderr } = await runWithFaults({ rot_open: { status: -5, times: 1 } }, `
    const rot = new Rotator(1);
    const first = await rot.open().then(() => 'opened', (e) => e.message);
    const isOpen = rot.getConnectionInfo().isOpen;
    const second = await rot.open();
    return { first, isOpen, second, position: await rot.getPosition() };`);
  assert.deepStrictEqual(result, { first: 'Communication timed out', isOpen: false, second: 0, position: { azimuth: 0, elevation: 0 } }, stderr);
});

test('every failure carries its code, and Hamlib\'s its status, as Movane\'s do', async (t) => {
  const rot = await openDummy(t);
  const code = (fn) => {
    try {
      fn();
    } catch (e) {
      return [e.constructor.name, e.code, 'status' in e];
    }
    return null;
  };
  assert.deepStrictEqual(code(() => new Rotator(99999)), ['TypeError', 'MOVANE_UNKNOWN_MODEL', false]);
  assert.deepStrictEqual(code(() => new Rotator('x')), ['TypeError', 'MOVANE_INVALID_ARGUMENT', false]);
  assert.deepStrictEqual(code(() => new Rotator(1, '/dev/null', { network: 'rigctld' })), ['TypeError', 'MOVANE_INVALID_ARGUMENT', false]);
  assert.deepStrictEqual(code(() => rot.setPosition(999)), ['RangeError', 'MOVANE_OUT_OF_RANGE', false]);
  assert.deepStrictEqual(code(() => rot.move('UPWARDS')), ['Error', 'MOVANE_INVALID_ARGUMENT', false]);
  assert.deepStrictEqual(code(() => rot.setConfig('nothing', 1)), ['Error', 'MOVANE_INVALID_ARGUMENT', false]);
  const closed = new Rotator(1);
  t.after(() => closed.destroy());
  assert.deepStrictEqual(code(() => closed.getPosition()), ['TypeError', 'MOVANE_NOT_OPEN', false]);
  const { result, stderr } = await runWithFaults({ rot_get_position: { status: -5, after: 1 } }, `
    const rot = new Rotator(1);
    await rot.open();
    await rot.getPosition();
    const failed = await rot.getPosition().catch((e) => ({ message: e.message, code: e.code, status: e.status }));
    await rot.destroy();
    const gone = await rot.getConfig('timeout').catch((e) => ({ code: e.code, status: 'status' in e }));
    return { failed, gone };`);
  assert.deepStrictEqual(result, { failed: { message: 'Communication timed out', code: 'RIG_ETIMEOUT', status: -5 },
    gone: { code: 'MOVANE_DESTROYED', status: false } }, stderr);
});

test('a Rotator reached directly, not through rotctld: the network option as Movane\'s', () => {
  const direct = new Rotator(601, '192.168.1.20:4001', { network: 'direct' });
  const daemon = new Rotator(601, '192.168.1.20:4533', { network: 'rotctld' });
  try {
    assert.deepStrictEqual([direct.getConnectionInfo().connectionType, direct.getConnectionInfo().currentModel], ['network', 601]);
    assert.deepStrictEqual([daemon.getConnectionInfo().connectionType, daemon.getConnectionInfo().currentModel], ['network', 2]);
  } finally {
    direct.destroy();
    daemon.destroy();
  }
});
