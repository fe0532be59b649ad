'use strict';
// movane monitor --fields: only the fields chosen are followed; times are
// local with their offset from UTC, or UTC with --utc.
const test = require('node:test');
const assert = require('node:assert');
const emulator = require('./helpers/kenwood-emulator');
const { startCli } = require('./helpers/cli');
const { until } = require('./helpers/until');

test('--fields: the first line has those fields, later lines only their changes', async (t) => {
  const emu = await emulator.start();
  const run = startCli(['monitor', '--model', 'ts2000', '--port', emu.path, '--poll', '50', '--fields', 'frequency,MODE,ptt', '--json']);
  t.after(async () => { await run.kill(); await emu.stop(); });
  const events = () => run.lines.map((l) => JSON.parse(l));
  const [first] = await until('the first line', () => events().length && events());
  assert.deepStrictEqual(first.changed, { frequency: 14250000, mode: 'USB', ptt: false });
  assert.deepStrictEqual(Object.keys(first.state).sort(), ['frequency', 'mode', 'online', 'ptt', 'time']);

  // The S-meter and the other VFO move: nothing is printed, though the radio is read.
  emu.state.SM = '0030';
  emu.state.FB = '00003573000';
  const reads = emu.received.filter((c) => c === 'SM0').length;
  await until('several snapshots', () => emu.received.filter((c) => c === 'SM0').length >= reads + 4, 10000);
  assert.strictEqual(run.lines.length, 1, run.lines.join('\n'));

  emu.state.FA = '00007074000';
  const [turned] = await until('the dial change', () => events().length > 1 && events().slice(1));
  assert.deepStrictEqual(turned.changed, { frequency: 7074000 });
  assert.deepStrictEqual(await run.stop(), { code: 0, signal: null }, run.stderr);
});

// The zone's offset from UTC now, as the line should carry it ("Z" for none).
function offsetOf(timeZone) {
  const name = new Intl.DateTimeFormat('en-US', { timeZone, timeZoneName: 'longOffset' }).formatToParts(new Date())
    .find((p) => p.type === 'timeZoneName').value;
  return name === 'GMT' ? 'Z' : name.slice(3);
}

test('times are local with their offset, or UTC marked Z', async () => {
  const cases = [
    [{ TZ: 'Asia/Kolkata' }, [], offsetOf('Asia/Kolkata')],
    [{ TZ: 'America/New_York' }, [], offsetOf('America/New_York')],
    [{ TZ: 'UTC' }, [], 'Z'],
    [{ TZ: 'Asia/Kolkata' }, ['--utc'], 'Z'],
  ];
  for (const [env, args, zone] of cases) {
    const run = startCli(['monitor', '--fields', 'frequency', ...args], { env });
    const line = await run.firstLine;
    const seen = Date.now();
    assert.deepStrictEqual(await run.stop(), { code: 0, signal: null }, run.stderr);
    const m = /^(\d\d):(\d\d):(\d\d)\.(\d{3})(Z|[+-]\d\d:\d\d) {2}frequency 145\.000 000 MHz$/.exec(line);
    assert.ok(m, `${JSON.stringify(env)} ${args}: ${line}`);
    assert.strictEqual(m[5], zone, line);
    // The time of day, taken back to UTC by its offset, is now.
    const [, hh, mm, ss, ms] = m.map(Number);
    const sign = zone === 'Z' ? 0 : zone[0] === '+' ? 1 : -1;
    const offsetMin = sign * (Number(zone.slice(1, 3) || 0) * 60 + Number(zone.slice(4, 6) || 0));
    const utcOfDay = ((hh * 60 + mm - offsetMin) * 60 + ss) * 1000 + ms;
    const day = 24 * 3600 * 1000;
    const diff = Math.abs(((seen % day) - utcOfDay + day + day / 2) % day - day / 2);
    assert.ok(diff < 60000, `${line}: ${diff} ms from now`);
  }
});
