'use strict';
// Tones and codes, PTT/DCD status, DTMF, Morse and voice memory: on Hamlib's
// dummy rig, and through the failure-injection fixture for what reaches
// Hamlib and for answers the dummy never gives.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const { Movane } = require(path.join(__dirname, '..'));
const { runWithFaults } = require('./helpers/fault');
const emulator = require('./helpers/kenwood-emulator');
const { hamlib, moduleOutcome } = require('./helpers/hamlib');

const DESTROYED = 'RIG is not initialized or has been destroyed';
const NO_STOP_VOICE = 'rig_stop_voice_mem not available in this hamlib version';
const VFO_A = '1';
const VFO_B = '2';
const VFO_CURR = String(1 << 29);

async function openDummy() {
  const rig = new Movane(1);
  await rig.setPttType('RIG');
  await rig.open();
  return rig;
}

// Runs body in a child with the fixture; fails on a crash or a thrown body.
async function withFaults(faults, body) {
  const run = await runWithFaults(faults, body);
  assert.strictEqual(run.signal, null, run.stderr);
  assert.strictEqual(run.code, 0, run.stderr);
  assert.ok(!(run.result && run.result.uncaught), run.result && run.result.uncaught);
  return run;
}

const callsOf = (run, fn) => run.calls.filter((c) => c.fn === fn).map((c) => c.args);

const TONE_PAIRS = [
  ['setCtcssTone', 'getCtcssTone', 'Expected tone frequency as number'],
  ['setDcsCode', 'getDcsCode', 'Expected DCS code as number'],
  ['setCtcssSql', 'getCtcssSql', 'Expected CTCSS SQL tone frequency as number'],
  ['setDcsSql', 'getDcsSql', 'Expected DCS SQL code as number'],
];

test('tones and codes round-trip on the dummy rig as unsigned 32-bit values', async () => {
  const rig = await openDummy();
  // [argument, value Hamlib holds]
  const values = [[885, 885], [88.5, 88], [-1, 4294967295], [NaN, 0], [4294967296 + 23, 23], [Infinity, 0]];
  for (const [set, get] of TONE_PAIRS) {
    for (const [arg, expected] of values) {
      assert.strictEqual(await rig[set](arg), 0, `${set}(${arg})`);
      assert.strictEqual(await rig[get](), expected, `${get} after ${set}(${arg})`);
    }
  }
  await rig.destroy();
});

test('a tone or code that is not a number throws the method\'s message', () => {
  const rig = new Movane(1);
  for (const [set, , message] of TONE_PAIRS) {
    for (const args of [[], ['885'], [null], [{}]]) {
      assert.throws(() => rig[set](...args), { name: 'TypeError', message }, `${set}(${args})`);
    }
  }
});

test('what the tone methods hand Hamlib: the value, and the VFO by name or VFO-CURR', async () => {
  const run = await withFaults({ rig_get_dcs_sql: { out: 4294967295 } }, `
    const rig = new Movane(1);
    await rig.open();
    await rig.setCtcssTone(885);
    await rig.setCtcssTone(88.5, 'VFO-A');
    await rig.setDcsSql(-1);
    await rig.setDcsSql(NaN);
    await rig.setCtcssSql(1000, 'VFO-B');
    await rig.setCtcssSql(1000, 'VFO-Z');
    await rig.setDcsCode(23, 5);
    await rig.getCtcssTone();
    await rig.getCtcssTone(5);
    await rig.getCtcssSql('VFO-B');
    await rig.getDcsCode('VFO-A');
    return await rig.getDcsSql();
  `);
  assert.deepStrictEqual(callsOf(run, 'rig_set_ctcss_tone'), [
    { vfo: VFO_CURR, tone: '885' }, { vfo: VFO_A, tone: '88' }]);
  assert.deepStrictEqual(callsOf(run, 'rig_set_dcs_sql'), [
    { vfo: VFO_CURR, tone: '4294967295' }, { vfo: VFO_CURR, tone: '0' }]);
  assert.deepStrictEqual(callsOf(run, 'rig_set_ctcss_sql'), [
    { vfo: VFO_B, tone: '1000' }, { vfo: VFO_CURR, tone: '1000' }]);
  assert.deepStrictEqual(callsOf(run, 'rig_set_dcs_code'), [{ vfo: VFO_CURR, tone: '23' }]);
  assert.deepStrictEqual(callsOf(run, 'rig_get_ctcss_tone'), [{ vfo: VFO_CURR }, { vfo: VFO_CURR }]);
  assert.deepStrictEqual(callsOf(run, 'rig_get_ctcss_sql'), [{ vfo: VFO_B }]);
  assert.deepStrictEqual(callsOf(run, 'rig_get_dcs_code'), [{ vfo: VFO_A }]);
  // The largest code Hamlib can hold comes back unsigned.
  assert.strictEqual(run.result, 4294967295);
});

