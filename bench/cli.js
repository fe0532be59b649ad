#!/usr/bin/env node
'use strict';
// `movane status` against Hamlib's own `rigctl ... f m v t s`, as whole
// processes, on the TS-2000 emulator; prints one table. A benchmark, never a
// test: nothing here passes or fails on a figure.
//   npm run bench:cli
//   MOVANE_BENCH_ROUNDS=5         rounds (medians of the rounds' medians)
//   MOVANE_BENCH_RUNS=10          runs of each command a round
//   MOVANE_BENCH_CORES=2,3        the cores the commands run on (taskset);
//                                 the emulator stays on the others
//   MOVANE_BENCH_CLI=path/movane.js   another command line to measure beside
//                                 this one (an older tree, for a before/after)
const { execFile } = require('child_process');
const os = require('os');
const path = require('path');
const { printTable } = require('./table');

const root = path.join(__dirname, '..');
const emulator = require(path.join(root, 'test', 'helpers', 'kenwood-emulator'));
const { Movane } = require(root);

const ROUNDS = Number(process.env.MOVANE_BENCH_ROUNDS || 5);
const RUNS = Number(process.env.MOVANE_BENCH_RUNS || 10);
const CORES = process.env.MOVANE_BENCH_CORES || `${os.cpus().length - 2},${os.cpus().length - 1}`;
const OTHER_CLI = process.env.MOVANE_BENCH_CLI;

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// One whole process, pinned: its wall time in ms (it must succeed).
function timed(command, args) {
  return new Promise((resolve, reject) => {
    const start = process.hrtime.bigint();
    execFile('taskset', ['-c', CORES, command, ...args], { encoding: 'utf8' }, (err, stdout, stderr) => {
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      if (err) reject(new Error(`${command} ${args.join(' ')}: ${stderr || err.message}`));
      else resolve(ms);
    });
  });
}

async function main() {
  const emu = await emulator.start();
  try {
    const bin = path.join(root, 'bin', 'movane.js');
    const measured = {
      movane: [process.execPath, [bin, 'status', '--model', '2014', '--port', emu.path]],
      rigctl: ['rigctl', ['-m', '2014', '-r', emu.path, 'f', 'm', 'v', 't', 's']],
      // What every movane command pays before it reaches a radio.
      'node -e 0': [process.execPath, ['-e', '0']],
      'movane version': [process.execPath, [bin, 'version']],
    };
    if (OTHER_CLI) measured['other status'] = [process.execPath, [OTHER_CLI, 'status', '--model', '2014', '--port', emu.path]];
    const names = Object.keys(measured);
    const rounds = Object.fromEntries(names.map((n) => [n, []]));
    const ratios = [];
    const commandsOf = {};
    for (const name of names) {
      // Once unmeasured, and the commands each sends.
      const before = emu.received.length;
      await timed(...measured[name]);
      commandsOf[name] = emu.received.length - before;
    }
    for (let round = 0; round < ROUNDS; round++) {
      const times = Object.fromEntries(names.map((n) => [n, []]));
      for (let run = 0; run < RUNS; run++) {
        // Interleaved, in an order that turns each run.
        const order = run % 2 ? [...names].reverse() : names;
        for (const name of order) times[name].push(await timed(...measured[name]));
      }
      for (const name of names) rounds[name].push(median(times[name]));
      ratios.push(median(times.movane) / median(times.rigctl));
    }
    const ms = (name) => median(rounds[name]).toFixed(0);
    const rows = [
      ['movane status, whole process (ms)', `${ms('movane')} (${commandsOf.movane} commands to the radio)`, ''],
      ['rigctl -m 2014 ... f m v t s, whole process (ms)', `${ms('rigctl')} (${commandsOf.rigctl} commands to the radio)`, ''],
      ['movane status / rigctl', median(ratios).toFixed(2), '≤ 1.5'],
      ['node -e 0 (ms)', ms('node -e 0'), ''],
      ['movane version, no radio (ms)', ms('movane version'), ''],
    ];
    if (OTHER_CLI) {
      rows.push([`${OTHER_CLI} status (ms)`, `${ms('other status')} (${commandsOf['other status']} commands to the radio)`, '']);
    }
    printTable(`movane command line benchmark, TS-2000 emulator; ${Movane.getHamlibVersion()}; `
      + `taskset -c ${CORES}; medians of ${ROUNDS} rounds of ${RUNS} runs`, rows);
  } finally {
    await emu.stop();
  }
}

main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
