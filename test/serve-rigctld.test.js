'use strict';
// movane serve speaks rigctld's protocol: Hamlib's own network client
// (rigctl -m 2) of the Hamlib on PATH runs one script against a real
// `rigctld -m 1` and against `movane serve --model 1`, in the plain form
// and in the VFO argument form, and every answer is the same; so is every
// byte of the answers to lines of the protocol itself. Each CI leg puts its
// Hamlib's rigctl and rigctld first on PATH (4.5.4 from Debian, 4.6.2 and
// 4.7.2 from the prebuilt trees under `npm run test:hamlib`), and builds the
// module against that Hamlib, so the three legs cover the three clients and
// the three daemons.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const { startRigctld } = require('./helpers/rigctld');
const { startServe, rigctl } = require('./helpers/serve');
const { hamlib } = require('./helpers/hamlib');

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
  // Tuning step, levels (the module's and the others Hamlib has), functions, parameters.
  'n', 'N 100', 'n', 'l AF', 'L AF 0.4', 'l AF', 'L RFPOWER 0.25', 'l RFPOWER', 'l SQL',
  'l KEYSPD', 'L KEYSPD 25', 'l KEYSPD', 'l CWPITCH', 'l AGC', 'l SWR',
  'u NB', 'U NB 1', 'u NB', 'U COMP 1', 'u COMP', 'p BACKLIGHT', 'P BACKLIGHT 0.5', 'p BACKLIGHT',
  // RIT, XIT, repeater shift and offset, tones.
  'j', 'J 500', 'j', 'z', 'Z -300', 'z', 'r', 'R +', 'r', 'o', 'O 600000', 'o',
  'c', 'C 885', 'c', 'd', 'D 23', 'd',
  'get_ctcss_sql', 'set_ctcss_sql 1000', 'get_ctcss_sql', 'get_dcs_sql', 'set_dcs_sql 50', 'get_dcs_sql',
  // Memory, VFO operation, scan, antenna, power, DTMF, Morse, voice memory, information.
  'e', 'E 5', 'e', 'B 1', 'G CPY', 'g VFO 0', 'get_powerstat', 'set_powerstat 1', 'get_powerstat',
  'send_dtmf 123', 'recv_dtmf', 'b CQ', 'send_voice_mem 1', 'get_dcd', 'get_info', 'chk_vfo',
  '2 0.5 14074000 USB', '4 25000 14074000 USB',
  // What the daemon itself keeps: transceive (long gone), the mode lock.
  'set_trn ON', 'get_trn', 'set_lock_mode 1', 'get_lock_mode', 'M LSB 0', 'm', 'set_lock_mode 0', 'get_lock_mode',
  // Failures, each with its status: no PTT type, no Morse to stop.
  'T 1', 't', 'stop_morse',
];

// The same in the VFO argument form: rigctl reads a VFO before the
// arguments of each command that takes one, and its network client sends
// it on (rigctld -o, movane serve --vfo).
const VFO_SCRIPT = [
  'f currVFO', 'F currVFO 14074000', 'f VFOA', 'f VFOB', 'F VFOB 7074000', 'f VFOB',
  'm currVFO', 'M currVFO USB 1800', 'm VFOA', 'M VFOB LSB 2400', 'm VFOB',
  'v', 'V VFOB', 'v', 'f currVFO', 'V VFOA',
  's currVFO', 'S currVFO 1 VFOB', 's currVFO', 'I currVFO 14076000', 'i currVFO', 'X currVFO USB 2400', 'x currVFO',
  'S currVFO 0 VFOA', 'n currVFO', 'N currVFO 100', 'n currVFO',
  'l currVFO AF', 'L currVFO AF 0.4', 'l currVFO AF', 'l VFOB KEYSPD', 'u currVFO NB', 'U currVFO NB 1', 'u currVFO NB',
  'j currVFO', 'J currVFO 500', 'j currVFO', 'r currVFO', 'R currVFO +', 'r currVFO', 'o currVFO', 'O currVFO 600000', 'o currVFO',
  'c currVFO', 'C currVFO 885', 'c currVFO', 'get_ctcss_sql currVFO', 'set_ctcss_sql currVFO 1000', 'get_ctcss_sql currVFO',
  'e currVFO', 'E currVFO 5', 'e currVFO', 'G currVFO CPY', 'get_powerstat', 'get_info',
  '2 0.5 14074000 USB', '4 25000 14074000 USB', 'p BACKLIGHT', 'P BACKLIGHT 0.5', 'p BACKLIGHT',
  'set_lock_mode 1', 'get_lock_mode', 'set_lock_mode 0',
];

// [form, the daemon's arguments, the server's, the script]
const FORMS = [
  ['plain', [], [], SCRIPT],
  ['VFO argument', ['-o'], ['--vfo'], VFO_SCRIPT],
];