test('getPtt and getDcd are true only for the ON value', async () => {
  // [ptt value, dcd value]: RIG_PTT_OFF, ON, ON_MIC, ON_DATA; RIG_DCD_OFF, ON, out of range.
  const cases = [[0, 0, false, false], [1, 1, true, true], [2, 2, false, false], [3, -1, false, false]];
  const runs = await Promise.all(cases.map(([ptt, dcd]) => withFaults(
    { rig_get_ptt: { out: ptt }, rig_get_dcd: { out: dcd } },
    `const rig = new Movane(1);
     return [await rig.getPtt('VFO-B'), await rig.getDcd()];`,
  )));
  runs.forEach((run, i) => {
    const [ptt, dcd, pttOn, dcdOn] = cases[i];
    assert.deepStrictEqual(run.result, [pttOn, dcdOn], `ptt ${ptt}, dcd ${dcd}`);
    assert.deepStrictEqual(callsOf(run, 'rig_get_ptt'), [{ vfo: VFO_B }]);
    assert.deepStrictEqual(callsOf(run, 'rig_get_dcd'), [{ vfo: VFO_CURR }]);
  });
});

test('getPtt and getDcd on the dummy rig, and their Hamlib failures', async () => {
  const closed = new Movane(1);
  // No open guard: Hamlib refuses a rig that is not open.
  await assert.rejects(closed.getPtt(), { message: 'Invalid parameter' });
  await assert.rejects(closed.getDcd(), { message: 'Invalid parameter' });
  await closed.destroy();

  const rig = await openDummy();
  assert.strictEqual(await rig.getPtt(), false);
  // The dummy's carrier detect toggles at every read.
  const reads = [await rig.getDcd(), await rig.getDcd()];
  assert.deepStrictEqual(reads.slice().sort(), [false, true]);
  await rig.destroy();

  const run = await withFaults({ rig_get_ptt: { status: -5 }, rig_get_dcd: { status: -11 } }, `
    const rig = new Movane(1);
    const out = [];
    for (const call of [() => rig.getPtt(), () => rig.getDcd()]) {
      try { out.push(await call()); } catch (e) { out.push(e.message); }
    }
    return out;
  `);
  assert.deepStrictEqual(run.result, ['Communication timed out', 'Feature not available']);
});

test('DTMF on the dummy rig: digits sent, and its digits received', async () => {
  const rig = await openDummy();
  assert.strictEqual(await rig.sendDtmf('123#*ABCD'), 0);
  const got = await rig.recvDtmf();
  assert.deepStrictEqual(got, { digits: '0123456789ABCDEF', length: 16 });
  assert.deepStrictEqual(Object.keys(got), ['digits', 'length']);
  // The dummy writes its 17 bytes whatever the maximum: the buffer has room,
  // and the digits stop at the maximum + 1 bytes asked for.
  assert.deepStrictEqual(await rig.recvDtmf(0), { digits: '0', length: 16 });
  assert.deepStrictEqual(await rig.recvDtmf(5), { digits: '012345', length: 16 });
  for (const args of [[], [5], [{}]]) {
    assert.throws(() => rig.sendDtmf(...args), { name: 'TypeError', message: 'Expected DTMF digits as string' });
  }
  await rig.destroy();
});

