'use strict';
// Serial line settings and PTT/DCD line types, on dummy-rig objects that are
// never opened (the settings are meant to be made before open).
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const { Movane } = require(path.join(__dirname, '..'));
const { hamlib } = require('./helpers/hamlib');

const DESTROYED = 'RIG is not initialized or has been destroyed';

test('every serial setting reads back what was set, as text', async () => {
  const rig = new Movane(1);
  const cases = [
    // [name, value set, text read back]
    ['data_bits', '7', '7'],
    ['data_bits', '9', '9'],
    ['data_bits', '-3', '-3'],
    ['data_bits', '7.5', '7'],
    ['stop_bits', '2', '2'],
    ['serial_parity', 'Even', 'Even'],
    ['serial_parity', 'Odd', 'Odd'],
    ['serial_parity', 'None', 'None'],
    ['serial_handshake', 'Hardware', 'Hardware'],
    ['serial_handshake', 'Software', 'Software'],
    ['serial_handshake', 'None', 'None'],
    ['rts_state', 'ON', 'ON'],
    ['rts_state', 'OFF', 'OFF'],
    ['dtr_state', 'OFF', 'OFF'],
    ['dtr_state', 'ON', 'ON'],
    ['rate', '9600', '9600'],
    ['rate', ' +4800 baud', '4800'],
    ['rate', '4000000', '4000000'],
    ['rate', '150', '150'],
    ['timeout', '0', '0'],
    ['timeout', '1500', '1500'],
    ['retry', '3', '3'],
    ['retry', '32767', '32767'],
    // Hamlib's retry is 16 bits wide: the low 16 bits, read signed.
    ['retry', '40000', '-25536'],
    ['retry', '65537', '1'],
    ['write_delay', '5', '5'],
    ['post_write_delay', '50', '50'],
    ['flushx', 'true', 'true'],
    ['flushx', 'false', 'false'],
    ['flushx', '1', 'true'],
    ['flushx', '0', 'false'],
  ];
  for (const [name, value, expected] of cases) {
    assert.strictEqual(await rig.setSerialConfig(name, value), 0, `${name}=${value}`);
    assert.strictEqual(await rig.getSerialConfig(name), expected, `${name}=${value}`);
  }
  await rig.destroy();
});

test('a refused value rejects with its message and leaves the setting as it was', async () => {
  const rig = new Movane(1);
  const cases = [
    // [name, good value, refused value, message]
    ['rate', '9600', '14400', 'Invalid baud rate value'],
    ['rate', '9600', '110', 'Invalid baud rate value'],
    ['serial_parity', 'Odd', 'none', 'Invalid parity value'],
    ['serial_parity', 'Odd', 'Mark', 'Invalid parity value'],
    ['serial_handshake', 'Hardware', 'hardware', 'Invalid handshake value'],
    ['rts_state', 'ON', 'on', 'Invalid RTS state value'],
    ['dtr_state', 'OFF', 'Off', 'Invalid DTR state value'],
    ['timeout', '300', '-1', 'Timeout must be non-negative'],
    ['retry', '2', '-1', 'Retry count must be non-negative'],
    ['write_delay', '4', '-5', 'Write delay must be non-negative'],
    ['post_write_delay', '6', '-1', 'Post write delay must be non-negative'],
    ['flushx', 'true', 'TRUE', 'Flushx must be true/false or 1/0'],
    ['flushx', 'true', 'yes', 'Flushx must be true/false or 1/0'],
    // Numbers that cannot be read: no leading integer, or beyond 32 bits.
    ['data_bits', '8', 'eight', 'Invalid value for data_bits: expected a decimal integer'],
    ['stop_bits', '1', '', 'Invalid value for stop_bits: expected a decimal integer'],
    ['rate', '9600', '+', 'Invalid value for rate: expected a decimal integer'],
    ['timeout', '300', 'x200', 'Invalid value for timeout: expected a decimal integer'],
    ['stop_bits', '1', '2147483648', 'Invalid value for stop_bits: out of the 32-bit integer range'],
    ['data_bits', '8', '-2147483649', 'Invalid value for data_bits: out of the 32-bit integer range'],
    ['retry', '2', '99999999999999999999', 'Invalid value for retry: out of the 32-bit integer range'],
    ['write_delay', '4', '4294967296', 'Invalid value for write_delay: out of the 32-bit integer range'],
    ['post_write_delay', '6', 'ms', 'Invalid value for post_write_delay: expected a decimal integer'],
  ];
  for (const [name, good, bad, message] of cases) {
    await rig.setSerialConfig(name, good);
    const before = await rig.getSerialConfig(name);
    await assert.rejects(rig.setSerialConfig(name, bad), (err) => {
      assert.strictEqual(err.constructor, Error);
      assert.strictEqual(err.message, message, `${name}=${JSON.stringify(bad)}`);
      assert.strictEqual(err.code, 'MOVANE_INVALID_ARGUMENT');
      assert.strictEqual('status' in err, false);
      return true;
    });
    assert.strictEqual(await rig.getSerialConfig(name), before, `${name} after ${JSON.stringify(bad)}`);
  }
  // The edges of the 32-bit range itself are numbers.
  assert.strictEqual(await rig.setSerialConfig('data_bits', '2147483647'), 0);
  assert.strictEqual(await rig.getSerialConfig('data_bits'), '2147483647');
  assert.strictEqual(await rig.setSerialConfig('data_bits', '-2147483648'), 0);
  assert.strictEqual(await rig.getSerialConfig('data_bits'), '-2147483648');
  await rig.destroy();
});

