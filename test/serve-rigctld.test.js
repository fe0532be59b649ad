'use strict';
// movane serve speaks rigctld's protocol: Hamlib's own network client
// (rigctl -m 2) of the Hamlib on PATH runs one script against a real
// `rigctld -m 1` and against `movane serve --model 1`, and every answer is
// the same. Each CI leg puts its Hamlib's rigctl and rigctld first on PATH
// (4.5.4 from Debian, 4.6.2 and 4.7.2 from the prebuilt trees under
// `npm run test:hamlib`), and builds the module against that Hamlib, so the
// three legs cover the three clients.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const { startRigctld } = require('./helpers/rigctld');
const { startServe, rigctl } = require('./helpers/serve');

// What rigctl prints for a failure is "name: error = " and then, for 4.5,
// Hamlib's recent debug lines (timings, cache ages) before the error's
// text: only the text is compared.
const normalise = (text) => text.replace(/error = [\s\S]*?\n([^\n]+)\n\n\n/g, 'error = $1\n\n');

// rigctl reads its commands from standard input ("-"), long ones by name
// without the backslash; one word per argument.
const SCRIPT = [
  // Frequency, mode and passband, VFO.
  'f', 'F 14074000', 'f', 'm', 'M USB 1800', 'm', 'M CW 0', 'm', 'M LSB -1', 'm',
  'v', 'V VFOB', 'v', 'F 7074000', 'f', 'V VFOA', 'f',
  // Split frequency, mode and VFO.
  's', 'S 1 VFOB', 's', 'I 14076000', 'i', 'X USB 2400', 'x', 'S 0 VFOA', 's',
  // Tuning step, levels, functions.
  'n', 'N 100', 'n', 'l AF', 'L AF 0.4', 'l AF', 'L RFPOWER 0.25', 'l RFPOWER', 'l SQL',
  'u NB', 'U NB 1', 'u NB', 'U COMP 1', 'u COMP',
  // RIT, XIT, repeater shift and offset, tones.
  'j', 'J 500', 'j', 'z', 'Z -300', 'z', 'r', 'R +', 'r', 'o', 'O 600000', 'o',
  'c', 'C 885', 'c', 'd', 'D 23', 'd',
  'get_ctcss_sql', 'set_ctcss_sql 1000', 'get_ctcss_sql', 'get_dcs_sql', 'set_dcs_sql 50', 'get_dcs_sql',
  // Memory, VFO operation, scan, power, DTMF, Morse, information.
  'e', 'E 5', 'e', 'G CPY', 'g VFO 0', 'get_powerstat', 'set_powerstat 1', 'get_powerstat',
  'send_dtmf 123', 'recv_dtmf', 'b CQ', 'get_info', 'chk_vfo',
  '2 0.5 14074000 USB', '4 25000 14074000 USB',
].join('\n');

test('rigctl -m 2 prints the same for every command against rigctld and movane serve', async (t) => {
  const daemon = await startRigctld({ args: [] });
  t.after(() => daemon.stop());
  const served = await startServe(['--model', '1']);
  t.after(() => served.stop());
  const [expected, actual] = await Promise.all([
    rigctl(['-m', '2', '-r', daemon.address], SCRIPT),
    rigctl(['-m', '2', '-r', served.rigctld], SCRIPT),
  ]);
  assert.ok(expected.includes('f 14074000'), expected.slice(0, 500));
  assert.strictEqual(normalise(actual), normalise(expected));
});