test('recvDtmf: the maximum handed to Hamlib and the buffer behind it', async () => {
  const run = await withFaults({}, `
    const rig = new Movane(1);
    await rig.open();
    for (const args of [[], ['x'], [true, 'VFO-B'], [null], [5, 'VFO-A'], [0], [2.9], [1000], [65535], [4294967298]]) {
      await rig.recvDtmf(...args);
    }
  `);
  const calls = callsOf(run, 'rig_recv_dtmf');
  const expected = [
    [32, VFO_CURR], [32, VFO_CURR], [32, VFO_B], [32, VFO_CURR], [5, VFO_A],
    [0, VFO_CURR], [2, VFO_CURR], [1000, VFO_CURR], [65535, VFO_CURR], [2, VFO_CURR],
  ];
  assert.strictEqual(calls.length, expected.length);
  calls.forEach((c, i) => {
    const [max, vfo] = expected[i];
    assert.strictEqual(Number(c.length), max, `call ${i}`);
    assert.strictEqual(c.vfo, vfo, `call ${i}`);
    // Zeroed, maximum + 1 bytes, and never less than 256.
    const size = Math.max(max + 1, 256);
    assert.ok(Number(c.usable) >= size, `call ${i}: ${c.usable} bytes`);
    assert.ok(Number(c.zeros) >= size, `call ${i}: ${c.zeros} zero bytes`);
  });
});

test('recvDtmf reads the count Hamlib leaves, even from a careless backend', async () => {
  // out: digits the backend writes (and reports) whatever the maximum.
  const cases = [
    [3, 32, { digits: '012', length: 3 }],
    [0, 32, { digits: '', length: 0 }],
    [200, 5, { digits: '012345', length: 200 }],
    [250, 300, { digits: '0123456789ABCD#*'.repeat(16).slice(0, 250), length: 250 }],
    [-1, 3, { digits: '\0\0\0\0', length: -1 }],
  ];
  const runs = await Promise.all(cases.map(([out, max]) => withFaults(
    { rig_recv_dtmf: { out } }, `const rig = new Movane(1); return await rig.recvDtmf(${max});`)));
  runs.forEach((run, i) => assert.deepStrictEqual(run.result, cases[i][2], `out ${cases[i][0]}, max ${cases[i][1]}`));

  const failed = await withFaults({ rig_recv_dtmf: { status: -5 } }, `
    const rig = new Movane(1);
    try { return await rig.recvDtmf(); } catch (e) { return [e.constructor.name, e.message]; }`);
  assert.deepStrictEqual(failed.result, ['Error', 'Communication timed out']);
});

test('recvDtmf refuses a maximum it cannot allocate for, and the process lives on', async () => {
  const rig = await openDummy();
  const message = { name: 'TypeError', message: 'DTMF maximum length must be from 0 to 65535' };
  for (const max of [-1, -2147483648, 65536, 2147483647, 4294967295]) {
    assert.throws(() => rig.recvDtmf(max), message, `recvDtmf(${max})`);
  }
  assert.deepStrictEqual(await rig.recvDtmf(65535), { digits: '0123456789ABCDEF', length: 16 });
  await rig.destroy();
});

// What a promise settles with, in the shape of moduleOutcome.
const settled = (promise) => promise.then((value) => ({ value }), (e) => ({ error: e.message }));

