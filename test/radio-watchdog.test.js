'use strict';
// Radio's transmit watchdog: it unkeys a transmitter keyed through the
// Radio or seen keyed, and says so; PTT off disarms it; an unkey that fails
// is tried again; one due while the radio is offline waits for it to come
// back; it keeps the process alive until it has unkeyed; close() and
// destroy() stop it.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { performance } = require('perf_hooks');

const root = path.join(__dirname, '..');
const { Radio } = require(root);
const { runWithFaults } = require('./helpers/fault');
const { ts2000, runAlone } = require('./helpers/radio');
const { next } = require('./helpers/until');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the transmit watchdog unkeys a transmitter keyed through the Radio or seen keyed, and says so', async (t) => {
  const cases = [
    ['keyed through setPtt', (radio) => radio.setPtt(true)],
    ['keyed at the radio, seen in a snapshot', (radio, emu) => { emu.state.TX = '1'; }],
  ];
  const { emu, radio } = await ts2000(t, { poll: 50, maxTransmitMs: 300 });
  await radio.open();
  for (const [name, key] of cases) {
    const from = emu.received.length;
    const timedOut = next(radio, 'transmit-timeout', 3000);
    const keyed = performance.now();
    await key(radio, emu);
    await timedOut;
    assert.ok(performance.now() - keyed >= 300, `${name}: unkeyed early`);
    assert.ok(emu.received.slice(from).includes('RX'), `${name}: no RX; sent ${emu.received.slice(from)}`);
    assert.strictEqual(emu.state.TX, '0', name);
  }
});

// A dummy Radio that reads its PTT, open, released after the test (when
// the test has not released it).
async function dummy(t, options) {
  const radio = new Radio(1, options);
  await radio.setPttType('RIG');
  await radio.open();
  t.after(() => radio.destroy().catch(() => {}));
  return radio;
}

test('PTT off disarms the watchdog; keying again arms it afresh', async (t) => {
  const limit = 1500;
  const radio = await dummy(t, { maxTransmitMs: limit });
  const timeouts = [];
  radio.on('transmit-timeout', () => timeouts.push(performance.now()));
  await radio.setPtt(true);
  await radio.setPtt(false);
  // Armed still, it would fire half a limit after the second keying.
  await sleep(limit / 2);
  await radio.setPtt(true);
  const keyed = performance.now();
  await next(radio, 'transmit-timeout', 10000);
  assert.strictEqual(timeouts.length, 1);
  assert.ok(timeouts[0] - keyed >= limit - 20, `unkeyed ${Math.round(timeouts[0] - keyed)} ms after the second keying`);
  assert.strictEqual(await radio.getPtt(), false);
});

test('close() and destroy() stop the watchdog', async (t) => {
  for (const stop of ['close', 'destroy']) {
    const radio = await dummy(t, { maxTransmitMs: 200 });
    const timeouts = [];
    radio.on('transmit-timeout', () => timeouts.push(stop));
    await radio.setPtt(true);
    await radio[stop]();
    // Still armed, it would call a radio that is closed (or gone) and throw.
    await sleep(600);
    assert.deepStrictEqual(timeouts, [], stop);
  }
});

test('an unkey that fails is tried again a second later', async () => {
  const limit = 200;
  const { result, calls, code, stderr } = await runWithFaults({ rig_set_ptt: { status: -8, after: 1, times: 1 } }, `
    const { Radio } = require(${JSON.stringify(root)});
    const { performance } = require('perf_hooks');
    const r = new Radio(1, { maxTransmitMs: ${limit} });
    await r.setPttType('RIG');
    await r.open();
    await r.setPtt(true);
    const keyed = performance.now();
    await new Promise((resolve) => r.once('transmit-timeout', resolve));
    const after = performance.now() - keyed;
    const ptt = await r.getPtt();
    await r.close();
    return { after, ptt };
  `);
  assert.strictEqual(code, 0, stderr);
  assert.strictEqual(result.ptt, false);
  assert.ok(result.after >= limit + 1000 - 20, `unkeyed ${Math.round(result.after)} ms after keying`);
  // Keyed, the unkey refused, the unkey again.
  assert.deepStrictEqual(calls.filter((c) => c.fn === 'rig_set_ptt').map((c) => c.args.ptt), ['1', '0', '0']);
});

test('a watchdog due while the radio is offline unkeys it once it is back', async (t) => {
  const limit = 1500;
  const { emu, radio } = await ts2000(t, { poll: 50, reconnect: { first: 20, max: 80 }, maxTransmitMs: limit }, { quick: true });
  const events = [];
  for (const event of ['offline', 'online', 'transmit-timeout']) radio.on(event, () => events.push(event));
  await radio.open();
  await radio.setPtt(true);
  const keyed = performance.now();
  assert.strictEqual(emu.state.TX, '1');
  const offline = next(radio, 'offline');
  await emu.unplug();
  await offline;
  assert.ok(performance.now() - keyed < limit, 'offline only after the limit');
  await sleep(limit + 300 - (performance.now() - keyed));
  assert.deepStrictEqual(events, ['offline'], 'the limit passed while offline');
  const from = emu.received.length;
  const timedOut = next(radio, 'transmit-timeout', 10000);
  await emu.plug();
  await timedOut;
  assert.deepStrictEqual(events, ['offline', 'online', 'transmit-timeout']);
  assert.ok(emu.received.slice(from).includes('RX'), `no RX; sent ${emu.received.slice(from)}`);
  assert.strictEqual(emu.state.TX, '0');
});

test('a running watchdog keeps the process alive until it has unkeyed', async () => {
  // Nothing else keeps this process alive once PTT is on.
  const { code, signal, out } = await runAlone(`
    const { Radio } = require(${JSON.stringify(root)});
    const radio = new Radio(1, { maxTransmitMs: 300 });
    radio.on('transmit-timeout', () => radio.getPtt().then((ptt) => console.log('unkeyed, PTT', ptt)));
    radio.setPttType('RIG').then(() => radio.open()).then(() => radio.setPtt(true));
  `);
  assert.deepStrictEqual([code, signal], [0, null]);
  // (Hamlib 4.7's dummy prints its own words for each PTT change, without a line break.)
  assert.ok(out.endsWith('unkeyed, PTT false\n'), out);
});