test('names outside the table reject from both methods; argument types throw', async () => {
  const rig = new Movane(1);
  for (const name of ['baud', 'Rate', ' rate', 'pathname', 'ptt_type', '']) {
    await assert.rejects(rig.setSerialConfig(name, '9600'), { message: 'Unknown serial configuration parameter' });
    await assert.rejects(rig.getSerialConfig(name), { message: 'Unknown serial configuration parameter' });
  }
  const setMessage = { name: 'TypeError', message: 'Expected parameter name and value as strings' };
  assert.throws(() => rig.setSerialConfig('rate', 9600), setMessage);
  assert.throws(() => rig.setSerialConfig('rate'), setMessage);
  assert.throws(() => rig.setSerialConfig(), setMessage);
  assert.throws(() => rig.setSerialConfig(7, '8'), setMessage);
  const getMessage = { name: 'TypeError', message: 'Expected parameter name as string' };
  assert.throws(() => rig.getSerialConfig(), getMessage);
  assert.throws(() => rig.getSerialConfig(7), getMessage);
  await rig.destroy();
});

test('the RTS and DTR lines that Hamlib leaves unset read "Unknown", not "OFF"', async () => {
  for (const model of [1, 2014]) {
    const rig = new Movane(model, '/dev/null-movane');
    assert.strictEqual(await rig.getSerialConfig('rts_state'), 'Unknown', `model ${model}`);
    assert.strictEqual(await rig.getSerialConfig('dtr_state'), 'Unknown', `model ${model}`);
    await rig.destroy();
  }
});

test('a fresh handle reads the settings its backend starts with, as Hamlib itself reads them', async (t) => {
  // These differ by version (the TS-2000: 57600 baud, 200 ms, 10 retries in
  // 4.5; 115200, 100 ms, 3 from 4.6 on; the dummy's PTT type is RIG from
  // 4.7 on): read where this Hamlib keeps them, the module agrees.
  const { ts2000, dummyLines } = hamlib();
  const radio = new Movane(2014, '/dev/null');
  const dummy = new Movane(1);
  t.after(() => Promise.all([radio.destroy(), dummy.destroy()]));
  const read = {};
  for (const name of ['rate', 'data_bits', 'stop_bits', 'timeout', 'retry', 'write_delay', 'post_write_delay']) {
    read[name === 'rate' ? 'serial_speed' : name] = await radio.getSerialConfig(name);
  }
  assert.deepStrictEqual(read, ts2000);
  // Hamlib's words are the module's in capitals ("None" is NONE).
  assert.deepStrictEqual({ ptt_type: await dummy.getPttType(), dcd_type: await dummy.getDcdType() },
    { ptt_type: dummyLines.ptt_type.toUpperCase(), dcd_type: dummyLines.dcd_type.toUpperCase() });
});

