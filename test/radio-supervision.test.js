'use strict';
// Radio's supervision: a radio that goes away (rigctld killed, the emulator
// silent, the serial line gone) goes 'offline', its calls reject at once,
// and it comes back 'online' with a full 'change' when the radio answers
// again; close() stops all of it.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const { Radio } = require(root);
const { ts2000 } = require('./helpers/radio');
const { startRigctld } = require('./helpers/rigctld');
const { runWithFaults } = require('./helpers/fault');
const { next, until } = require('./helpers/until');

const RECONNECT = { first: 20, max: 80 };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const openDescriptors = () => fs.readdirSync('/proc/self/fd').length;

const emulatorRadio = () => ts2000(null, { poll: 50, reconnect: RECONNECT }, { quick: true });

// 'rejected' when the promise rejects before the event loop's next turn.
function settlesAtOnce(promise) {
  return new Promise((resolve) => {
    const turn = setImmediate(() => resolve('pending'));
    promise.then(() => { clearImmediate(turn); resolve('resolved'); },
      (e) => { clearImmediate(turn); resolve(`rejected: ${e.message}`); });
  });
}

// A radio that can be taken away and given back, three ways.
const outages = [
  {
    name: 'rigctld killed and started again on the same port',
    lost: 'IO error',
    async setUp() {
      let daemon = await startRigctld();
      return {
        radio: new Radio(1, daemon.address, { poll: 50, reconnect: RECONNECT }),
        takeAway: () => daemon.stop(),
        giveBack: async () => { daemon = await startRigctld({ port: daemon.port }); },
        stop: () => daemon.stop(),
      };
    },
  },
  {
    name: 'the emulator going silent and answering again',
    lost: 'Communication timed out',
    async setUp() {
      const { emu, radio } = await emulatorRadio();
      return {
        radio,
        takeAway: () => emu.setSilent(true),
        giveBack: () => emu.setSilent(false),
        stop: () => emu.stop(),
      };
    },
  },
  {
    name: 'the serial line disappearing and coming back',
    lost: 'IO error',
    async setUp() {
      const { emu, radio } = await emulatorRadio();
      return { radio, takeAway: () => emu.unplug(), giveBack: () => emu.plug(), stop: () => emu.stop() };
    },
  },
];

// One outage: offline with the error, calls rejected at once, online and a
// full change after. Returns every call made, to be settled.
async function outage(radio, setup, lost) {
  const offline = next(radio, 'offline');
  await setup.takeAway();
  const [err] = await offline;
  assert.strictEqual(err.message, lost);
  assert.strictEqual(radio.online, false);
  assert.strictEqual(radio.state.online, false);
  const calls = [radio.getFrequency(), radio.getState(), radio.setPtt(false)];
  for (const call of calls) assert.strictEqual(await settlesAtOnce(call), 'rejected: Radio is offline');
  const online = next(radio, 'online');
  const change = next(radio, 'change');
  await setup.giveBack();
  await online;
  const [changed, state] = await change;
  assert.ok(['frequency', 'mode', 'vfo', 'split'].every((k) => k in changed), Object.keys(changed).join());
  assert.strictEqual(state.online, true);
  calls.push(radio.getFrequency());
  return calls;
}

for (const { name, lost, setUp } of outages) {
  test(`${name}: 'offline', calls reject at once, then 'online' and a full 'change'`, async (t) => {
    const setup = await setUp();
    const { radio } = setup;
    t.after(async () => {
      if (radio.getConnectionInfo().isOpen) await radio.close();
      await radio.destroy();
      await setup.stop();
    });
    radio.on('change', () => {});
    await radio.open();
    await next(radio, 'change');
    const calls = await outage(radio, setup, lost);
    const outcomes = await Promise.race([Promise.allSettled(calls), sleep(5000).then(() => null)]);
    assert.ok(outcomes, 'a call was left unsettled');
    assert.strictEqual(outcomes[outcomes.length - 1].status, 'fulfilled', 'no answer once online');
  });
}

test('50 outages of the serial line leave no descriptor open and no promise unsettled', async (t) => {
  // Reopened by open() as soon as the line is back: an attempt while socat
  // is still connecting would wait for the emulator's silence.
  const { emu, radio } = await ts2000(t, { poll: 20, reconnect: false }, { quick: true });
  radio.on('change', () => {});
  await radio.open();
  await next(radio, 'change');
  // One outage first: Hamlib and the emulator have made what they keep.
  const line = { takeAway: () => emu.unplug(), giveBack: async () => { await emu.plug(); await radio.open(); } };
  const calls = await outage(radio, line, 'IO error');
  const before = openDescriptors();
  for (let i = 0; i < 50; i++) calls.push(...await outage(radio, line, 'IO error'));
  const outcomes = await Promise.race([Promise.allSettled(calls), sleep(5000).then(() => null)]);
  assert.ok(outcomes, 'a call was left unsettled');
  assert.strictEqual(openDescriptors(), before);
});

test('close() while offline stops the reopening at once; destroy() while polling stops the polling', async (t) => {
  let daemon = await startRigctld();
  const radio = new Radio(1, daemon.address, { poll: 20, reconnect: RECONNECT });
  t.after(async () => { await daemon.stop(); });
  const events = [];
  radio.on('online', () => events.push('online'));
  radio.on('change', () => events.push('change'));
  await radio.open();
  await next(radio, 'change');
  const offline = next(radio, 'offline');
  await daemon.stop();
  await offline;
  assert.strictEqual(await radio.close(), 0);
  events.length = 0;
  daemon = await startRigctld({ port: daemon.port });
  await sleep(5 * RECONNECT.max);
  assert.deepStrictEqual(events, []);
  assert.strictEqual(radio.getConnectionInfo().isOpen, false);

  await radio.open();
  await next(radio, 'change');
  await radio.destroy();
  events.length = 0;
  await sleep(100);
  assert.deepStrictEqual(events, []);
});

