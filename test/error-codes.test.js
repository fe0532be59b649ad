'use strict';
// Every failure carries a code a program can branch on, and a Hamlib
// status where Hamlib reported one: statuses the fault fixture makes
// Hamlib's calls return, a daemon that is not there, a Radio offline, an
// object not open or destroyed, and the module's own refusals. The codes
// are one set: the native module's, the JavaScript side's, the
// declarations' and the README's table.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const { Movane, Radio } = require(root);
const { internals } = require('../lib/native');
const { CODES } = require('../lib/errors');
const { runWithFaults } = require('./helpers/fault');
const { freePort } = require('./helpers/rigctld');

// What a failure carries, as JSON can hold it (no key for a missing status).
const carried = (e) => ({ name: e.constructor.name, message: e.message, code: e.code, ...('status' in e ? { status: e.status } : {}) });
const fail = (name, message, code, status) => ({ name, message, code, ...(status === undefined ? {} : { status }) });
// A validation of assert.throws and assert.rejects: the failure carries exactly this.
const carrying = (expected) => (e) => {
  assert.deepStrictEqual(carried(e), expected);
  return true;
};

// [faults on Hamlib's calls, the call on an open dummy rig, the failure]
const HAMLIB_STATUSES = [
  [{ rig_set_freq: { status: -5 } }, 'rig.setFrequency(14074000)', fail('Error', 'Communication timed out', 'RIG_ETIMEOUT', -5)],
  [{ rig_get_freq: { status: -6 } }, 'rig.getFrequency()', fail('Error', 'IO error', 'RIG_EIO', -6)],
  [{ rig_get_vfo: { status: -6 } }, 'rig.getVfo()', fail('Error', 'I/O error during VFO query', 'RIG_EIO', -6)],
  [{ rig_set_ptt: { status: -20 } }, 'rig.setPtt(true)', fail('Error', 'Rig is not powered on', 'RIG_EPOWER', -20)],
  [{ rig_set_level: { status: -11 } }, "rig.setLevel('AF', 0.5)", fail('Error', 'Feature not available', 'RIG_ENAVAIL', -11)],
  [{ rig_get_ptt: { status: -8 } }, 'rig.getPtt()', fail('Error', 'Protocol error', 'RIG_EPROTO', -8)],
  [{ rig_send_dtmf: { status: -9 } }, "rig.sendDtmf('123')", fail('Error', 'Command rejected by the rig', 'RIG_ERJCTED', -9)],
  [{ rig_get_mode: { out: 0 } }, 'rig.getMode()', fail('Error', 'Radio reported no mode', 'RIG_EPROTO', -8)],
  [{ rig_get_mem: { status: -2147483648 } }, 'rig.getMem()',
    fail('Error', 'Unknown Hamlib status -2147483648', 'MOVANE_UNKNOWN_STATUS', -2147483648)],
  // Named whatever the version's own table holds: a newer daemon answers them.
  [{ rig_set_mode: { status: -22 } }, "rig.setMode('USB')", { code: 'RIG_EACCESS', status: -22 }],
  [{}, 'rig.stopVoiceMem()', fail('Error', 'rig_stop_voice_mem not available in this hamlib version', 'RIG_ENIMPL', -4)],
];

test('a status a Hamlib call returns rejects with its name as code and the status itself', async () => {
  const faults = Object.assign({}, ...HAMLIB_STATUSES.map(([f]) => f));
  assert.strictEqual(Object.keys(faults).length, HAMLIB_STATUSES.length - 1, 'one fault per call');
  const { result, stderr } = await runWithFaults(faults, `
    const carried = ${carried};
    const rig = new Movane(1);
    await rig.setPttType('RIG');
    await rig.open();
    const out = [];
    for (const call of ${JSON.stringify(HAMLIB_STATUSES.map(([, call]) => call))}) {
      out.push(await eval(call).then((value) => ({ value }), carried));
    }
    await rig.destroy();
    return out;`);
  assert.ok(Array.isArray(result), stderr);
  HAMLIB_STATUSES.forEach(([, call, expected], i) => {
    const got = result[i];
    const compared = Object.fromEntries(Object.keys(expected).map((k) => [k, got[k]]));
    assert.deepStrictEqual(compared, expected, call);
  });
});

test('an open that fails, and a close that fails, carry Hamlib\'s status', async () => {
  const { result, stderr } = await runWithFaults({ rig_open: { status: -5, times: 1 }, rig_close: { status: -6, times: 1 } }, `
    const carried = ${carried};
    const rig = new Movane(1);
    const open = await rig.open().catch(carried);
    await rig.open();
    const close = await rig.close().catch(carried);
    await rig.destroy();
    return { open, close };`);
  assert.deepStrictEqual(result, {
    open: fail('Error', 'Communication timed out', 'RIG_ETIMEOUT', -5),
    close: fail('Error', 'IO error', 'RIG_EIO', -6),
  }, stderr);
});

test('no daemon at the address: the open rejects with RIG_EIO', async () => {
  const rig = new Movane(1, `127.0.0.1:${await freePort()}`);
  try {
    await assert.rejects(rig.open(), carrying(fail('Error', 'IO error', 'RIG_EIO', -6)));
  } finally {
    await rig.destroy();
  }
});

