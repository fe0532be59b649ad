'use strict';
// Radio's `controls` option: snapshots that also read what a control panel
// shows, only where the model has it, and a setting the radio fails to read
// left out unless the failure says the radio is gone. And what the panel
// learns of a radio's capabilities, in-process and through rigctld.
const test = require('node:test');
const assert = require('node:assert');
const { Radio } = require('..');
const { runWithFaults } = require('./helpers/fault');
const { startRigctld } = require('./helpers/rigctld');

const CONTROLS = ['afGain', 'rfGain', 'squelch', 'rfPower', 'rit', 'xit'];
const METERS = ['powerMeter', 'swr', 'alc'];
const pick = (state, keys) => Object.fromEntries(keys.filter((k) => k in state).map((k) => [k, state[k]]));

test('the option is a boolean', () => {
  for (const bad of ['yes', 1, null]) {
    assert.throws(() => new Radio(1, { controls: bad }), { name: 'TypeError', message: 'controls must be true or false' });
  }
});

test('on the dummy rig: the settings as set, the transmit meters only while transmitting, nothing without the option', async (t) => {
  const radio = new Radio(1, { controls: true });
  const plain = new Radio(1);
  t.after(async () => {
    for (const r of [radio, plain]) {
      if (r.getConnectionInfo().isOpen) await r.close();
      await r.destroy();
    }
  });
  await radio.setPttType('RIG');
  await radio.open();
  await plain.open();
  for (const [level, value] of [['AF', 0.25], ['RF', 0.5], ['SQL', 0.125], ['RFPOWER', 0.75]]) await radio.setLevel(level, value);
  await radio.setRit(120);
  await radio.setXit(-50);
  const state = await radio.getState();
  assert.deepStrictEqual(pick(state, CONTROLS), { afGain: 0.25, rfGain: 0.5, squelch: 0.125, rfPower: 0.75, rit: 120, xit: -50 });
  assert.deepStrictEqual(pick(state, METERS), {}, 'no transmit meters while receiving');
  await radio.setPtt(true);
  const keyed = await radio.getState();
  await radio.setPtt(false);
  assert.deepStrictEqual(Object.keys(pick(keyed, METERS)), METERS);
  assert.deepStrictEqual(pick(await plain.getState(), [...CONTROLS, ...METERS]), {});
});

test('a setting the radio fails to read is left out; a lost line still fails the snapshot', async () => {
  // The S-meter is the snapshot's first level read; AF gain the next.
  for (const [status, expected] of [[-8, { afGain: false, rfGain: true }], [-6, { rejected: 'IO error' }]]) {
    const { result } = await runWithFaults({ rig_get_level: { status, after: 1, times: 1 } }, `
      const { internals } = require(${JSON.stringify(require.resolve('../lib/native'))});
      const { stateOf } = require(${JSON.stringify(require.resolve('../lib/radio/snapshot'))});
      const rig = new Movane(1);
      await rig.open();
      try {
        const state = stateOf(await internals.snapshot(rig, ['frequency', 'strength', 'afGain', 'rfGain']));
        return { afGain: 'afGain' in state, rfGain: 'rfGain' in state };
      } catch (err) {
        return { rejected: err.message };
      } finally {
        await rig.close();
      }
    `);
    assert.deepStrictEqual(result, expected, `status ${status}`);
  }
});

test('capabilities: the dummy rig in-process, and the same radio through rigctld', async (t) => {
  const daemon = await startRigctld();
  const local = new Radio(1);
  const remote = new Radio(2, daemon.address);
  t.after(async () => {
    for (const r of [local, remote]) {
      if (r.getConnectionInfo().isOpen) await r.close();
      await r.destroy();
    }
    await daemon.stop();
  });
  await local.open();
  await remote.open();
  for (const radio of [local, remote]) {
    const c = await radio.getCapabilities();
    assert.deepStrictEqual(c.receiveRanges[0], { start: 150000, end: 1500000000 });
    for (const level of ['AF', 'RF', 'SQL', 'RFPOWER']) {
      assert.ok(c.levels.read.includes(level) && c.levels.set.includes(level), level);
    }
    assert.ok(c.levels.read.includes('SWR'), 'a meter');
    assert.strictEqual(c.maxRit, 9990);
    assert.strictEqual(c.maxXit, 9990);
    assert.ok(c.vfoOperations.includes('CPY') && c.vfoOperations.includes('XCHG'), c.vfoOperations.join());
  }
  // In-process, a meter is read only (rigctld reports its set mask otherwise).
  assert.ok(!(await local.getCapabilities()).levels.set.includes('SWR'));
  const closed = new Radio(1);
  assert.throws(() => closed.getCapabilities(), { name: 'TypeError', message: 'Rig is not open!' });
  await closed.destroy();
});
