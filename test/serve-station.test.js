'use strict';
// The station on a serial radio (the TS-2000 emulator): clients polling
// share the radio's reads, a dial change reaches them all, and the
// transmitter is keyed while a client holds PTT and unkeyed when none does.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const path = require('path');
const { performance } = require('perf_hooks');
const emulator = require('./helpers/kenwood-emulator');
const { freePort } = require('./helpers/rigctld');
const { lineClient } = require('./helpers/line-client');
const { startServe } = require('./helpers/serve');
const { runCli, startCli } = require('./helpers/cli');
const { until } = require('./helpers/until');
const { TS2000 } = require('./helpers/radio');

const { Radio } = require(path.join(__dirname, '..'));
const { serve } = require(path.join(__dirname, '..', 'lib', 'serve'));

const POLL_MS = 1000;

// A TS-2000 on the emulator, served on a free port, stopped after the test;
// quick: a short timeout and no retries on the serial line.
async function station(t, options = {}, { quick = false } = {}) {
  const emu = await emulator.start();
  const radio = new Radio(TS2000, emu.path, { maxTransmitMs: 60000 });
  if (quick) {
    await radio.setSerialConfig('timeout', '100');
    await radio.setSerialConfig('retry', '0');
  }
  await radio.open();
  const port = await freePort();
  const server = await serve(radio, { rigctld: { port }, flrig: false, poll: POLL_MS, ...options });
  t.after(async () => {
    await server.close();
    await radio.close();
    await radio.destroy();
    await emu.stop();
  });
  return { emu, radio, server, port };
}

