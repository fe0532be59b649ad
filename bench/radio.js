#!/usr/bin/env node
'use strict';
// Benchmarks of Radio on Hamlib's dummy rig; prints one table. A benchmark,
// never a test: nothing here passes or fails on a figure.
//   npm run bench:radio
//   MOVANE_BENCH_ROUNDS=5   rounds per figure (medians)
const path = require('path');
const { printTable } = require('./table');

const root = path.join(__dirname, '..');
const { Movane, Radio } = require(root);
const { runWithFaults } = require(path.join(root, 'test', 'helpers', 'fault'));

const ROUNDS = Number(process.env.MOVANE_BENCH_ROUNDS || 5);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const percentile = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(p * s.length))]; };
const fmt = (x, digits = 1) => (Number.isFinite(x) ? x.toFixed(digits) : String(x));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every read of the snapshot answered at once by the fixture, without
// Hamlib: what remains is the module's own work and the round trip.
const INSTANT_READS = {
  rig_get_vfo: { out: 1 }, rig_get_freq: { out: 14074000 }, rig_get_mode: { out: 2 },
  rig_get_split_vfo: { status: 0 }, rig_get_level: { out: -20 }, rig_get_powerstat: { out: 1 },
};

const rows = [];
const row = (measure, figure, target = '') => {
  rows.push([measure, figure, target]);
  process.stderr.write(`  ${measure}: ${figure}\n`);
};

// In a child with the reads answered instantly: µs of one awaited getState
// and of one awaited getFrequency, medians of ROUNDS rounds.
async function roundTrips() {
  const { result, stderr } = await runWithFaults(INSTANT_READS, `
    const { Radio } = require(${JSON.stringify(root)});
    const r = new Radio(1);
    await r.open();
    const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const time = async (call, n) => {
      for (let i = 0; i < 1000; i++) await call();
      const rounds = [];
      for (let k = 0; k < ${ROUNDS}; k++) {
        const t = process.hrtime.bigint();
        for (let i = 0; i < n; i++) await call();
        rounds.push(Number(process.hrtime.bigint() - t) / 1e3 / n);
      }
      return median(rounds);
    };
    const state = await time(() => r.getState(), 5000);
    const frequency = await time(() => r.getFrequency(), 5000);
    const oneByOne = await time(async () => {
      await r.getVfo(); await r.getFrequency(); await r.getMode(); await r.getFrequency('VFO-B');
      await r.getSplit(); await r.getStrength(); await r.getPowerstat();
    }, 1000);
    const fields = Object.keys(await r.getState()).length - 2;
    await r.close();
    return { state, frequency, oneByOne, fields };
  `, { log: false, timeout: 120000 });
  if (!result || result.uncaught) throw new Error(`round-trip child failed: ${JSON.stringify(result)} ${stderr}`);
  return result;
}

// 8 radios polled every 100 ms in a child: with the reads answered
// instantly the CPU is the module's; on the real dummy it includes Hamlib's.
async function polling(faults) {
  const { result, stderr } = await runWithFaults(faults, `
    const { Radio } = require(${JSON.stringify(root)});
    // Counts the snapshots by the native call radio.js makes for each.
    const { internals } = require(${JSON.stringify(path.join(root, 'build', 'Release', 'movane.node'))});
    const snapshot = internals.snapshot;
    let snapshots = 0;
    internals.snapshot = (radio) => { snapshots++; return snapshot(radio); };
    const radios = Array.from({ length: 8 }, () => new Radio(1, { poll: 100 }));
    for (const r of radios) { await r.open(); r.on('change', () => {}); }
    await new Promise((resolve) => setTimeout(resolve, 500));
    const shares = [];
    const rates = [];
    for (let k = 0; k < ${ROUNDS}; k++) {
      const cpu = process.cpuUsage();
      const t = process.hrtime.bigint();
      const counted = snapshots;
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const used = process.cpuUsage(cpu);
      const wall = Number(process.hrtime.bigint() - t) / 1e3;
      shares.push((used.user + used.system) / wall);
      rates.push((snapshots - counted) / (wall / 1e6));
    }
    for (const r of radios) await r.close();
    const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    return { share: median(shares), perSecond: median(rates) };
  `, { log: false, timeout: 120000 });
  if (!result || result.uncaught) throw new Error(`polling child failed: ${JSON.stringify(result)} ${stderr}`);
  return result;
}

// The delay a setPtt sees behind polling: its latency while a dummy is
// polled every 50 ms, less its latency on the same radio unpolled.
async function pttBehindPolling() {
  const radio = new Radio(1, { poll: 50 });
  await radio.setPttType('RIG');
  await radio.open();
  const latency = async () => {
    const t = process.hrtime.bigint();
    await radio.setPtt(false);
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  const alone = [];
  for (let i = 0; i < 50; i++) alone.push(await latency());
  const base = median(alone);
  radio.on('change', () => {});
  await sleep(300);
  const t = process.hrtime.bigint();
  await radio.getState();
  const snapshot = Number(process.hrtime.bigint() - t) / 1e6;
  const delays = [];
  for (let i = 0; i < 200; i++) {
    await sleep(Math.random() * 30);
    delays.push((await latency()) - base);
  }
  await radio.close();
  await radio.destroy();
  return { p50: percentile(delays, 0.5), p99: percentile(delays, 0.99), snapshot, base };
}

async function main() {
  const trips = await roundTrips();
  row(`getState, ${trips.fields} fields, reads answered at once (µs)`, fmt(trips.state));
  row('getFrequency, read answered at once (µs)', fmt(trips.frequency));
  row('getState / getFrequency', fmt(trips.state / trips.frequency, 2), '≤ 1.5');
  row('the same fields through 7 awaited Movane reads, answered at once (µs)', `${fmt(trips.oneByOne)} (getState is ${fmt(trips.state / trips.oneByOne, 2)} of it)`);

  const dummy = new Radio(1);
  await dummy.open();
  const real = [];
  for (let i = 0; i < 10; i++) {
    const t = process.hrtime.bigint();
    await dummy.getState();
    real.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  await dummy.close();
  await dummy.destroy();
  row('getState on the dummy itself, which sleeps ~20 ms per uncached read (ms)', fmt(median(real)));

  const own = await polling(INSTANT_READS);
  row('8 radios polled every 100 ms, reads answered at once: CPU (% of one core)', `${fmt(own.share * 100, 2)} (${fmt(own.perSecond, 0)} snapshots/s)`, '< 2 %');
  const withHamlib = await polling({});
  row('the same on the dummy, Hamlib included: CPU (% of one core)', `${fmt(withHamlib.share * 100, 2)} (${fmt(withHamlib.perSecond, 0)} snapshots/s)`);

  const ptt = await pttBehindPolling();
  row('setPtt delay behind 50 ms polling of the dummy, p50 / p99 (ms)', `${fmt(ptt.p50)} / ${fmt(ptt.p99)} (one snapshot ${fmt(ptt.snapshot)} ms; setPtt alone ${fmt(ptt.base, 2)} ms)`, 'p99 ≤ one snapshot');

  printTable(`movane Radio benchmark, Hamlib dummy rig, ${Movane.getHamlibVersion()}; medians of ${ROUNDS} rounds`, rows);
}

main().catch((e) => { console.error(e); process.exit(1); });
