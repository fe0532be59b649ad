'use strict';
// Memory channels and banks: the channel object in both directions, channel
// selection, banks, the channel count.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');

const VFO_MEM = String(0x10000000);
const VFO_CURR = String(0x20000000);
const hex = (text) => Buffer.concat([Buffer.from(text), Buffer.alloc(30)]).subarray(0, 30).toString('hex');

test('on the dummy rig', async (t) => {
  const rig = new Movane(1);
  await rig.open();
  t.after(() => rig.destroy());

  await t.test('a channel written from an object reads back, and the read object writes again', async () => {
    const channel = { frequency: 145500000, mode: 'FM', bandwidth: 15000, description: 'Calling', txFrequency: 144900000, ctcssTone: 885 };
    assert.strictEqual(await rig.setMemoryChannel(5, channel), 0);
    const read = await rig.getMemoryChannel(5);
    assert.deepStrictEqual(read, { channelNumber: 5, ...channel });
    assert.deepStrictEqual(Object.keys(read), ['channelNumber', 'frequency', 'mode', 'bandwidth', 'description', 'txFrequency', 'ctcssTone']);
    assert.strictEqual(await rig.setMemoryChannel(6, read), 0);
    assert.deepStrictEqual(await rig.getMemoryChannel(6, false), { ...read, channelNumber: 6 });
  });

  await t.test('keys whose condition fails are absent', async () => {
    const cases = [
      [{}, { frequency: 0, bandwidth: 0 }],
      [{ frequency: 7074000, mode: 'NOSUCHMODE', description: '' }, { frequency: 7074000, bandwidth: 0 }],
      [{ txFrequency: 14100000 }, { frequency: 0, bandwidth: 0, txFrequency: 14100000 }],
      [{ frequency: 3.5e6, bandwidth: -1, ctcssTone: 0 }, { frequency: 3.5e6, bandwidth: -1 }],
      [{ bandwidth: 2400.9, ctcssTone: 1000.7 }, { frequency: 0, bandwidth: 2400, ctcssTone: 1000 }],
    ];
    for (const [written, expected] of cases) {
      await rig.setMemoryChannel(7, written);
      assert.deepStrictEqual(await rig.getMemoryChannel(7), { channelNumber: 7, ...expected }, JSON.stringify(written));
    }
  });

  await t.test('a description is cut at 29 bytes, after its last whole character', async () => {
    const cases = [
      ['abcdefghijklmnopqrstuvwxyz0123456789ABCD', 'abcdefghijklmnopqrstuvwxyz012'],
      // Two, three and four bytes across the 29th: the character goes.
      [`${'a'.repeat(28)}\u00e9`, 'a'.repeat(28)],
      [`${'a'.repeat(27)}\u20ac`, 'a'.repeat(27)],
      [`${'a'.repeat(26)}\u{1f4fb}`, 'a'.repeat(26)],
      [`${'a'.repeat(28)}\u{1f4fb}`, 'a'.repeat(28)],
      // Ending on the 29th byte: it stays whole.
      [`${'a'.repeat(27)}\u00e9`, `${'a'.repeat(27)}\u00e9`],
      [`${'a'.repeat(25)}\u{1f4fb}z`, `${'a'.repeat(25)}\u{1f4fb}`],
      ['\u20ac'.repeat(10), '\u20ac'.repeat(9)],
    ];
    for (const [written, read] of cases) {
      await rig.setMemoryChannel(8, { description: written });
      const { description } = await rig.getMemoryChannel(8);
      assert.strictEqual(description, read, JSON.stringify(written));
      assert.ok(!description.includes('\ufffd'), JSON.stringify(description));
    }
  });

  await t.test('a function counts as an object; null does not', async () => {
    const data = Object.assign(() => {}, { frequency: 1e6 });
    assert.strictEqual(await rig.setMemoryChannel(9, data), 0);
    assert.strictEqual((await rig.getMemoryChannel(9)).frequency, 1e6);
  });

  await t.test('a channel the dummy does not have rejects with Hamlib\'s text', async () => {
    await assert.rejects(rig.getMemoryChannel(99), { message: 'Invalid parameter', code: 'RIG_EINVAL', status: -1 });
  });

  await t.test('selection, getMem, bank and count', async () => {
    assert.strictEqual(await rig.selectMemoryChannel(12.9), 0);
    assert.strictEqual(await rig.getMem(), 12);
    assert.strictEqual(await rig.selectMemoryChannel(3), 0);
    assert.strictEqual(await rig.getMem('VFO-A'), 3);
    assert.strictEqual(await rig.setBank(1), 0);
    assert.strictEqual(await rig.setBank(2, 'VFO-B'), 0);
    assert.strictEqual(await rig.memCount(), 22);
  });

  await t.test('argument errors throw a TypeError', () => {
    const shape = 'Expected (channelNumber: number, channelData: object)';
    const cases = [
      ['setMemoryChannel', [], shape],
      ['setMemoryChannel', [1], shape],
      ['setMemoryChannel', [1, null], shape],
      ['setMemoryChannel', [1, 'x'], shape],
      ['setMemoryChannel', ['1', {}], shape],
      ['getMemoryChannel', [], 'Expected (channelNumber: number) or (channelNumber: number, readOnly: boolean)'],
      ['getMemoryChannel', ['1'], 'Expected (channelNumber: number) or (channelNumber: number, readOnly: boolean)'],
      ['selectMemoryChannel', [], 'Expected (channelNumber: number)'],
      ['selectMemoryChannel', ['3'], 'Expected (channelNumber: number)'],
      ['setBank', [], 'Expected bank number'],
      ['setBank', ['1'], 'Expected bank number'],
    ];
    for (const [method, args, message] of cases) {
      assert.throws(() => rig[method](...args), { name: 'TypeError', message }, `${method}(${JSON.stringify(args)})`);
    }
  });
});

