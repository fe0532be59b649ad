'use strict';
// movane monitor: one line per change until interrupted, offline and online.
const test = require('node:test');
const assert = require('node:assert');
const emulator = require('./helpers/kenwood-emulator');
const { until } = require('./helpers/until');
const { startCli } = require('./helpers/cli');

const monitor = (args) => startCli(['monitor', ...args]);

test('monitor --json: every field first, then only what changed, offline and online, until interrupted', async (t) => {
  const emu = await emulator.start();
  const run = monitor(['--model', '2014', '--port', emu.path, '--poll', '50', '--json']);
  t.after(async () => {
    if (run.child.exitCode === null) run.child.kill('SIGKILL');
    await emu.stop();
  });
  const events = () => run.lines.map((l) => JSON.parse(l));
  const first = await until('the first line', () => events()[0]);
  assert.strictEqual(first.event, 'change');
  assert.deepStrictEqual({ frequency: first.changed.frequency, mode: first.changed.mode, ptt: first.changed.ptt },
    { frequency: 14250000, mode: 'USB', ptt: false });
  assert.deepStrictEqual(first.changed, Object.fromEntries(Object.entries(first.state).filter(([k]) => k !== 'online' && k !== 'time')));

  const count = run.lines.length;
  emu.state.FA = '00007074000';
  const turned = await until('the dial change', () => events().slice(count).find((e) => e.event === 'change'));
  assert.deepStrictEqual(turned.changed, { frequency: 7074000 }, 'only the changed field');
  assert.strictEqual(turned.state.frequency, 7074000);

  await emu.unplug();
  const offline = await until('offline', () => events().find((e) => e.event === 'offline'));
  assert.strictEqual(offline.error, 'IO error');
  await emu.plug();
  await until('online and a full change', () => {
    const all = events();
    const after = all.slice(all.findIndex((e) => e.event === 'online'));
    return after.length > 1 && after[0].event === 'online' && after[1].event === 'change' && 'mode' in after[1].changed;
  });

  run.child.kill('SIGINT');
  assert.deepStrictEqual(await run.exited, { code: 0, signal: null }, run.stderr);
  assert.strictEqual(run.stderr, '');
});

test('monitor prints readable lines; a radio that cannot be opened exits 1 with where', async () => {
  const run = monitor(['--poll', '50']);
  await until('two lines', () => run.lines.length >= 2);
  run.child.kill('SIGTERM');
  assert.deepStrictEqual(await run.exited, { code: 0, signal: null }, run.stderr);
  const clock = '\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)';
  assert.match(run.lines[0], new RegExp(`^${clock} {2}frequency 145\\.000 000 MHz {2}mode FM {2}passband 15 kHz {2}VFO VFO-A`));
  assert.match(run.lines[1], new RegExp(`^${clock} {2}S-meter S`), 'the dummy rig\'s meter moves; nothing else changed');

  const bad = monitor(['--model', '2014', '--port', '/dev/nonexistent']);
  assert.deepStrictEqual(await bad.exited, { code: 1, signal: null });
  assert.strictEqual(bad.stderr, 'movane: cannot open Kenwood TS-2000 on /dev/nonexistent: IO error (no such device; check --port)\n');
  const usage = monitor(['--poll', '0']);
  assert.deepStrictEqual(await usage.exited, { code: 2, signal: null });
  assert.strictEqual(usage.stderr, 'movane: --poll must be a number of milliseconds, not "0"\n');
});
