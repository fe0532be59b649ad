'use strict';
// Radio's transmitter guard: the watchdog unkeys a transmitter keyed
// through the Radio or seen keyed, and says so once a read of PTT shows the
// radio receiving; PTT off disarms it; an unkey that fails or does not take
// is tried again; one due while the radio is offline waits for it to come
// back, also when its own unkey took the radio offline; a radio keyed when
// it went offline is unkeyed when it is back, unless a caller keys it again;
// it keeps the process alive until it has unkeyed; close() and destroy()
// stop it.
const test = require('node:test');
const assert = require('node:assert');
const { execFile } = require('child_process');
const path = require('path');
const { performance } = require('perf_hooks');

const root = path.join(__dirname, '..');
const { Radio } = require(root);
const { runWithFaults } = require('./helpers/fault');
const { ts2000, runAlone } = require('./helpers/radio');
const { startFakeRigctld } = require('./helpers/fake-rigctld');
const { next, until } = require('./helpers/until');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The daemon's PTT as Hamlib's own client reads it ('1' keyed, '0' not);
// rigctl of later Hamlib prints the daemon's banner first.
const daemonPtt = (daemon) => new Promise((resolve, reject) => {
  execFile('rigctl', ['-m', '2', '-r', daemon.address, 't'], { encoding: 'utf8', timeout: 20000 }, (err, out) => {
    if (err) reject(err);
    else resolve(out.trim().split('\n').pop());
  });
});

// A Radio on rigctld behind a proxy that can go silent or drop its
// connections; closed, and the daemon stopped, after the test. open()
// opens it with a short timeout, so that a silent daemon is seen within a
// few hundred ms (Hamlib 4.6 and 4.7 set the port's timeout at each open).
async function behindProxy(t, options) {
  const fake = await startFakeRigctld();
  const radio = new Radio(2, fake.address, options);
  await radio.setSerialConfig('retry', '0');
  const open = async () => {
    await radio.open();
    await radio.setSerialConfig('timeout', '300');
  };
  t.after(async () => {
    if (radio.getConnectionInfo().isOpen) await radio.close().catch(() => {});
    await radio.destroy();
    await fake.stop();
  });
  return { fake, radio, open };
}

// The events of a Radio, in order, as 'name' or 'name: message'.
function record(radio, names) {
  const seen = [];
  for (const name of names) radio.on(name, (err) => seen.push(err instanceof Error ? `${name}: ${err.message}` : name));
  return seen;
}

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

test('a keying that failed but may have reached the radio arms the watchdog; one refused outright arms nothing', async () => {
  const cases = [
    { status: -5, failed: 'Communication timed out', unkeyed: true },
    { status: -8, failed: 'Protocol error', unkeyed: true },
    { status: -9, failed: 'Command rejected by the rig', unkeyed: false },
  ];
  await Promise.all(cases.map(async ({ status, failed, unkeyed }) => {
    const { result, calls, code, stderr } = await runWithFaults({ rig_set_ptt: { status, times: 1 } }, `
      const { Radio } = require(${JSON.stringify(root)});
      const r = new Radio(1, { maxTransmitMs: 200 });
      await r.setPttType('RIG');
      await r.open();
      const timedOut = new Promise((resolve) => r.once('transmit-timeout', () => resolve(true)));
      const failed = await r.setPtt(true).then(() => 'resolved', (e) => e.message);
      const unkeyed = await Promise.race([timedOut, new Promise((resolve) => setTimeout(resolve, 2500, false))]);
      await r.close();
      return { failed, unkeyed };
    `);
    assert.strictEqual(code, 0, stderr);
    assert.deepStrictEqual(result, { failed, unkeyed }, String(status));
    assert.deepStrictEqual(calls.filter((c) => c.fn === 'rig_set_ptt').map((c) => c.args.ptt), unkeyed ? ['1', '0'] : ['1'], String(status));
  }));
});