test('a closed rig: channel access is guarded, getMem, setBank and memCount reach Hamlib', async (t) => {
  const rig = new Movane(1);
  t.after(() => rig.destroy());
  for (const [method, args] of [['setMemoryChannel', [1, {}]], ['setMemoryChannel', []], ['getMemoryChannel', [1]], ['selectMemoryChannel', ['x']]]) {
    assert.throws(() => rig[method](...args), { name: 'TypeError', message: 'Rig is not open!' }, method);
  }
  for (const p of [rig.getMem(), rig.setBank(1), rig.memCount()]) await assert.rejects(p, { message: 'Invalid parameter' });
});

test('after destroy the unguarded calls reject', async () => {
  const rig = new Movane(1);
  await rig.destroy();
  for (const p of [rig.getMem(), rig.setBank(1), rig.memCount()]) {
    await assert.rejects(p, { message: 'RIG is not initialized or has been destroyed' });
  }
});

test('the channel record handed to Hamlib', async () => {
  const { result, calls } = await runWithFaults({}, `
    const rig = new Movane(1);
    await rig.open();
    const out = {};
    out.written = await rig.setMemoryChannel(4.7, { frequency: 7100000.5, mode: 'CW', bandwidth: 500, description: 'Net', txFrequency: 7110000, ctcssTone: 885, extra: 1 });
    // The dummy has no channel -2 and refuses it; the record is still logged.
    out.negative = await rig.setMemoryChannel(-2, {}).catch((e) => e.message);
    // 28 ASCII bytes, then a two-byte character that does not fit: it goes whole.
    await rig.setMemoryChannel(3, { description: 'a'.repeat(28) + '\\u00e9' });
    await rig.destroy();
    return out;
  `);
  assert.deepStrictEqual(result, { written: 0, negative: 'Invalid parameter' });
  const records = calls.filter((c) => c.fn === 'rig_set_channel').map((c) => c.args);
  assert.deepStrictEqual(records[0], {
    vfo: VFO_MEM, channel_num: '4', chan_vfo: VFO_MEM, freq: '7100000.5', mode: '2', width: '500', tx_freq: '7110000',
    split: '1', ctcss_tone: '885', desc: hex('Net'), ext: 'empty', rest_zero: '1',
  });
  assert.deepStrictEqual(records[1], {
    vfo: VFO_MEM, channel_num: '-2', chan_vfo: VFO_MEM, freq: '0', mode: '0', width: '0', tx_freq: '0',
    split: '0', ctcss_tone: '0', desc: hex(''), ext: 'empty', rest_zero: '1',
  });
  assert.strictEqual(records[2].desc, hex('a'.repeat(28)));
});