// Clients asking f, m and t every 200 ms until stop(); each keeps what it was last told.
async function pollers(port, count) {
  const clients = await Promise.all(Array.from({ length: count }, () => lineClient(port)));
  let running = true;
  let requests = 0;
  const last = clients.map(() => null);
  const loops = clients.map(async (c, i) => {
    while (running) {
      const [freq] = await c.ask('f\nm\nt\n', 4);
      last[i] = Number(freq);
      requests++;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  });
  return {
    last,
    requests: () => requests,
    async stop() {
      running = false;
      await Promise.all(loops);
      for (const c of clients) c.socket.destroy();
    },
  };
}

const INTERVALS = 4;

// The radio's commands during `slots` poll intervals of polling by `count`
// clients, from the middle of an interval of the hub's clock (so the window
// holds `slots` of its starts, each far from the window's ends), and the
// clients' requests meanwhile.
async function commandsWhilePolling(emu, port, count, slots) {
  const polling = await pollers(port, count);
  // After a first round.
  await new Promise((resolve) => setTimeout(resolve, 2.5 * POLL_MS - (Date.now() % POLL_MS)));
  const from = emu.received.length;
  const asked = polling.requests();
  await new Promise((resolve) => setTimeout(resolve, slots * POLL_MS));
  const commands = emu.received.slice(from);
  const requests = polling.requests() - asked;
  await polling.stop();
  return { clients: count, commands, requests };
}

// How often each command was heard.
function counts(commands) {
  const seen = new Map();
  for (const c of commands) seen.set(c, (seen.get(c) || 0) + 1);
  return seen;
}

test('four clients polling frequency, mode and PTT cost the radio no more commands than one', async (t) => {
  const { emu, port } = await station(t);
  const one = await commandsWhilePolling(emu, port, 1, INTERVALS);
  const four = await commandsWhilePolling(emu, port, 4, INTERVALS);
  assert.ok(one.commands.length > 0, 'the radio was read');
  // A window from the middle of an interval holds the first reads of
  // INTERVALS intervals; one more for a read a loaded machine delayed.
  // Reads not shared cost about one for each of Hamlib's cache periods
  // (500 ms), so more than that.
  for (const run of [one, four]) {
    for (const [command, count] of counts(run.commands)) {
      assert.ok(count <= INTERVALS + 1, `${run.clients} clients, ${run.requests} requests: ${command} heard `
        + `${count} times in ${INTERVALS} intervals (${run.commands})`);
    }
  }
  // Nothing the one client did not cost.
  const kinds = new Set(one.commands);
  assert.deepStrictEqual(four.commands.filter((c) => !kinds.has(c)), [], `4 clients: ${four.commands}, 1 client: ${one.commands}`);
  // Enough requests that reads not shared would have shown.
  assert.ok(four.requests > 4 * INTERVALS, `4 clients asked only ${four.requests} times`);
});

test('a dial change reaches every polling client within the poll interval and one read', async (t) => {
  const { emu, port } = await station(t);
  const polling = await pollers(port, 4);
  await until('first answers', () => polling.last.every((f) => f === 14250000), 10000);
  emu.state.FA = '00007100000';
  const changed = performance.now();
  await until('the new frequency', () => polling.last.every((f) => f === 7100000), 10000);
  const took = performance.now() - changed;
  await polling.stop();
  assert.ok(took < POLL_MS + 1000, `${Math.round(took)} ms`);
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The answer, or a failure naming what was asked after ms.
function within(ms, what, answer) {
  let timer;
  const late = new Promise((resolve, reject) => { timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms); });
  return Promise.race([answer, late]).finally(() => clearTimeout(timer));
}

test('a client that goes while its request waits leaves no one waiting for it', async (t) => {
  const { emu, port } = await station(t);
  // [the request, a read of the radio or Hamlib's description of it]
  for (const request of ['f\n', '\\get_vfo_list\n']) {
    const [busy, leaving, other] = await Promise.all([lineClient(port), lineClient(port), lineClient(port)]);
    // A slow read holds the radio while the others' requests wait their turn.
    emu.setDelay(400);
    const slow = busy.ask('l STRENGTH\n');
    await sleep(50);
    leaving.socket.write(request);
    await sleep(20);
    // Shares the read the leaving client asked for.
    const shared = other.ask(request);
    await sleep(20);
    leaving.socket.resetAndDestroy();
    await slow;
    emu.setDelay(0);
    const [first] = await within(5000, request, shared);
    assert.ok(first !== '' && !first.startsWith('RPRT'), `${request}: ${first}`);
    const [again] = await within(5000, request, other.ask(request));
    assert.strictEqual(again, first);
    for (const c of [busy, other]) c.socket.destroy();
  }
});

// When the emulator last heard the command, or -1.
const lastAt = (emu, command) => {
  const i = emu.received.lastIndexOf(command);
  return i < 0 ? -1 : emu.receivedAt[i];
};

test('a client that keys and goes unkeys the radio within a second', async (t) => {
  const { emu, port } = await station(t);
  const c = await lineClient(port);
  assert.deepStrictEqual(await c.ask('T 1\n'), ['RPRT 0']);
  assert.strictEqual(emu.state.TX, '1');
  const gone = performance.now();
  c.socket.destroy();
  await until('RX', () => lastAt(emu, 'RX') > gone, 5000);
  assert.ok(lastAt(emu, 'RX') - gone < 1000, `${Math.round(lastAt(emu, 'RX') - gone)} ms`);
});

test('two clients hold PTT: the radio stays keyed until the second one goes', async (t) => {
  const { emu, port, server } = await station(t);
  const [a, b] = await Promise.all([lineClient(port), lineClient(port)]);
  await a.ask('T 1\n');
  await b.ask('T 1\n');
  assert.deepStrictEqual(server.station().filter((c) => c.ptt).length, 2);
  const aGone = performance.now();
  a.socket.destroy();
  // Time enough for an unkey to have reached the radio.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.ok(lastAt(emu, 'RX') < aGone, 'still keyed with one client holding PTT');
  assert.strictEqual(emu.state.TX, '1');
  // T 0 from a client that holds nothing leaves the other's hold alone.
  const c = await lineClient(port);
  assert.deepStrictEqual(await c.ask('T 0\n'), ['RPRT 0']);
  assert.strictEqual(emu.state.TX, '1');
  const bGone = performance.now();
  b.socket.destroy();
  await until('RX', () => lastAt(emu, 'RX') > bGone, 5000);
  assert.ok(lastAt(emu, 'RX') - bGone < 1000);
  c.socket.destroy();
});

test('a keying the radio did not confirm is undone at once, unless another client holds PTT', async (t) => {
  const { emu, port, server } = await station(t, {}, { quick: true });
  const [a, b] = await Promise.all([lineClient(port), lineClient(port)]);
  // The radio takes TX; and says nothing more: Hamlib's check of it times out.
  emu.ignore('ID');
  const [failed] = await a.ask('T 1\n');
  emu.ignore();
  assert.notStrictEqual(failed, 'RPRT 0');
  const told = performance.now();
  await until('RX', () => lastAt(emu, 'RX') > lastAt(emu, 'TX'), 5000);
  assert.ok(lastAt(emu, 'RX') - told < 1000, `${Math.round(lastAt(emu, 'RX') - told)} ms`);
  assert.deepStrictEqual(server.station().filter((c) => c.ptt), []);
  // With b holding PTT, a's failed keying leaves the radio keyed for b.
  assert.deepStrictEqual(await b.ask('T 1\n'), ['RPRT 0']);
  emu.ignore('ID');
  assert.notDeepStrictEqual(await a.ask('T 1\n'), ['RPRT 0']);
  emu.ignore();
  await sleep(1500);
  assert.strictEqual(emu.state.TX, '1');
  const holders = server.station().filter((c) => c.ptt).map((c) => c.address);
  assert.deepStrictEqual(holders, [`127.0.0.1:${b.socket.localPort}`]);
  b.socket.destroy();
  await until('RX', () => emu.state.TX === '0', 5000);
  a.socket.destroy();
});

test('SIGTERM to movane serve while a client keys: RX before it exits, exit status 0', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const served = await startServe(['--model', String(TS2000), '--port', emu.path]);
  t.after(() => served.stop('SIGKILL'));
  const c = await lineClient(Number(served.rigctld.split(':')[1]));
  assert.deepStrictEqual(await c.ask('T 1\n'), ['RPRT 0']);
  const keyed = lastAt(emu, 'TX');
  assert.ok(keyed > 0);
  const { code, signal } = await served.stop('SIGTERM');
  const exited = performance.now();
  assert.deepStrictEqual({ code, signal }, { code: 0, signal: null });
  const rx = lastAt(emu, 'RX');
  assert.ok(rx > keyed && rx < exited, 'RX; after TX; and before the exit');
  assert.match(served.stderr(), /client 1 \(rigctld\) connected from 127\.0\.0\.1:\d+/);
});

// Connects to port, trying again while nothing listens there and the
// command runs.
async function connectWhenListening(port, run) {
  for (;;) {
    try {
      return await lineClient(port);
    } catch (err) {
      if (err.code !== 'ECONNREFUSED') throw err;
      if (run.child.exitCode !== null || run.child.signalCode !== null) throw new Error(`it ended: ${run.stderr}`);
      await sleep(20);
    }
  }
}

test('movane serve binds its ports before it opens the radio: one in use fails with the radio untouched', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const busy = net.createServer();
  await new Promise((resolve) => busy.listen(0, '127.0.0.1', resolve));
  t.after(() => new Promise((resolve) => busy.close(resolve)));
  const taken = `127.0.0.1:${busy.address().port}`;
  const free = `127.0.0.1:${await freePort()}`;
  // [rigctld, flrig]: the first port bound, or the second.
  for (const [rigctld, flrig] of [[taken, 'off'], [free, taken]]) {
    const r = await runCli(['serve', '--model', String(TS2000), '--port', emu.path, '--rigctld', rigctld, '--flrig', flrig]);
    assert.notStrictEqual(r.status, 0, r.stdout);
    assert.match(r.stderr, /EADDRINUSE/);
    assert.deepStrictEqual(emu.received, [], `--rigctld ${rigctld} --flrig ${flrig}`);
  }
});

test('a client connecting while the radio opens is answered once it is open', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  // An open of several commands, each answered late (seconds in all).
  emu.setDelay(400);
  const port = await freePort();
  const run = startCli(['serve', '--model', String(TS2000), '--port', emu.path, '--rigctld', `127.0.0.1:${port}`,
    '--flrig', 'off', '--set', 'timeout=2000']);
  t.after(() => run.kill());
  const c = await connectWhenListening(port, run);
  t.after(() => c.socket.destroy());
  assert.deepStrictEqual(run.lines, [], 'connected before the radio was open');
  assert.ok(!emu.received.includes('MD'), `the open was over: ${emu.received}`);
  const [freq] = await within(30000, 'f', c.ask('f\n'));
  assert.strictEqual(freq, '14250000');
  assert.match(run.lines.join('\n'), /rigctld protocol on/);
  emu.setDelay(0);
  assert.deepStrictEqual(await run.stop(), { code: 0, signal: null });
});