for (const [form, daemonArgs, serveArgs, script] of FORMS) {
  test(`rigctl -m 2 prints the same for every command against rigctld and movane serve, ${form} form`, async (t) => {
    const daemon = await startRigctld({ args: daemonArgs });
    t.after(() => daemon.stop());
    const served = await startServe(['--model', '1', ...serveArgs]);
    t.after(() => served.stop());
    const [expected, actual] = await Promise.all([
      rigctl(['-m', '2', '-r', daemon.address], script.join('\n')),
      rigctl(['-m', '2', '-r', served.rigctld], script.join('\n')),
    ]);
    assert.ok(/^f (\w+ )?14074000$/m.test(expected), expected.slice(0, 500));
    assert.strictEqual(normalise(actual), normalise(expected));
  });
}

// After each line "_", whose answer (the dummy's information text, in the
// extended form when the line left that on) ends the answer to the line, or
// stands alone for a line rigctld does not answer.
const END = /(?:get_info:.Info: )?Nothing much \(dummy\)(?:\n|.RPRT 0\n)$/s;

// The bytes answered to each line, on one connection.
async function answers(address, lines) {
  const [host, port] = address.split(':');
  const socket = net.connect(Number(port), host);
  await new Promise((resolve, reject) => { socket.once('connect', resolve); socket.once('error', reject); });
  socket.setEncoding('latin1');
  let buffer = '';
  let waiting = null;
  socket.on('data', (d) => {
    buffer += d;
    if (waiting && END.test(buffer)) waiting();
  });
  const all = [];
  for (const line of lines) {
    await new Promise((resolve) => {
      waiting = resolve;
      socket.write(`${line}\n_\n`);
    });
    all.push(buffer.replace(END, ''));
    buffer = '';
  }
  socket.destroy();
  return all;
}

// Lines of the protocol whose answers only a client of the protocol itself
// sees (Hamlib's client sends none of them, or never in these forms).
const LINES = [
  // Unknown commands: no answer at all.
  '\\no_such_command', '+\\no_such_command',
  // The extended form and its separators, and the labels of this Hamlib.
  '+f', ';f', '|\\get_freq', '+F 14075000', ';m', '|\\get_mode', '+M USB 2400',
  '+R -', '+r', '+O 600', '+o', '+\\get_ctcss_sql', '+\\get_dcs_sql', '+l KEYSPD', ';l AF', '+s',
  // A \chk_vfo in the extended form leaves it on for the next command.
  '+\\chk_vfo', 'f', ';\\chk_vfo', 'f', 'f # a comment', 'f m', 'fm',
  // Hamlib's lists and texts as rigctld prints them.
  '\\get_vfo_list', '+\\get_vfo_list', '\\get_modes', '\\get_mode_bandwidths USB', '+\\get_mode_bandwidths CWR',
  '\\get_mode_bandwidths FOO', '\\hamlib_version', 'L AF 0,5', 'l AF',
  // The split's transmit frequency and mode in one request.
  'k', '+k', 'K 14080000 CW 500', 'k',
  // Failures with Hamlib's statuses, in both forms.
  't', '+T 1', 'L NO_SUCH_LEVEL 1', 'l NO_SUCH_LEVEL', '+\\wait_morse', '\\stop_voice_mem', '\\reset 0', 'U NO_SUCH 1', 'E 1000',
];

test('every line of the protocol is answered with the same bytes by rigctld and movane serve', async (t) => {
  const daemon = await startRigctld({ args: [] });
  t.after(() => daemon.stop());
  const served = await startServe(['--model', '1']);
  t.after(() => served.stop());
  const [expected, actual] = await Promise.all([answers(daemon.address, LINES), answers(served.rigctld, LINES)]);
  for (const [i, line] of LINES.entries()) assert.strictEqual(actual[i], expected[i], line);
});

test('Morse the radio\'s queue has no room for is answered as Hamlib 4.7\'s rigctld answers it', { skip: /^Hamlib 4\.5\./.test(hamlib().version) && 'Hamlib 4.5 has no Morse queue' }, async (t) => {
  // The real daemon cannot be compared here: its own queue stays locked
  // after such a text. Texts sent faster than the keyer sends them fill it.
  const served = await startServe(['--model', '1']);
  t.after(() => served.stop());
  const text = 'CQ '.repeat(83);
  const all = await answers(served.rigctld, ['M CW 0', ...Array(16).fill(`b ${text}`)]);
  assert.strictEqual(all[0], 'RPRT 0\n');
  const morse = all.slice(1);
  assert.deepStrictEqual(morse.slice(0, 4), Array(4).fill('RPRT 0\n'), 'what the queue holds is taken');
  assert.ok(morse.includes('RPRT -17\n'), JSON.stringify(morse));
  assert.deepStrictEqual(morse.filter((a) => a !== 'RPRT 0\n' && a !== 'RPRT -17\n'), []);
});
