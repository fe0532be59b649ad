'use strict';
// The options every command that opens a radio takes (--set, --ptt-type,
// --dcd-type), against a TS-2000 emulator whose line runs at 9600 baud only,
// and every value of a command checked before anything is opened.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const path = require('path');
const emulator = require('./helpers/kenwood-emulator');
const { startRigctld, freePort } = require('./helpers/rigctld');
const { runCli, startCli } = require('./helpers/cli');
const { Movane } = require(path.join(__dirname, '..'));
const commands = require('../lib/cli/commands');

// Not the TS-2000's own rate (57600 in Hamlib 4.5, 115200 from 4.6 on).
const RATE = 9600;
const takesLine = (command) => Boolean(command.options && command.options.set && command.options['ptt-type']);
const RADIO_COMMANDS = Object.keys(commands).filter((name) => takesLine(commands[name]));

// What each radio command needs besides the radio to do its work, and
// whether it then runs until interrupted.
const WORK = {
  status: { args: () => [] },
  set: { args: () => ['--freq', '7074k'] },
  monitor: { args: () => [], untilInterrupted: true },
  panel: { args: async () => ['--listen', `127.0.0.1:${await freePort()}`], untilInterrupted: true },
  serve: { args: async () => ['--rigctld', `127.0.0.1:${await freePort()}`, '--flrig', 'off'], untilInterrupted: true },
  serial: { args: () => ['--open'] },
};

test('every command that opens a radio has a row here', () => {
  assert.deepStrictEqual(RADIO_COMMANDS.filter((name) => !WORK[name]), []);
  assert.ok(RADIO_COMMANDS.length >= 6, RADIO_COMMANDS.join(' '));
});

