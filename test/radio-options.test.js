'use strict';
// Radio's timer options, and the command line's, refuse what a timer
// cannot hold: Node fires a timer of 2^31 ms or more after 1 ms, so the
// watchdog would unkey at once and the polling would never pause.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.join(__dirname, '..');
const { Radio } = require(root);

const LONGEST = 2 ** 31 - 1;

test('poll, maxTransmitMs and reconnect\'s delays of 2^31 ms or more throw a RangeError; the longest a timer holds is taken', async () => {
  const cases = [
    [{ poll: 2 ** 31 }, 'poll'],
    [{ maxTransmitMs: 2 ** 31 }, 'maxTransmitMs'],
    [{ maxTransmitMs: 1e300 }, 'maxTransmitMs'],
    [{ reconnect: { first: 2 ** 31 } }, 'reconnect.first'],
    [{ reconnect: { first: 500, max: 2 ** 32 } }, 'reconnect.max'],
  ];
  for (const [options, what] of cases) {
    assert.throws(() => new Radio(1, options), { name: 'RangeError', message: `${what} must be at most ${LONGEST} milliseconds` },
      JSON.stringify(options));
  }
  const radio = new Radio(1, { poll: LONGEST, maxTransmitMs: LONGEST, reconnect: { first: LONGEST, max: LONGEST } });
  await radio.destroy();
});

test('the command line refuses --poll and --max-transmit a timer cannot hold, before it opens anything', () => {
  const bin = path.join(root, 'bin', 'movane.js');
  // A port that does not exist: opening it would fail otherwise.
  const radio = ['--model', '2014', '--port', path.join(root, 'no-such-port')];
  const cases = [
    [['monitor', '--poll', String(2 ** 31)], `--poll must be at most ${LONGEST} milliseconds, not "${2 ** 31}"`],
    [['panel', '--poll', '99999999999999999999'], `--poll must be at most ${LONGEST} milliseconds, not "99999999999999999999"`],
    [['panel', '--max-transmit', '2147484'], '--max-transmit must be at most 2147483 seconds, not "2147484"'],
  ];
  for (const [args, message] of cases) {
    const r = spawnSync(process.execPath, [bin, ...args, ...radio], { encoding: 'utf8', timeout: 20000 });
    assert.deepStrictEqual([r.status, r.stdout, r.stderr.trim()], [2, '', `movane: ${message}`], args.join(' '));
  }
});
