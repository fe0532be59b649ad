'use strict';
// movane serve beside Hamlib's rigctld on the same emulated TS-2000
// (test/helpers/kenwood-emulator.js), in one run:
//   - the radio's commands while 1 and 4 clients poll f, m and t at 5 Hz;
//   - the time a client waits for the answer to "f" (median);
//   - the CPU of the server while 32 clients poll "f" at 10 Hz (share of one
//     core), once that load has run for --warmup seconds: a server runs for
//     hours, and Node compiles the request path in its first seconds of
//     load (measured at once, the compiling counts several times the rest).
// Rounds interleave the two servers; medians of the rounds are shown.
//   node bench/serve.js [--rounds N] [--seconds S] [--warmup S]
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const util = require('util');
const { performance } = require('perf_hooks');
const emulator = require('../test/helpers/kenwood-emulator');
const { freePort } = require('../test/helpers/rigctld');
const { lineClient } = require('../test/helpers/line-client');
const { printTable } = require('./table');

const { values: args } = util.parseArgs({ options: { rounds: { type: 'string', default: '3' }, seconds: { type: 'string', default: '6' },
  warmup: { type: 'string', default: '15' } } });
const ROUNDS = Number(args.rounds);
const SECONDS = Number(args.seconds);
const WARMUP = Number(args.warmup);
const TS2000 = 2014;
const bin = path.join(__dirname, '..', 'bin', 'movane.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A server on a fresh emulator: 'rigctld' or 'serve'; resolves { emu, port, pid, stop() }.
async function start(kind) {
  const emu = await emulator.start();
  const port = await freePort();
  const argv = kind === 'rigctld'
    ? ['rigctld', ['-m', String(TS2000), '-r', emu.path, '-T', '127.0.0.1', '-t', String(port)]]
    : [process.execPath, [bin, 'serve', '--model', String(TS2000), '--port', emu.path, '--rigctld', `127.0.0.1:${port}`, '--flrig', 'off']];
  const proc = spawn(argv[0], argv[1], { stdio: 'ignore' });
  // Ready once it answers, then a pause: rigctld may reset a client that
  // connects at once after a probe.
  for (let i = 0; ; i++) {
    try {
      const c = await lineClient(port);
      await c.ask('f\n');
      c.socket.destroy();
      break;
    } catch (err) {
      if (i > 200) throw err;
      await sleep(50);
    }
  }
  await sleep(300);
  return {
    kind,
    emu,
    port,
    pid: proc.pid,
    async stop() {
      proc.kill('SIGTERM');
      await new Promise((resolve) => proc.once('exit', resolve));
      await emu.stop();
    },
  };
}

// count clients asking "f" (and "m t" when all) every periodMs for seconds,
// after warmup seconds of the same; resolves the radio's commands a second
// meanwhile, the clients' answer times of "f" and the server's CPU (seconds
// a second).
async function poll(server, count, periodMs, seconds, all = true, warmup = 1) {
  const clients = await Promise.all(Array.from({ length: count }, () => lineClient(server.port)));
  let running = true;
  const waits = [];
  let lost = 0;
  const loops = clients.map(async (c, i) => {
    await sleep((periodMs / count) * i);
    try {
      while (running) {
        const started = performance.now();
        await answered(c.ask('f\n'));
        waits.push(performance.now() - started);
        if (all) await answered(c.ask('m\nt\n', 3));
        await sleep(periodMs);
      }
    } catch (err) {
      // A client left without its answer stops polling, and is told of.
      lost++;
    }
  });
  await sleep(warmup * 1000);
  waits.length = 0;
  const from = server.emu.received.length;
  const cpuFrom = cpuTime(server.pid);
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const commands = server.emu.received.length - from;
  const cpu = (cpuTime(server.pid) - cpuFrom) / ((performance.now() - t0) / 1000);
  running = false;
  await Promise.all(loops);
  for (const c of clients) c.socket.destroy();
  if (lost > 0) console.error(`${server.kind}: ${lost} of ${count} clients got no answer within ${ANSWER_MS} ms and stopped`);
  return { commands: commands / seconds, wait: median(waits), cpu };
}

const ANSWER_MS = 10000;
// The answer, or a failure once it is ANSWER_MS late.
function answered(answer) {
  let timer;
  const late = new Promise((resolve, reject) => { timer = setTimeout(() => reject(new Error('no answer')), ANSWER_MS); });
  return Promise.race([answer, late]).finally(() => clearTimeout(timer));
}

// The process's user and system time, in seconds.
function cpuTime(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

async function main() {
  const results = { rigctld: [], serve: [] };
  for (let round = 0; round < ROUNDS; round++) {
    for (const kind of round % 2 ? ['serve', 'rigctld'] : ['rigctld', 'serve']) {
      const server = await start(kind);
      try {
        const one = await poll(server, 1, 200, SECONDS);
        const four = await poll(server, 4, 200, SECONDS);
        const many = await poll(server, 32, 100, SECONDS, false, WARMUP);
        results[kind].push({ one, four, many });
      } finally {
        await server.stop();
      }
    }
  }
  const m = (kind, pick) => median(results[kind].map(pick));
  const both = (pick, format) => `serve ${format(m('serve', pick))}, rigctld ${format(m('rigctld', pick))}`;
  const growth = (r) => r.four.commands / r.one.commands;
  printTable(`movane serve beside rigctld on an emulated TS-2000 (${ROUNDS} rounds of ${SECONDS} s, medians; `
    + `CPU after ${WARMUP} s of its load)`, [
    ['Radio commands a second, 1 client polling f, m, t at 5 Hz', both((r) => r.one.commands, (x) => x.toFixed(1)), 'serve <= rigctld'],
    ['Radio commands a second, 4 such clients', both((r) => r.four.commands, (x) => x.toFixed(1)), ''],
    ['Growth from 1 to 4 clients', both(growth, (x) => `${x.toFixed(2)}x`), 'serve <= 1.1x'],
    ['Answer time of "f" (median, 1 client)', both((r) => r.one.wait, (x) => `${x.toFixed(2)} ms`), ''],
    ['CPU, 32 clients polling "f" at 10 Hz', both((r) => r.many.cpu, (x) => `${(x * 100).toFixed(1)} % of a core`), 'serve < 5 %'],
  ]);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