test('what takes the radio offline: an I/O error at once, timeouts only three in a row, other failures never', async () => {
  const cases = [
    { fault: { status: -6, times: 1 }, expect: ['IO error', 'offline: IO error', 'Radio is offline', 'online', 'ok'] },
    { fault: { status: -5, times: 2 }, expect: ['Communication timed out', 'Communication timed out', 'ok'] },
    { fault: { status: -5, times: 3 }, expect: ['Communication timed out', 'Communication timed out', 'Communication timed out', 'offline: Communication timed out', 'Radio is offline', 'online', 'ok'] },
    { fault: { status: -8, times: 3 }, expect: ['Protocol error', 'Protocol error', 'Protocol error', 'ok'] },
  ];
  // The fault is in the snapshot's PTT read (the dummy reads its PTT with
  // the type RIG): rig_open makes none.
  await Promise.all(cases.map(async ({ fault, expect }) => {
    const { result, code, stderr } = await runWithFaults({ rig_get_ptt: fault }, `
      const { Radio } = require(${JSON.stringify(root)});
      const r = new Radio(1, { reconnect: { first: 10, max: 10 } });
      await r.setPttType('RIG');
      const seen = [];
      r.on('offline', (e) => seen.push('offline: ' + e.message));
      r.on('online', () => seen.push('online'));
      await r.open();
      const read = () => r.getState().then(() => seen.push('ok'), (e) => seen.push(e.message));
      const turn = () => new Promise(setImmediate);
      for (let i = 0; i < 4 && !seen.includes('ok'); i++) {
        await read();
        await turn();
        if (!r.online) {
          const back = new Promise((resolve) => r.once('online', resolve));
          await read();
          await back;
        }
      }
      await r.close();
      return seen;
    `, { log: false });
    assert.strictEqual(code, 0, stderr);
    assert.deepStrictEqual(result, expect, JSON.stringify(fault));
  }));
});

test('offline, the handle\'s own settings still work and every other call rejects at once; with reconnect: false only open() reopens', async (t) => {
  const { emu, radio } = await ts2000(t, { poll: 50, reconnect: false }, { quick: true });
  await radio.open();
  const offline = next(radio, 'offline');
  await emu.unplug();
  await offline;
  await until('the lost connection closed', () => !radio.getConnectionInfo().isOpen);
  assert.ok(radio.getSupportedModes().length > 0);
  // Settings of the handle: queued, and answered without the radio.
  for (const call of [
    () => radio.setSerialConfig('timeout', '60'),
    () => radio.setPttType('RIG'),
    () => radio.setDcdType('RIG'),
  ]) assert.strictEqual(await call(), 0, call.toString());
  assert.deepStrictEqual([await radio.getSerialConfig('timeout'), await radio.getPttType(), await radio.getDcdType()], ['60', 'RIG', 'RIG']);
  for (const call of [
    () => radio.getFrequency(),
    () => radio.setFrequency(14074000),
    () => radio.getMode(),
    () => radio.sendMorse('CQ'),
    () => radio.getState(),
    () => radio.setPtt(false),
  ]) assert.strictEqual(await settlesAtOnce(call()), 'rejected: Radio is offline', call.toString());

  await emu.plug();
  await sleep(500);
  assert.deepStrictEqual([radio.online, radio.getConnectionInfo().isOpen], [false, false], 'reopened by itself');
  const online = next(radio, 'online');
  assert.strictEqual(await radio.open(), 0);
  await online;
  assert.strictEqual(radio.online, true);
});

test('the reopening waits reconnect.first, then twice as long each time, up to reconnect.max', async () => {
  // Every rig_open after the first fails; the fault log shows each attempt.
  const first = 100;
  const max = 400;
  const { result, code, stderr } = await runWithFaults({ rig_get_ptt: { status: -6, times: 1 }, rig_open: { status: -6, after: 1 } }, `
    const fs = require('fs');
    const { performance } = require('perf_hooks');
    const { Radio } = require(${JSON.stringify(root)});
    const r = new Radio(1, { reconnect: { first: ${first}, max: ${max} } });
    await r.setPttType('RIG');
    await r.open();
    const attempts = () => fs.readFileSync(process.env.HAMLIB_FAULT_LOG, 'utf8').split('\\n').filter((l) => l === 'rig_open').length - 1;
    const offline = new Promise((resolve) => r.once('offline', resolve));
    r.getState().catch(() => {});
    await offline;
    const lost = performance.now();
    const seen = [];
    while (seen.length < 5) {
      await new Promise((resolve) => setTimeout(resolve, 5));
      const n = attempts();
      while (seen.length < n) seen.push(performance.now() - lost);
    }
    await r.close();
    return seen;
  `);
  assert.strictEqual(code, 0, stderr);
  // Each attempt is seen no sooner than the delays before it add up to, less
  // a little per timer: Node starts a timer from the event loop's time, which a
  // busy loop (a loaded machine, ASan) leaves some milliseconds behind the clock.
  const delays = [first, 2 * first, max, max, max];
  let due = 0;
  delays.forEach((delay, i) => {
    due += delay;
    assert.ok(result[i] >= due - 15 * (i + 1), `attempt ${i + 1} ${Math.round(result[i])} ms after the loss, due at ${due}`);
  });
  // Doubling on past the limit, the fifth would come at 3100 ms.
  assert.ok(result[4] < 2500, `attempt 5 ${Math.round(result[4])} ms after the loss`);
});
