'use strict';
// Text that would carry commands of its own: each string of the table is
// refused with a TypeError naming the character or the limit, and nothing of
// it reaches rigctld (whose state rigctl reads afterwards) or the TS-2000
// emulator (whose log holds every command it received).
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const path = require('path');
const { startRigctld } = require('./helpers/rigctld');
const emulator = require('./helpers/kenwood-emulator');

const { Movane } = require(path.join(__dirname, '..'));

const MORSE = 'Morse text cannot carry ';
const DTMF = 'DTMF digits cannot carry ';
const DESCRIPTION = 'Channel description cannot carry ';

// The text methods, each sending one string.
const SENDERS = {
  sendMorse: (rig, text) => rig.sendMorse(text),
  sendDtmf: (rig, text) => rig.sendDtmf(text),
  description: (rig, text) => rig.setMemoryChannel(1, { frequency: 7000000, mode: 'USB', description: text }),
};

// [label, text, { sender: message }]: rigctld's and the radios' terminators,
// escapes, control characters and over-long text.
const REFUSED = [
  ['rigctld commands after newlines', 'CQ\nF 3555000\nT 1\n', { sendMorse: `${MORSE}U+000A` }],
  ['DTMF then rigctld commands', '1\nF 3666000\n', { sendDtmf: `${DTMF}U+000A`, description: `${DESCRIPTION}U+000A` }],
  ['a rigctld quit', '1\nq\n', { sendMorse: `${MORSE}U+000A`, sendDtmf: `${DTMF}U+000A`, description: `${DESCRIPTION}U+000A` }],
  ['carriage return', 'CQ\rT 1\r', { sendMorse: `${MORSE}U+000D`, description: `${DESCRIPTION}U+000D` }],
  ['Kenwood terminator and a key-down', 'CQ;TX1;', { sendMorse: `${MORSE}";" (U+003B)`, description: `${DESCRIPTION}";" (U+003B)` }],
  ['DTMF with a terminator', '12;TX1;', { sendDtmf: `${DTMF}";" (U+003B)` }],
  ['NUL', 'CQ\0TX1;', { sendMorse: `${MORSE}U+0000`, description: `${DESCRIPTION}U+0000` }],
  ['NUL in DTMF', '12\0#', { sendDtmf: `${DTMF}U+0000` }],
  ['escape sequence', '\u001b[2J', { sendMorse: `${MORSE}U+001B`, sendDtmf: `${DTMF}U+001B`, description: `${DESCRIPTION}U+001B` }],
  ['rigctld escape', 'A\\set_ptt 1', { sendMorse: `${MORSE}"\\" (U+005C)`, description: `${DESCRIPTION}"\\" (U+005C)` }],
  ['DEL and a C1 control', 'A\u007f\u0085', { sendMorse: `${MORSE}U+007F`, description: `${DESCRIPTION}U+007F` }],
  ['next line (C1)', 'AB\u0085C', { sendMorse: `${MORSE}U+0085`, description: `${DESCRIPTION}U+0085` }],
  // Icom's CI-V ends a frame with 0xFD; the text reaches Hamlib as UTF-8.
  ['CI-V end of frame', 'C\u00fd', { sendMorse: `${MORSE}U+00FD`, sendDtmf: `${DTMF}U+00FD` }],
  ['a lone surrogate', 'E\ud800', { sendMorse: `${MORSE}U+FFFD` }],
  ['characters CW cannot send', 'CQ #1', { sendMorse: `${MORSE}"#" (U+0023)` }],
  // U+012E ends in the byte of "." and U+0130 in that of "0".
  ['letters beyond ASCII', 'CQ \u012e\u0130', { sendMorse: `${MORSE}U+012E` }],
  ['DTMF beyond ASCII', '1\u0130', { sendDtmf: `${DTMF}U+0130` }],
  ['letters DTMF does not have', '12E', { sendDtmf: `${DTMF}"E" (U+0045)` }],
  ['lower-case DTMF', '12a', { sendDtmf: `${DTMF}"a" (U+0061)` }],
  ['a space in DTMF', '1 2', { sendDtmf: `${DTMF}U+0020` }],
  ['257 Morse characters', 'E'.repeat(257), { sendMorse: 'Morse text cannot be longer than 256 characters' }],
  ['1 MiB of Morse', 'E'.repeat(1 << 20), { sendMorse: 'Morse text cannot be longer than 256 characters' }],
  ['65 DTMF digits', '1'.repeat(65), { sendDtmf: 'DTMF digits cannot be longer than 64 characters' }],
  // rigctld would read the next command line as the missing argument.
  ['empty text', '', { sendMorse: 'Morse text cannot be empty', sendDtmf: 'DTMF digits cannot be empty' }],
];

