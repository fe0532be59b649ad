'use strict';
// The station on a serial radio (the TS-2000 emulator): clients polling
// share the radio's reads, a dial change reaches them all, and the
// transmitter is keyed while a client holds PTT and unkeyed when none does.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { performance } = require('perf_hooks');
const emulator = require('./helpers/kenwood-emulator');
const { freePort } = require('./helpers/rigctld');
const { lineClient } = require('./helpers/line-client');
const { startServe } = require('./helpers/serve');
const { until } = require('./helpers/until');
const { TS2000 } = require('./helpers/radio');

const { Radio } = require(path.join(__dirname, '..'));
const { serve } = require(path.join(__dirname, '..', 'lib', 'serve'));

const POLL_MS = 1000;

// A TS-2000 on the emulator, served on a free port, stopped after the test.
async function station(t, options = {}) {
  const emu = await emulator.start();
  const radio = new Radio(TS2000, emu.path, { maxTransmitMs: 60000 });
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
  const last = clients.map(() => null);
  const loops = clients.map(async (c, i) => {
    while (running) {
      const [freq] = await c.ask('f\nm\nt\n', 4);
      last[i] = Number(freq);
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  });
  return {
    last,
    async stop() {
      running = false;
      await Promise.all(loops);
      for (const c of clients) c.socket.destroy();
    },
  };
}

// The radio's commands during `slots` whole poll intervals of polling by `count` clients.
async function commandsWhilePolling(emu, port, count, slots) {
  const polling = await pollers(port, count);
  // Start at the beginning of an interval, after a first round.
  await new Promise((resolve) => setTimeout(resolve, 2 * POLL_MS - (Date.now() % POLL_MS)));
  const from = emu.received.length;
  await new Promise((resolve) => setTimeout(resolve, slots * POLL_MS));
  const commands = emu.received.slice(from);
  await polling.stop();
  return commands;
}

test('four clients polling frequency, mode and PTT cost the radio no more commands than one', async (t) => {
  const { emu, port } = await station(t);
  const one = await commandsWhilePolling(emu, port, 1, 3);
  const four = await commandsWhilePolling(emu, port, 4, 3);
  assert.ok(one.length > 0, "the radio was read");
  assert.ok(four.length <= one.length, `4 clients: ${four.length} commands (${four}), 1 client: ${one.length} (${one})`);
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