test('Morse: send, stop and wait answer as Hamlib does', async () => {
  // From 4.6 on Hamlib sends Morse only in CW (the fresh dummy is in FM),
  // and the dummy stops Morse.
  const probe = hamlib();
  const rig = await openDummy();
  assert.deepStrictEqual(await settled(rig.sendMorse('CQ CQ DE TEST')), moduleOutcome(probe.sendMorse));
  assert.deepStrictEqual(await settled(rig.stopMorse()), moduleOutcome(probe.stopMorse));
  for (const args of [[], [73], [null]]) {
    assert.throws(() => rig.sendMorse(...args), { name: 'TypeError', message: 'Expected message as string' });
  }
  await rig.destroy();

  // The wait reads PTT on the VFO named, as Hamlib's own wait does; its
  // failure is the wait's.
  const run = await withFaults({ rig_get_ptt: { status: -11, times: 1 }, rig_stop_morse: { status: 0 } }, `
    const rig = new Movane(1);
    await rig.open();
    const settled = (p) => p.then((value) => ({ value }), (e) => ({ error: e.message }));
    return [await settled(rig.sendMorse('CQ', 'VFO-B')), await settled(rig.waitMorse('VFO-A')), await settled(rig.stopMorse(7))];
  `);
  assert.deepStrictEqual(run.result, [moduleOutcome(probe.sendMorseB), { error: 'Feature not available' }, { value: 0 }]);
  assert.deepStrictEqual(callsOf(run, 'rig_send_morse'), [{ vfo: VFO_B, msg: 'CQ' }]);
  assert.deepStrictEqual(callsOf(run, 'rig_get_ptt'), [{ vfo: VFO_A }]);
  assert.deepStrictEqual(callsOf(run, 'rig_wait_morse'), []);
  assert.deepStrictEqual(callsOf(run, 'rig_stop_morse'), [{ vfo: VFO_CURR }]);
});

// Hamlib's rig_wait_morse reads PTT until it is off, for 15 s (4.5) to 42 s
// (4.6, 4.7) when it stays on, holding the handle all along.
// A dummy rig keyed in the child.
const KEYED_DUMMY = `
    const rig = new Movane(1);
    await rig.setPttType('RIG');
    await rig.open();
    await rig.setPtt(true);`;

test('waitMorse with PTT held on ends within its bound, and the calls behind it follow', async () => {
  const run = await withFaults({}, `${KEYED_DUMMY}
    const start = Date.now();
    const waited = rig.waitMorse().then((v) => ({ v, ms: Date.now() - start }));
    const behind = rig.getPtt().then((v) => ({ v, ms: Date.now() - start }));
    const out = { waited: await waited, behind: await behind };
    await rig.setPtt(false);
    return out;
  `);
  const { waited, behind } = run.result;
  // The keyer's start (200 ms), the port's timeout (none on the dummy) and
  // the radio's break-in hold (1 s); no text was sent.
  assert.strictEqual(waited.v, 0);
  assert.ok(waited.ms >= 1100 && waited.ms < 6000, `waitMorse took ${waited.ms} ms`);
  assert.deepStrictEqual(behind.v, true);
  assert.ok(behind.ms < waited.ms + 3000, `the call behind it took ${behind.ms} ms`);
  assert.deepStrictEqual(callsOf(run, 'rig_wait_morse'), []);
  assert.deepStrictEqual(callsOf(run, 'rig_get_level'), [], 'no text sent, no keyer speed read');
  assert.ok(callsOf(run, 'rig_get_ptt').length >= 5, 'PTT was read until the bound');
  assert.ok(!run.calls.some((c) => c.fn === 'overlap'));
});

test('the exit unkeys a radio whose program waits for Morse', async () => {
  const run = await runWithFaults({}, `${KEYED_DUMMY}
    rig.waitMorse();
    setTimeout(() => process.exit(3), 500);
    await new Promise(() => {});
  `);
  assert.strictEqual(run.code, 3, run.stderr);
  assert.strictEqual(run.stderr, '');
  const ptt = callsOf(run, 'rig_set_ptt').map((c) => c.ptt);
  assert.deepStrictEqual(ptt, ['1', '0']);
  // The exit's unkey came while the wait was on: the wait read PTT before it.
  const names = run.calls.map((c) => c.fn);
  assert.ok(names.indexOf('rig_get_ptt') < names.lastIndexOf('rig_set_ptt'), names.join(' '));
  assert.ok(!names.includes('overlap'));
});