// What the commands can carry, at their limits.
const ACCEPTED = {
  sendMorse: ['CQ CQ DE TEST <AR> ^SK', "abc XYZ 0123456789 .,:?'-/()\"=+@!&<>^", 'E'.repeat(256)],
  sendDtmf: ['0123456789ABCD*#', '1'.repeat(64)],
  description: ['HOME', 'Café 7.074 (FT8) #1', ''],
};

function refusals() {
  return REFUSED.flatMap(([label, text, messages]) => Object.entries(messages).map(([sender, message]) => ({ label, text, sender, message })));
}

function assertRefused(rig) {
  for (const { label, text, sender, message } of refusals()) {
    assert.throws(() => SENDERS[sender](rig, text), { name: 'TypeError', code: 'MOVANE_INVALID_ARGUMENT', message }, `${sender}: ${label}`);
  }
}

// The serial radio first: later Hamlib versions carry VFO state between
// handles that makes the TS-2000's mode change fail after the other tests.
test('on a TS-2000 nothing refused reaches the radio, and accepted Morse goes as keyer text', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const rig = new Movane(2014, emu.path);
  t.after(() => rig.destroy());
  await rig.open();
  await rig.setMode('CW');
  const before = emu.received.length;
  assertRefused(rig);
  assert.deepStrictEqual(emu.received.slice(before), [], 'no command reached the radio');
  assert.strictEqual(emu.state.TX, '0', 'the transmitter is not keyed');

  assert.strictEqual(await rig.sendMorse('CQ DE TEST'), 0);
  // Later Hamlib versions key from a queue of their own, a little later.
  const keyed = [];
  for (const deadline = Date.now() + 3000; keyed.length === 0 && Date.now() < deadline;) {
    await new Promise((r) => setTimeout(r, 20));
    keyed.push(...emu.received.slice(before).filter((c) => /^KY ./.test(c)));
  }
  assert.deepStrictEqual(keyed.map((c) => c.trimEnd()), ['KY CQ DE TEST']);
  assert.ok(!emu.received.some((c) => /^TX/.test(c)), 'no TX command');
});

test('each refused string throws a TypeError naming the character or the limit; the accepted ones resolve', async () => {
  const rig = new Movane(1);
  await rig.open();
  // Later Hamlib versions send Morse only in CW.
  await rig.setMode('CW');
  assertRefused(rig);
  for (const [sender, texts] of Object.entries(ACCEPTED)) {
    for (const text of texts) assert.strictEqual(await SENDERS[sender](rig, text), 0, `${sender}(${text.slice(0, 20)})`);
  }
  await rig.destroy();
});

function rigctl(address, ...commands) {
  // Later Hamlib versions print the daemon's banner first: the values are the last lines.
  const out = execFileSync('rigctl', ['-m', '2', '-r', address, ...commands], { encoding: 'utf8', timeout: 10000 });
  return out.trim().split('\n').slice(-commands.length);
}

test('over rigctld nothing refused becomes a daemon command, and the connection stays in step', async (t) => {
  const daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
  t.after(() => daemon.stop());
  const rig = new Movane(1, daemon.address);
  t.after(() => rig.destroy());
  await rig.open();
  await rig.setMode('CW');
  await rig.setFrequency(7000000);
  assertRefused(rig);
  assert.strictEqual(await rig.setFrequency(7001000), 0, 'the reply to each command is the next command\'s');
  // Text at the limits goes through and leaves the connection in step.
  for (const digits of ACCEPTED.sendDtmf) {
    assert.strictEqual(await rig.sendDtmf(digits), 0);
    assert.strictEqual(await rig.setFrequency(7001000), 0, `after ${digits}`);
  }
  // Later Hamlib versions send Morse from a thread of their own, on the same
  // connection: it goes last.
  assert.strictEqual(await rig.sendMorse(ACCEPTED.sendMorse[2]), 0);
  assert.deepStrictEqual(rigctl(daemon.address, 'f', 't'), ['7001000', '0'], 'frequency kept, PTT off');
  assert.strictEqual(daemon.proc.exitCode, null, 'the daemon lives');
});