test('the read that checks an unkey: one that fails is tried again with the unkey; a radio that cannot report PTT is taken at its word', async () => {
  const cases = [
    { fault: { status: -8, times: 1 }, events: ['unkey-failed: Protocol error', 'transmit-timeout'], unkeys: 2 },
    { fault: { status: -11 }, events: ['transmit-timeout'], unkeys: 1 },
    { fault: { status: -4 }, events: ['transmit-timeout'], unkeys: 1 },
  ];
  await Promise.all(cases.map(async ({ fault, events, unkeys }) => {
    const { result, calls, code, stderr } = await runWithFaults({ rig_get_ptt: fault }, `
      const { Radio } = require(${JSON.stringify(root)});
      const r = new Radio(1, { maxTransmitMs: 200 });
      await r.setPttType('RIG');
      await r.open();
      const seen = [];
      r.on('unkey-failed', (e) => seen.push('unkey-failed: ' + e.message));
      const timedOut = new Promise((resolve) => r.once('transmit-timeout', resolve));
      await r.setPtt(true);
      await timedOut;
      seen.push('transmit-timeout');
      await r.close();
      return seen;
    `);
    assert.strictEqual(code, 0, stderr);
    assert.deepStrictEqual(result, events, JSON.stringify(fault));
    assert.deepStrictEqual(calls.filter((c) => c.fn === 'rig_set_ptt').map((c) => c.args.ptt), ['1', ...Array(unkeys).fill('0')]);
  }));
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

test('an unkey the radio does not take is sent again, later each time, until a read shows it receiving: only then \'transmit-timeout\'', async (t) => {
  const { emu, radio } = await ts2000(t, { maxTransmitMs: 300 });
  const failures = [];
  radio.on('unkey-failed', (err, attempt) => failures.push({ err, attempt, at: performance.now() }));
  const timeouts = record(radio, ['transmit-timeout']);
  await radio.open();
  // The radio takes RX; and goes on transmitting.
  emu.ignore('RX');
  await radio.setPtt(true);
  // The program reads the state (no polling; the Kenwood backends answer
  // with the status they read at open for 500 ms).
  await until('PTT read on', async () => (await radio.getState()).ptt);
  await until('two failed unkeys', () => failures.length >= 2, 10000);
  assert.strictEqual(emu.state.TX, '1');
  assert.deepStrictEqual(timeouts, [], 'said unkeyed while transmitting');
  for (const [i, { err, attempt }] of failures.entries()) {
    assert.deepStrictEqual([err.message, err.code, attempt], ['Radio still transmitting after PTT off', 'MOVANE_STILL_TRANSMITTING', i + 1]);
  }
  const rx = emu.receivedAt.filter((at, i) => emu.received[i] === 'RX');
  assert.strictEqual(rx.length, 2);
  // The next try comes later than the one before: a second after the
  // first failure, two after the second.
  assert.ok(rx[1] - failures[0].at >= 1000 - 20, `tried again ${Math.round(rx[1] - failures[0].at)} ms after the first failure`);
  emu.ignore();
  await next(radio, 'transmit-timeout', 10000);
  assert.ok(performance.now() - failures[1].at >= 2000 - 20, 'the third try came early');
  assert.strictEqual(emu.state.TX, '0');
  assert.deepStrictEqual([failures.length, emu.received.filter((c) => c === 'RX').length], [2, 3]);
  assert.strictEqual(radio.state.ptt, false, 'the state still says transmitting');
});

test('the watchdog\'s own unkey timing out a third time takes the radio offline: it is unkeyed once the daemon answers again', async (t) => {
  const limit = 600;
  const { fake, radio, open } = await behindProxy(t, { maxTransmitMs: limit, reconnect: { first: 100, max: 200 } });
  const events = record(radio, ['offline', 'online', 'unkey-failed', 'transmit-timeout']);
  await open();
  await radio.setPtt(true);
  assert.strictEqual(await daemonPtt(fake.daemon), '1');
  // Two timeouts in a row, queued before the limit passes (a snapshot reads
  // past Hamlib's cache, and ends at its first failure); the watchdog's
  // unkey, queued behind them, is the third.
  fake.answer = () => '';
  await Promise.all([1, 2].map(() => assert.rejects(radio.getState(), { message: 'Communication timed out' })));
  await next(radio, 'offline', limit + 5000);
  assert.deepStrictEqual([fake.lines.length, fake.lines[2]], [3, 'T 0'], fake.lines.join());
  assert.strictEqual(await daemonPtt(fake.daemon), '1');
  // A reopening or two fail while the daemon is still silent.
  await sleep(500);
  fake.answer = null;
  await next(radio, 'transmit-timeout', 10000);
  assert.deepStrictEqual(events, ['offline: Communication timed out', 'unkey-failed: Communication timed out', 'online', 'transmit-timeout']);
  assert.strictEqual(await daemonPtt(fake.daemon), '0');
  assert.strictEqual(radio.state.ptt, false);
});

test('a radio keyed when it went offline is unkeyed as soon as it is back, with no watchdog', async (t) => {
  const reconnect = { first: 20, max: 80 };
  // A TS-2000 whose serial line goes away and comes back.
  const onTheLine = (options, key) => async () => {
    const { emu, radio } = await ts2000(t, { reconnect, ...options }, { quick: true });
    return {
      radio,
      open: () => radio.open(),
      key: () => key(radio, emu),
      takeAway: () => emu.unplug(),
      giveBack: () => emu.plug(),
      ptt: () => emu.state.TX,
      commands: () => emu.received,
    };
  };
  const cases = [
    { name: 'keyed through setPtt, the serial line lost', setUp: onTheLine({}, (radio) => radio.setPtt(true)) },
    {
      name: 'keyed at the radio, seen in a snapshot, the serial line lost',
      setUp: onTheLine({ poll: 50 }, async (radio, emu) => {
        emu.state.TX = '1';
        await until('PTT seen', () => radio.state && radio.state.ptt);
      }),
    },
    {
      name: 'keyed through setPtt, the daemon connection dropped',
      async setUp() {
        const { fake, radio, open } = await behindProxy(t, { reconnect });
        return {
          radio,
          open,
          key: () => radio.setPtt(true),
          takeAway: () => { fake.answer = () => 'close'; },
          giveBack: () => { fake.answer = null; },
          ptt: () => daemonPtt(fake.daemon),
        };
      },
    },
  ];
  for (const { name, setUp } of cases) {
    const { radio, open, key, takeAway, giveBack, ptt, commands } = await setUp();
    const events = record(radio, ['offline', 'online', 'unkey-failed', 'transmit-timeout']);
    await open();
    await key();
    assert.strictEqual(await ptt(), '1', name);
    const offline = next(radio, 'offline');
    await takeAway();
    // Noticed by the polling, or by the next snapshot (past Hamlib's cache).
    radio.getState().catch(() => {});
    await offline;
    await sleep(200);
    const from = commands ? commands().length : 0;
    await giveBack();
    await next(radio, 'online');
    await until(`${name}: unkeyed`, async () => await ptt() === '0');
    await until(`${name}: the state caught up`, () => radio.state && radio.state.ptt === false);
    assert.deepStrictEqual(events, ['offline: IO error', 'online'], name);
    if (commands) {
      // Before the first snapshot (its S-meter read), right after the open.
      const sent = commands().slice(from);
      assert.ok(sent.includes('RX') && !sent.slice(0, sent.indexOf('RX')).includes('SM0'), `${name}: ${sent}`);
    }
  }
});

test('a caller keying a radio that is back before its unkey was checked has the last word', async (t) => {
  const { emu, radio } = await ts2000(t, { reconnect: false }, { quick: true });
  const events = record(radio, ['offline', 'online', 'unkey-failed']);
  await radio.open();
  await radio.setPtt(true);
  const offline = next(radio, 'offline');
  await emu.unplug();
  radio.getState().catch(() => {});
  await offline;
  await emu.plug();
  const from = emu.received.length;
  await radio.open();
  await radio.setPtt(true);
  // Long past the check of the unkey and a try after it.
  await sleep(2500);
  const sent = emu.received.slice(from).filter((c) => c === 'RX' || c === 'TX');
  // The close of the lost line sends one more RX when the line is back by
  // the time it opens the port again.
  assert.match(sent.join(' '), /^(RX )+TX$/, 'the unkey first, then the caller\'s keying, and nothing after');
  assert.strictEqual(emu.state.TX, '1');
  assert.deepStrictEqual(events, ['offline: IO error', 'online']);
});