test('on a TS-2000 waitMorse lasts as long as the text at the keyer\'s speed', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  // 60 words a minute: a dot lasts 20 ms, "PARIS PARIS " 100 dots.
  emu.state.KS = '060';
  const rig = new Movane(2014, emu.path);
  t.after(() => rig.destroy());
  await rig.open();
  await rig.setMode('CW');
  await rig.setPtt(true);
  // Hamlib's Kenwood backend answers IF from its own copy for 500 ms: the
  // PTT read must see the radio keyed.
  await new Promise((r) => setTimeout(r, 600));
  await rig.sendMorse('PARIS PARIS ');
  const start = Date.now();
  const before = emu.received.length;
  assert.strictEqual(await rig.waitMorse(), 0);
  const ms = Date.now() - start;
  // The text's 2 s, then the port's timeout (200 ms) and the break-in hold.
  assert.ok(ms >= 1900 && ms < 2000 + 200 + 1000 + 3000, `waitMorse took ${ms} ms`);
  assert.ok(emu.received.slice(before).includes('KS'), 'the keyer speed was read');
  await rig.setPtt(false);
});

test('voice memory: play by number; stopping always rejects', async () => {
  const rig = await openDummy();
  assert.strictEqual(await rig.sendVoiceMem(2), 0);
  for (const args of [[], ['2'], [null]]) {
    assert.throws(() => rig.sendVoiceMem(...args), { name: 'TypeError', message: 'Expected channel number' });
  }
  await assert.rejects(rig.stopVoiceMem(), { message: NO_STOP_VOICE });
  await assert.rejects(rig.stopVoiceMem(1, 'VFO-A'), { message: NO_STOP_VOICE });
  await rig.close();
  await assert.rejects(rig.stopVoiceMem(), { message: NO_STOP_VOICE });
  await rig.destroy();
  await assert.rejects(rig.stopVoiceMem(), { message: DESTROYED });

  const run = await withFaults({}, `
    const rig = new Movane(1);
    await rig.open();
    await rig.sendVoiceMem(2.7, 'VFO-B');
    await rig.sendVoiceMem(-1);
  `);
  assert.deepStrictEqual(callsOf(run, 'rig_send_voice_mem'), [{ vfo: VFO_B, ch: '2' }, { vfo: VFO_CURR, ch: '-1' }]);
});

test('after destroy every method of these families rejects, none throws', async () => {
  const rig = new Movane(1);
  await rig.destroy();
  const calls = [
    ...TONE_PAIRS.flatMap(([set, get]) => [() => rig[set](885), () => rig[get]()]),
    () => rig.getPtt(), () => rig.getDcd(),
    () => rig.sendDtmf('1'), () => rig.recvDtmf(), () => rig.sendMorse('E'),
    () => rig.stopMorse(), () => rig.waitMorse(), () => rig.sendVoiceMem(1),
  ];
  for (const call of calls) await assert.rejects(call(), { message: DESTROYED });
});

// Hamlib 4.6 brought the queue Morse waits in for a thread of its own (1023
// characters); 4.5 sends it in the call.
const MORSE_QUEUED = !/^4\.5\./.test(hamlib().version.replace(/^Hamlib /, ''));
const MORSE_LINE = 'CQ '.repeat(83);

test('Morse still queued when the rig closes does not hang the next sendMorse after an open', async () => {
  // A close with text still in Hamlib's queue left that queue locked, and a
  // later sendMorse waited for ever.
  const run = await runWithFaults({}, `
    const rig = new Movane(1);
    // 996 characters queued, in calls of the most the module takes: as much
    // as the queue holds.
    const out = [];
    for (let round = 0; round < 8; round++) {
      await rig.open();
      await rig.setMode('CW');
      let sent = 0;
      for (let i = 0; i < 4; i++) sent += await rig.sendMorse(${JSON.stringify(MORSE_LINE)}) === 0 ? 1 : 0;
      out.push(sent);
      await rig.close();
    }
    await rig.destroy();
    return out;
  `, { timeout: 30000 });
  assert.strictEqual(run.signal, null, 'the child hung and was killed');
  assert.deepStrictEqual(run.result, Array(8).fill(4));
});

