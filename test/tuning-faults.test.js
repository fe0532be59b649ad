'use strict';
// Failures and odd answers of the radio, injected under the tuning,
// split and offset methods.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { runWithFaults } = require(path.join(__dirname, 'helpers', 'fault'));

// Runs the tables' children a few at a time: each is a node process.
async function eachLimited(items, limit, fn) {
  const results = new Array(items.length);
  let next = 0;
  await Promise.all(Array.from({ length: limit }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await fn(items[i]);
    }
  }));
  return results;
}

// A rejection as settle() reports it: the message, Hamlib's status and its name.
const failure = (error, code, status) => ({ error, code, status, isError: true });

// Opens a dummy rig, runs `code` (with `rig` in scope) and returns what it returns.
function onOpenRig(faults, code) {
  return runWithFaults(faults, `
    const rig = new Movane(1);
    await rig.open();
    const settle = (p) => p.then((value) => ({ value }), (e) => ({ error: e.message, code: e.code, status: e.status, isError: e instanceof Error }));
    try { ${code} } finally { await rig.close(); await rig.destroy(); }`);
}

test('getVfo rejects with its own message for each failure, in either sign, and Hamlib\'s code', async () => {
  const table = [
    [-5, 'Timeout during VFO query', 'RIG_ETIMEOUT'], [5, 'Timeout during VFO query', 'RIG_ETIMEOUT'],
    [-6, 'I/O error during VFO query', 'RIG_EIO'], [6, 'I/O error during VFO query', 'RIG_EIO'],
    [-8, 'Protocol error during VFO query', 'RIG_EPROTO'], [8, 'Protocol error during VFO query', 'RIG_EPROTO'],
    [-11, 'VFO query not supported by this radio', 'RIG_ENAVAIL'], [11, 'VFO query not supported by this radio', 'RIG_ENAVAIL'],
    [-3, 'VFO query failed with code -3', 'RIG_ENOMEM'], [3, 'VFO query failed with code 3', 'RIG_ENOMEM'],
    [-1, 'VFO query failed with code -1', 'RIG_EINVAL'], [-20, 'VFO query failed with code -20', 'RIG_EPOWER'],
  ];
  const runs = await eachLimited(table, 4, ([status]) => onOpenRig({ rig_get_vfo: { status } }, 'return await settle(rig.getVfo());'));
  table.forEach(([status, message, code], i) => {
    assert.deepStrictEqual(runs[i].result, failure(message, code, status), `status ${status}: ${runs[i].stderr}`);
  });
});

test('getVfo reports A, B, the memory, and every other VFO as the current one', async () => {
  const table = [[1, 'VFO-A'], [2, 'VFO-B'], [0x10000000, 'VFO-MEM'], [0x4000000, 'VFO-CURR'], [0x20000000, 'VFO-CURR'], [0, 'VFO-CURR'], [3, 'VFO-CURR']];
  const runs = await eachLimited(table, 4, ([out]) => onOpenRig({ rig_get_vfo: { out } }, 'return await settle(rig.getVfo());'));
  table.forEach(([out, text], i) => assert.deepStrictEqual(runs[i].result, { value: text }, `vfo ${out}`));
});

test('clearRitXit clears XIT even when clearing RIT fails, and reports the first failure', async () => {
  // Each fault hits every call of its function, so the offset that must be
  // cleared is set through the other one beforehand.
  const cases = [
    [{ rig_set_rit: { status: -9 } }, 'rig.setXit(340)', failure('Command rejected by the rig', 'RIG_ERJCTED', -9), { xit: 0 }],
    [{ rig_set_xit: { status: -11 } }, 'rig.setRit(120)', failure('Feature not available', 'RIG_ENAVAIL', -11), { rit: 0 }],
    [{ rig_set_rit: { status: -9 }, rig_set_xit: { status: -11 } }, 'Promise.resolve(0)',
      failure('Command rejected by the rig', 'RIG_ERJCTED', -9), {}],
  ];
  const runs = await eachLimited(cases, 3, ([faults, before]) => onOpenRig(faults, `
    const set = await settle(${before});
    return { set, clear: await settle(rig.clearRitXit()), rit: await rig.getRit(), xit: await rig.getXit() };`));
  cases.forEach(([faults, before, rejection, after], i) => {
    const { result, calls, stderr } = runs[i];
    const label = Object.keys(faults).join(' and ');
    assert.ok(result && result.set, `${label}: ${JSON.stringify(result)} ${stderr}`);
    assert.deepStrictEqual(result.set, { value: 0 }, label);
    assert.deepStrictEqual(result.clear, rejection, label);
    for (const [key, value] of Object.entries(after)) assert.strictEqual(result[key], value, `${label}: ${key}`);
    // Both calls are made, in this order, with 0 on the current VFO.
    const clears = calls.filter((c) => /^rig_set_[rx]it$/.test(c.fn) && c.args.offset === '0').map((c) => `${c.fn} ${c.args.vfo}`);
    assert.deepStrictEqual(clears, [`rig_set_rit ${0x20000000}`, `rig_set_xit ${0x20000000}`], label);
  });
});