test.describe('a TS-2000 at 9600 baud', () => {
  let emu;
  test.before(async () => { emu = await emulator.start({ rate: RATE }); });
  test.after(async () => { if (emu) await emu.stop(); });
  const radio = () => ['--model', 'ts2000', '--port', emu.path];

  // Runs a command to its end, or, for one that runs until interrupted,
  // until its first line; then interrupts it.
  async function work(name, args) {
    const run = startCli([name, ...radio(), ...args]);
    const first = await run.firstLine;
    const { code } = await (WORK[name].untilInterrupted ? run.stop() : run.exited);
    return { code, first, stderr: run.stderr };
  }

  test('without the rate the radio cannot be reached', async () => {
    const r = await runCli(['status', ...radio()]);
    assert.strictEqual(r.status, 1);
    assert.match(r.stderr, /^movane: cannot open Kenwood TS-2000 on \S+: Communication timed out \(.*--set rate=/);
  });

  test('with --set rate=9600 each command works', async () => {
    for (const name of RADIO_COMMANDS) {
      const before = emu.received.length;
      const r = await work(name, [...await WORK[name].args(), '--set', `rate=${RATE}`, '--ptt-type', 'RIG', '--dcd-type', 'RIG']);
      assert.deepStrictEqual([r.code, r.stderr], [0, ''], name);
      assert.ok(r.first, `${name} printed`);
      assert.ok(emu.received.slice(before).includes('FA'), `${name} talked to the radio`);
    }
    assert.strictEqual(emu.state.FA, '00007074000', 'set tuned it');
  });

  test('a value the handle refuses exits 2 before anything is opened', async () => {
    const modes = new Movane(2014, emu.path).getSupportedModes().join(', ');
    const cases = [
      [['--set', 'rate=14400'], '--set rate=14400: Invalid baud rate value'],
      [['--set', 'serial_parity=none'], '--set serial_parity=none: Invalid parity value (one of None, Even, Odd)'],
      [['--set', 'baud=9600'], '--set baud=9600: Unknown serial configuration parameter (one of data_bits, stop_bits, '
        + 'serial_parity, serial_handshake, rts_state, dtr_state, rate, timeout, retry, write_delay, post_write_delay, flushx)'],
      [['--set', 'timeout=-1'], '--set timeout=-1: Timeout must be non-negative'],
      [['--set', 'rate'], '--set takes NAME=VALUE, not "rate"'],
      [['--ptt-type', 'rts'], '--ptt-type rts: Invalid PTT type (one of RIG, DTR, RTS, PARALLEL, CM108, GPIO, GPION, NONE)'],
      [['--dcd-type', 'DTR'], '--dcd-type DTR: Invalid DCD type (one of RIG, DSR, CTS, CD, PARALLEL, CM108, GPIO, GPION, NONE)'],
      [['--model', '4294969310'], 'unknown model 4294969310 (movane models lists the models Hamlib supports)'],
    ];
    // Each command with each refusal, and the rest of a command refused
    // before any of it is applied (set is refused as a whole).
    const runs = [];
    for (const name of RADIO_COMMANDS) {
      for (const [args, message] of cases) runs.push([[name, ...radio(), ...await WORK[name].args(), ...args], message]);
    }
    const busy = net.createServer();
    await new Promise((resolve) => busy.listen(0, '127.0.0.1', resolve));
    const taken = `127.0.0.1:${busy.address().port}`;
    runs.push(
      [['set', ...radio(), '--set', `rate=${RATE}`, '--freq', '7074000', '--mode', 'FOO'], `Invalid mode: FOO (one of ${modes})`],
      [['set', ...radio(), '--set', `rate=${RATE}`, '--freq', '7074000', '--mode', 'PKTUSB'], `Invalid mode: PKTUSB (one of ${modes})`],
      [['set', ...radio(), '--vfo', 'VFO-B', '--freq', '0x10'],
        '--freq must be a frequency such as 14074000, 7074k or 14.074M, not "0x10"'],
      [['set', ...radio(), '--freq', '14.074'], 'Frequency out of range (1 kHz - 10 GHz)'],
      [['set', ...radio(), '--mode', 'USB', '--passband', 'huge'], '--passband must be one of narrow, normal, wide, not "huge"'],
      [['set', ...radio(), '--vfo', 'C', '--freq', '7074000'], '--vfo must be VFO-A or VFO-B (or VFOA, A, VFOB, B), not "C"'],
      [['panel', ...radio(), '--listen', taken], `cannot listen on ${taken}: listen EADDRINUSE: address already in use ${taken}`],
      [['panel', ...radio(), '--max-transmit', '2147484'], '--max-transmit must be at most 2147483 seconds, not "2147484"'],
      [['monitor', ...radio(), '--poll', '2147483648'], '--poll must be at most 2147483647 milliseconds, not "2147483648"'],
      [['monitor', ...radio(), '--fields', 'frequency,dcd'], `--fields must be one of ${[
        'frequency', 'mode', 'passband', 'vfo', 'ptt', 'split', 'txVfo', 'txFrequency', 'txMode', 'txPassband',
        'otherFrequency', 'otherMode', 'otherPassband', 'strength', 'powerstat'].join(', ')}, not "dcd"`],
    );
    const before = emu.received.length;
    try {
      // A few at a time: nothing here reaches the radio, but each is a process.
      for (let i = 0; i < runs.length; i += 6) {
        const batch = runs.slice(i, i + 6);
        const results = await Promise.all(batch.map(([args]) => runCli(args)));
        results.forEach((r, j) => {
          const [args, message] = batch[j];
          assert.deepStrictEqual([r.status, r.stdout, r.stderr], [2, '', `movane: ${message}\n`], args.join(' '));
        });
      }
    } finally {
      busy.close();
    }
    assert.deepStrictEqual(emu.received.slice(before), [], 'nothing reached the radio');
    assert.strictEqual(emu.state.FB, emulator.INITIAL_STATE.FB, 'VFO B untouched');
  });
});

test('through rigctld: the title names the daemon and what it serves; a refused mode sets nothing', async (t) => {
  const daemon = await startRigctld();
  t.after(() => daemon.stop());
  const r = await runCli(['status', '--port', daemon.address]);
  assert.strictEqual(r.status, 0, r.stderr);
  // (Hamlib 4.6's client prints the daemon's banner on standard output first.)
  assert.ok(r.stdout.split('\n').includes(`rigctld at ${daemon.address}, serving Hamlib Dummy (model 1)`), r.stdout);

  const refused = await runCli(['set', '--port', daemon.address, '--freq', '7074000', '--mode', 'FOO']);
  assert.strictEqual(refused.status, 2, refused.stderr);
  assert.match(refused.stderr, /^movane: Invalid mode: FOO \(one of [A-Z, ]+\)\n$/);
  const rig = new Movane(1, daemon.address);
  t.after(() => rig.destroy());
  await rig.open();
  assert.notStrictEqual(await rig.getFrequency(), 7074000, 'the frequency was not set');

  const gone = await freePort();
  const failed = await runCli(['status', '--port', `127.0.0.1:${gone}`]);
  assert.deepStrictEqual([failed.status, failed.stderr], [1,
    `movane: cannot open rigctld at 127.0.0.1:${gone}: IO error (nothing answers at 127.0.0.1:${gone}; check that rigctld runs there)\n`]);
});