test('not open, destroyed and offline: the module\'s codes, with no status', async () => {
  const rig = new Movane(1);
  const notOpen = fail('TypeError', 'Rig is not open!', 'MOVANE_NOT_OPEN');
  assert.throws(() => rig.setFrequency(14074000), carrying(notOpen));
  assert.throws(() => rig.close(), carrying(notOpen));
  // Without the open guard, a closed rig is refused by Hamlib.
  await assert.rejects(rig.getPtt(), carrying(fail('Error', 'Invalid parameter', 'RIG_EINVAL', -1)));
  await rig.destroy();
  const destroyed = fail('Error', 'RIG is not initialized or has been destroyed', 'MOVANE_DESTROYED');
  for (const call of [() => rig.getPtt(), () => rig.open(), () => rig.destroy()]) {
    await assert.rejects(call(), carrying(destroyed));
  }
  assert.throws(() => rig.getFrequency(), carrying(notOpen));

  // A Radio whose line fails goes offline with Hamlib's error, and refuses
  // calls with its own until it is back.
  const { result, stderr } = await runWithFaults({ rig_get_freq: { status: -6 } }, `
    const carried = ${carried};
    const { Radio } = require(${JSON.stringify(root)});
    const radio = new Radio(1, { reconnect: false });
    const offline = new Promise((resolve) => radio.once('offline', resolve));
    await radio.open();
    const failed = await radio.getFrequency().catch(carried);
    const event = carried(await offline);
    const refused = await Promise.all([radio.getFrequency(), radio.getState(), radio.setPtt(false)].map((p) => p.catch(carried)));
    await radio.destroy();
    return { failed, event, refused };`);
  const lost = fail('Error', 'IO error', 'RIG_EIO', -6);
  const offline = fail('Error', 'Radio is offline', 'MOVANE_OFFLINE');
  assert.deepStrictEqual(result, { failed: lost, event: lost, refused: [offline, offline, offline] }, stderr);
});

test('argument refusals throw or reject with the module\'s codes and no status', async () => {
  const rig = new Movane(1);
  await rig.open();
  const invalid = 'MOVANE_INVALID_ARGUMENT';
  const range = 'MOVANE_OUT_OF_RANGE';
  // [call, class, code]
  const thrown = [
    [() => new Movane(), 'TypeError', invalid],
    [() => new Movane('1'), 'TypeError', invalid],
    [() => new Movane(999999), 'TypeError', 'MOVANE_UNKNOWN_MODEL'],
    [() => new Movane(1, 'localhost:99999'), 'TypeError', invalid],
    [() => new Radio(1, { poll: -1 }), 'TypeError', invalid],
    [() => new Radio(1, { reconnect: { first: 100, max: 10 } }), 'TypeError', invalid],
    [() => new Radio(1, { maxTransmitMs: 2 ** 31 }), 'RangeError', range],
    [() => rig.setFrequency('14074000'), 'TypeError', invalid],
    [() => rig.setFrequency(1), 'Error', range],
    [() => rig.setMode('usb'), 'Error', invalid],
    [() => rig.setVfo('VFO-C'), 'TypeError', invalid],
    [() => rig.setLevel('LOUDNESS', 1), 'TypeError', invalid],
    [() => rig.setParm('NOPE', 1), 'Error', invalid],
    [() => rig.reset('soft'), 'Error', invalid],
    [() => rig.sendMorse('CQ\u0007'), 'TypeError', invalid],
    [() => rig.recvDtmf(70000), 'TypeError', range],
    [() => rig.power2mW(2, 14074000, 'USB'), 'Error', range],
    [() => rig.mW2power(2e7, 14074000, 'USB'), 'Error', range],
    [() => Movane.setDebugLevel(9), 'RangeError', range],
    [() => Movane.getDebugLevel(), 'Error', 'MOVANE_NOT_SUPPORTED'],
  ];
  for (const [call, name, code] of thrown) {
    assert.throws(call, (e) => {
      const { message, ...rest } = carried(e);
      assert.deepStrictEqual(rest, { name, code }, `${call}: ${message}`);
      return true;
    });
  }
  // Judged on the object's thread: the promise rejects.
  const rejected = [
    [() => rig.setPttType('FOOT'), 'Invalid PTT type'],
    [() => rig.setDcdType('EAR'), 'Invalid DCD type'],
    [() => rig.setSerialConfig('speed', '9600'), 'Unknown serial configuration parameter'],
    [() => rig.setSerialConfig('rate', '12345'), null],
    [() => rig.getSerialConfig('speed'), 'Unknown serial configuration parameter'],
  ];
  for (const [call, message] of rejected) {
    const e = await call().then(() => assert.fail(`${call} resolved`), (err) => err);
    assert.deepStrictEqual(carried(e), fail('Error', message === null ? e.message : message, invalid), String(call));
  }
  await rig.destroy();
});

test('the codes are one set: the module\'s, the declarations\' and the README\'s table', () => {
  const made = new Set([...internals.errorCodes, ...Object.values(CODES)]);
  const dts = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  const union = (name) => {
    const m = new RegExp(`export type ${name} =([^;]*);`).exec(dts);
    assert.ok(m, `index.d.ts declares ${name}`);
    return [...m[1].matchAll(/'([A-Z_]+)'/g)].map((x) => x[1]);
  };
  const declared = new Set([...union('HamlibErrorCode'), ...union('MovaneRefusalCode')]);
  const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8');
  const section = readme.slice(readme.indexOf('### Error codes'));
  const documented = new Set([...section.matchAll(/^\| `([A-Z_]+)` \|/gm)].map((x) => x[1]));
  assert.deepStrictEqual([...declared].sort(), [...made].sort(), 'index.d.ts');
  assert.deepStrictEqual([...documented].sort(), [...made].sort(), 'README');
});