test('the catalogue of settings and line types', () => {
  const rig = new Movane(1);
  const catalogue = rig.getSupportedSerialConfigs();
  assert.deepStrictEqual(catalogue, {
    serial: {
      data_bits: ['5', '6', '7', '8'],
      stop_bits: ['1', '2'],
      serial_parity: ['None', 'Even', 'Odd'],
      serial_handshake: ['None', 'Hardware', 'Software'],
      rts_state: ['ON', 'OFF'],
      dtr_state: ['ON', 'OFF'],
    },
    ptt_type: ['RIG', 'DTR', 'RTS', 'PARALLEL', 'CM108', 'GPIO', 'GPION', 'NONE'],
    dcd_type: ['RIG', 'DSR', 'CTS', 'CD', 'PARALLEL', 'CM108', 'GPIO', 'GPION', 'NONE'],
  });
  assert.deepStrictEqual(Object.keys(catalogue), ['serial', 'ptt_type', 'dcd_type']);
  assert.deepStrictEqual(Object.keys(catalogue.serial),
    ['data_bits', 'stop_bits', 'serial_parity', 'serial_handshake', 'rts_state', 'dtr_state']);
  assert.strictEqual(catalogue.serial.rts_state, catalogue.serial.dtr_state);
  const again = rig.getSupportedSerialConfigs();
  assert.notStrictEqual(again, catalogue);
  assert.notStrictEqual(again.ptt_type, catalogue.ptt_type);
  // It needs no handle.
  return rig.destroy().then(() => assert.deepStrictEqual(rig.getSupportedSerialConfigs(), catalogue));
});

test('every line type of the catalogue is set and read back by name', async () => {
  const rig = new Movane(1);
  const { ptt_type: pttTypes, dcd_type: dcdTypes } = rig.getSupportedSerialConfigs();
  for (const name of pttTypes) {
    assert.strictEqual(await rig.setPttType(name), 0);
    assert.strictEqual(await rig.getPttType(), name);
  }
  for (const name of dcdTypes) {
    assert.strictEqual(await rig.setDcdType(name), 0);
    assert.strictEqual(await rig.getDcdType(), name);
  }
  await rig.destroy();
});

test('each line-type table refuses the names it lacks, and keeps its type', async () => {
  const rig = new Movane(1);
  await rig.setPttType('DTR');
  for (const name of ['rts', 'DSR', 'CTS', 'CD', 'RIG_MICDATA', 'Unknown', 'NONE ', '']) {
    await assert.rejects(rig.setPttType(name), { message: 'Invalid PTT type' });
  }
  assert.strictEqual(await rig.getPttType(), 'DTR');
  await rig.setDcdType('CTS');
  for (const name of ['DTR', 'RTS', 'cd', 'CAR', 'Unknown', '']) {
    await assert.rejects(rig.setDcdType(name), { message: 'Invalid DCD type' });
  }
  assert.strictEqual(await rig.getDcdType(), 'CTS');
  for (const args of [[], [3], [null]]) {
    assert.throws(() => rig.setPttType(...args), { name: 'TypeError', message: 'Expected PTT type as string' });
    assert.throws(() => rig.setDcdType(...args), { name: 'TypeError', message: 'Expected DCD type as string' });
  }
  await rig.destroy();
});

test('a handle whose PTT type is RIG_PTT_RIG_MICDATA reads "Unknown"', async () => {
  // Hamlib's network model starts with that type.
  const rig = new Movane(1, '127.0.0.1:4532');
  assert.strictEqual(await rig.getPttType(), 'Unknown');
  await rig.destroy();
});

test('a PTT or DCD type set between close and the next open holds after that open', async () => {
  const rig = new Movane(1);
  await rig.setPttType('RIG');
  await rig.open();
  assert.strictEqual(await rig.getPtt(), false);
  await rig.close();
  // Hamlib's open would bring back the type of the previous open.
  await rig.setPttType('NONE');
  await rig.setDcdType('NONE');
  await rig.open();
  assert.strictEqual(await rig.getPttType(), 'NONE');
  assert.strictEqual(await rig.getDcdType(), 'NONE');
  await rig.close();
  await rig.setPttType('RIG');
  await rig.setDcdType('RIG');
  await rig.open();
  assert.strictEqual(await rig.getPttType(), 'RIG');
  assert.strictEqual(await rig.getDcdType(), 'RIG');
  await rig.destroy();
});

test('after destroy the settings and types reject; nothing throws', async () => {
  const rig = new Movane(1);
  await rig.destroy();
  const calls = [
    () => rig.setSerialConfig('rate', '9600'),
    () => rig.getSerialConfig('rate'),
    () => rig.setSerialConfig('baud', 'x'),
    () => rig.setPttType('RIG'),
    () => rig.getPttType(),
    () => rig.setDcdType('nonsense'),
    () => rig.getDcdType(),
  ];
  for (const call of calls) await assert.rejects(call(), { message: DESTROYED });
});