test('Morse beyond the room left in Hamlib\'s queue is refused, and the queue goes on working', async () => {
  // Hamlib's push of a text that overflows the queue returns with the queue
  // still locked (4.7 after rejecting the text, 4.6 after accepting it), and
  // every later send, and the close, waited for ever. The dummy's keyer takes
  // 20 characters each 100 ms: 16 texts are 3984 characters, some 15 s of it.
  const run = await runWithFaults({}, `
    const rig = new Movane(1);
    await rig.open();
    await rig.setMode('CW');
    const outcomes = [];
    for (let i = 0; i < 16; i++) {
      outcomes.push(await rig.sendMorse(${JSON.stringify(MORSE_LINE)}).then((v) => v, (e) => ({ code: e.code, message: e.message })));
    }
    // Stopping empties the queue (4.5's dummy has no stop).
    if (${MORSE_QUEUED}) await rig.stopMorse();
    const afterStop = await rig.sendMorse('CQ DE TEST');
    await rig.close();
    await rig.open();
    const reopened = await rig.sendMorse('CQ DE TEST');
    await rig.destroy();
    return { outcomes, afterStop, reopened };
  `, { timeout: 60000 });
  assert.strictEqual(run.signal, null, 'the child hung and was killed');
  const { outcomes, afterStop, reopened } = run.result;
  assert.ok(Array.isArray(outcomes), JSON.stringify(run.result));
  const full = { code: 'MOVANE_BUSY', message: 'Morse queue is full' };
  if (MORSE_QUEUED) {
    assert.deepStrictEqual(outcomes.slice(0, 4), [0, 0, 0, 0], 'what the queue holds is taken');
    assert.ok(outcomes.some((o) => o !== 0), `nothing was refused: ${JSON.stringify(outcomes)}`);
    for (const o of outcomes) if (o !== 0) assert.deepStrictEqual(o, full);
  } else {
    assert.deepStrictEqual(outcomes, Array(16).fill(0));
  }
  assert.deepStrictEqual([afterStop, reopened], [0, 0]);
});

test('sendMorse right after open waits for the queue Hamlib\'s thread makes, and is refused if it never comes', { skip: !MORSE_QUEUED && 'Hamlib 4.5 has no Morse queue' }, async () => {
  // The thread that sends Morse makes its queue only once it runs: a send
  // before that went into a queue that was not there (a crash). The fixture
  // starts the first thread Hamlib starts in rig_open, the one that sends
  // Morse (the dummy has no other before it), late, as on a loaded machine.
  const cases = [
    { name: 'the thread runs a little late', delay: 500, expected: 0 },
    { name: 'the thread has not run when the wait ends', delay: 8000, expected: { code: 'MOVANE_BUSY', message: 'Morse queue is not running' } },
  ];
  for (const { name, delay, expected } of cases) {
    const run = await runWithFaults({ pthread_create: { delay, times: 1 } }, `
      const rig = new Movane(1);
      await rig.open();
      await rig.setMode('CW');
      const sent = await rig.sendMorse('CQ DE TEST').then((v) => v, (e) => ({ code: e.code, message: e.message }));
      await rig.destroy();
      return sent;
    `, { timeout: 60000 });
    assert.strictEqual(run.signal, null, `${name}: ${run.stderr}`);
    assert.ok(run.calls.some((c) => c.fn === 'pthread_create' && c.args.delay === String(delay)), `${name}: no thread started late`);
    assert.deepStrictEqual(run.result, expected, name);
  }
});