test('getRepeaterShift names each shift, and refuses one that has no name without crashing', async () => {
  const table = [
    [{ out: 0 }, { value: 'None' }], [{ out: 1 }, { value: '-' }], [{ out: 2 }, { value: '+' }],
    [{ out: 7 }, failure('Unknown repeater shift 7 reported by the rig', 'RIG_EPROTO', -8)],
    [{ out: -1 }, failure('Unknown repeater shift -1 reported by the rig', 'RIG_EPROTO', -8)],
    [{ status: -5 }, failure('Communication timed out', 'RIG_ETIMEOUT', -5)],
  ];
  const runs = await eachLimited(table, 3, ([fault]) => onOpenRig({ rig_get_rptr_shift: fault }, `
    return [await settle(rig.getRepeaterShift()), await rig.getFrequency()];`));
  table.forEach(([fault, expected], i) => {
    const { result, code, signal, stderr } = runs[i];
    assert.strictEqual(signal, null, stderr);
    assert.strictEqual(code, 0, stderr);
    assert.ok(Array.isArray(result), `${JSON.stringify(fault)}: ${JSON.stringify(result)}`);
    assert.deepStrictEqual(result[0], expected, JSON.stringify(fault));
    // The object goes on working afterwards.
    assert.strictEqual(typeof result[1], 'number');
  });
});

test('a failing set rejects with Hamlib\'s exact text, its status and the status\'s name; getters likewise', async () => {
  const { result, stderr } = await onOpenRig({
    rig_set_freq: { status: -9 }, rig_set_mode: { status: -12 }, rig_set_split_vfo: { status: -16 },
    rig_set_ts: { status: -4 }, rig_get_rptr_shift: { status: 6 },
  }, `
    return [
      await settle(rig.setFrequency(14074000)),
      await settle(rig.setMode('USB', 'narrow')),
      await settle(rig.setSplit(true)),
      await settle(rig.setTuningStep(100)),
      await settle(rig.getRepeaterShift()),
    ];`);
  assert.deepStrictEqual(result, [
    failure('Command rejected by the rig', 'RIG_ERJCTED', -9),
    failure('Target VFO unaccessible', 'RIG_ENTARGET', -12),
    failure('Invalid VFO', 'RIG_EVFO', -16),
    failure('Feature not implemented', 'RIG_ENIMPL', -4),
    failure('IO error', 'RIG_EIO', 6),
  ], stderr);
});

test('getSplit reports VFO B for any transmit VFO other than A', async () => {
  const table = [[1, 'VFO-A'], [2, 'VFO-B'], [0x2000000, 'VFO-B'], [0x10000000, 'VFO-B'], [0, 'VFO-B']];
  const runs = await eachLimited(table, 3, ([out]) => onOpenRig({ rig_get_split_vfo: { out } }, 'return await settle(rig.getSplit());'));
  table.forEach(([out, txVfo], i) => {
    assert.deepStrictEqual(runs[i].result, { value: { enabled: true, txVfo } }, `tx vfo ${out}`);
    assert.deepStrictEqual(Object.keys(runs[i].result.value), ['enabled', 'txVfo']);
  });
});

test('a frequency reading that is no number, and a status outside Hamlib\'s table, reject in the module\'s words', async () => {
  const NO_NUMBER = 'Radio reported a value that is not a number';
  const table = [
    [{ rig_get_freq: { out: 'NaN' } }, 'rig.getFrequency()', failure(NO_NUMBER, 'RIG_EPROTO', -8)],
    [{ rig_get_freq: { out: 'Infinity' } }, 'rig.getFrequency()', failure(NO_NUMBER, 'RIG_EPROTO', -8)],
    [{ rig_get_freq: { out: '-Infinity' } }, 'rig.getFrequency()', failure(NO_NUMBER, 'RIG_EPROTO', -8)],
    [{ rig_get_freq: { status: -2147483648 } }, 'rig.getFrequency()',
      failure('Unknown Hamlib status -2147483648', 'MOVANE_UNKNOWN_STATUS', -2147483648)],
    [{ rig_set_freq: { status: 2147483647 } }, 'rig.setFrequency(7000000)',
      failure('Unknown Hamlib status 2147483647', 'MOVANE_UNKNOWN_STATUS', 2147483647)],
    [{ rig_set_freq: { status: -99 } }, 'rig.setFrequency(7000000)', failure('Unknown Hamlib status -99', 'MOVANE_UNKNOWN_STATUS', -99)],
    // The edges of the table keep Hamlib's texts.
    [{ rig_set_freq: { status: -20 } }, 'rig.setFrequency(7000000)', failure('Rig is not powered on', 'RIG_EPOWER', -20)],
    [{ rig_set_freq: { status: 20 } }, 'rig.setFrequency(7000000)', failure('Rig is not powered on', 'RIG_EPOWER', 20)],
  ];
  const runs = await eachLimited(table, 4, ([faults, call]) => onOpenRig(faults, `return await settle(${call});`));
  table.forEach(([faults, call, rejection], i) => {
    assert.deepStrictEqual(runs[i].result, rejection, `${call} ${JSON.stringify(faults)}: ${runs[i].stderr}`);
  });
  // A finite reading still resolves.
  const fine = await onOpenRig({ rig_get_freq: { out: 1e-300 } }, 'return await settle(rig.getFrequency());');
  assert.deepStrictEqual(fine.result, { value: 1e-300 });
});