test('the read-only flag handed to rig_get_channel', async () => {
  const cases = [[[1], '1'], [[1, false], '0'], [[1, true], '1'], [[1, 'false'], '1'], [[1, 0], '1']];
  const { calls } = await runWithFaults({ rig_get_channel: { status: 0 } }, `
    const rig = new Movane(1);
    await rig.open();
    for (const args of ${JSON.stringify(cases.map(([args]) => args))}) await rig.getMemoryChannel(...args);
    await rig.destroy();
  `);
  const reads = calls.filter((c) => c.fn === 'rig_get_channel');
  assert.deepStrictEqual(reads.map((c) => c.args.read_only), cases.map(([, flag]) => flag));
  assert.deepStrictEqual(reads[0].args, { vfo: VFO_MEM, channel_num: '1', chan_vfo: VFO_MEM, read_only: '1' });
});

test('a channel object that cannot be read throws and writes nothing', async () => {
  const { result, calls } = await runWithFaults({}, `
    const rig = new Movane(1);
    await rig.open();
    const cases = [
      { frequency: '7100000' }, { mode: 5 }, { bandwidth: '2400' }, { description: 42 },
      { txFrequency: null }, { ctcssTone: '885' }, { frequency: 7e6, mode: undefined },
      { get frequency() { throw new Error('boom'); } },
      new Proxy({}, { has() { throw new RangeError('no has'); } }),
    ];
    const thrown = [];
    for (const data of cases) {
      try { rig.setMemoryChannel(1, data); thrown.push(null); } catch (e) { thrown.push(e.name + ': ' + e.message); }
    }
    // Nothing is left pending: the next call works.
    const after = await rig.setMemoryChannel(2, { frequency: 1e6 });
    await rig.destroy();
    return { thrown, after };
  `);
  assert.deepStrictEqual(result, {
    thrown: [
      'TypeError: Invalid channel data: "frequency" must be a number',
      'TypeError: Invalid channel data: "mode" must be a string',
      'TypeError: Invalid channel data: "bandwidth" must be a number',
      'TypeError: Invalid channel data: "description" must be a string',
      'TypeError: Invalid channel data: "txFrequency" must be a number',
      'TypeError: Invalid channel data: "ctcssTone" must be a number',
      'TypeError: Invalid channel data: "mode" must be a string',
      'Error: boom',
      'RangeError: no has',
    ],
    after: 0,
  });
  assert.deepStrictEqual(calls.filter((c) => c.fn === 'rig_set_channel').map((c) => c.args.channel_num), ['2']);
});

test('memCount, getMem and setBank through the fixture', async () => {
  const { result, calls } = await runWithFaults({ rig_mem_count: { status: -11, times: 1 }, rig_get_mem: { out: 17, times: 1 } }, `
    const rig = new Movane(1);
    await rig.open();
    const out = {};
    out.failed = await rig.memCount().then(() => null, (e) => e.message);
    out.mem = await rig.getMem();
    for (const args of [[], ['VFO-B'], ['VFO-X'], [2]]) await rig.getMem(...args);
    for (const args of [[3], [3, 'VFO-B'], [3, 'vfo-b'], [3.9, 1]]) await rig.setBank(...args);
    await rig.destroy();
    return out;
  `);
  assert.deepStrictEqual(result, { failed: 'Feature not available', mem: 17 });
  assert.deepStrictEqual(calls.filter((c) => c.fn === 'rig_get_mem').slice(1).map((c) => c.args.vfo),
    [VFO_CURR, '2', VFO_CURR, VFO_CURR]);
  assert.deepStrictEqual(calls.filter((c) => c.fn === 'rig_set_bank').map((c) => c.args),
    [{ vfo: VFO_CURR, bank: '3' }, { vfo: '2', bank: '3' }, { vfo: VFO_CURR, bank: '3' }, { vfo: VFO_CURR, bank: '3' }]);
});
