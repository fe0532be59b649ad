'use strict';
// movane serve speaks rotctld's protocol beside the radio: Hamlib's own
// network rotator client (rotctl -m 2) of the Hamlib on PATH runs one
// script against a real `rotctld -m 1` and against `movane serve --rotctld`
// (the dummy rotator), and every answer is the same; each CI leg puts its
// Hamlib first on PATH, so the three legs cover the three clients. Then
// what rotctld's own clients send that rotctl does not, and a rotator a
// client left turning, stopped when the server ends.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const { startRotctld } = require('./helpers/rigctld');
const { startServe, rotctl } = require('./helpers/serve');
const { until } = require('./helpers/until');
const gs232 = require('./helpers/gs232-emulator');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What rotctl prints for a failure is "name: error = " and then, for 4.5,
// Hamlib's recent debug lines before the error's text: only the text is
// compared.
const normalise = (text) => text.replace(/error = [\s\S]*?\n([^\n]+)\n\n\n/g, 'error = $1\n\n');

// Only what answers the same whenever it is asked: the dummy turns 6
// degrees a second, so the position is read before it turns and after a
// park from where it stands.
const SCRIPT = [
  'p', 'get_info', '_', 'dump_state',
  // Refused: beyond the limits, an unknown direction, a reset there is none of.
  'P 500 0', 'P 10 95', 'M 99 50',
  'K', 'p', 'S', 'R 1', 'M 16 50', 'S', 'M 2 -1', 'S', 'P 10 20', 'S', 'K', 'S',
].join('\n');

// One client's conversation: each command, then the answer's lines.
function converse(address, commands) {
  const [host, port] = address.split(':');
  return new Promise((resolve, reject) => {
    const sock = net.connect(Number(port), host);
    let reply = '';
    sock.setTimeout(10000, () => { sock.destroy(); reject(new Error(`no answer: ${reply}`)); });
    sock.on('data', (d) => { reply += d; });
    sock.once('connect', () => sock.end(`${commands.join('\n')}\n`));
    sock.once('close', () => resolve(reply));
    sock.once('error', reject);
  });
}

test('rotctl -m 2 prints the same for every command against rotctld and movane serve', async (t) => {
  const daemon = await startRotctld();
  t.after(() => daemon.stop());
  const served = await startServe([], { rigctld: false, rotctld: true });
  t.after(() => served.stop());
  const [expected, actual] = await Promise.all([
    rotctl(['-m', '2', '-r', daemon.address], SCRIPT),
    rotctl(['-m', '2', '-r', served.rotctld], SCRIPT),
  ]);
  assert.match(expected.out, /Dummy rotator/);
  assert.strictEqual(normalise(actual.out), normalise(expected.out));
  assert.strictEqual(actual.code, expected.code);
});

test('the answers rotctld\'s other clients get: plain, extended, with a separator, and the refusals', async (t) => {
  const daemon = await startRotctld();
  t.after(() => daemon.stop());
  const served = await startServe([], { rigctld: false, rotctld: true });
  t.after(() => served.stop());
  const commands = ['\\dump_state', '+\\dump_state', ';p', '+p', '\\get_pos', '+_', '\\get_info', 's', '+S',
    '+P 1 1', '\\set_pos 0 0', 'M x 50', '+K', 'R x', 'P abc 1', 'M CW 50', '+M 16 50', '+s'];
  const [expected, actual] = await Promise.all([converse(daemon.address, commands), converse(served.rotctld, commands)]);
  // The dummy is still where it started whenever the position is read; its
  // status, read last, says it turns (Hamlib 4.5 and 4.6 write the flags
  // twice: the server writes them once, as 4.7 does).
  const once = (text) => text.replace(/(Status flags: )((?:\S+ )+)\2/, '$1$2');
  assert.strictEqual(once(actual), once(expected));
  assert.match(actual, /Status flags: MOVING /);
  // What rotctld knows but the server does not serve, and what it does not know at all.
  assert.strictEqual(await converse(served.rotctld, ['V SPEED 3', 'Z', '\\frobnicate 1', '_']), 'RPRT -11\nRPRT -4\nRPRT -4\nDummy rotator\n');
});

test('a rotator a client left turning stops when the server ends', async (t) => {
  // The served rotator is itself a rotctld's, so that it can be read after.
  const daemon = await startRotctld();
  t.after(() => daemon.stop());
  const served = await startServe(['--rotator-model', '1', '--rotator-port', daemon.address], { rigctld: false, rotctld: true });
  t.after(() => served.stop());
  assert.match(served.stdout(), new RegExp(`rotctld protocol on ${served.rotctld} .* for rotctld at ${daemon.address}`));
  assert.strictEqual(await converse(served.rotctld, ['P 400 80']), 'RPRT 0\n');
  const position = async () => (await converse(daemon.address, ['p'])).split('\n').slice(0, 2).map(Number);
  await until('it turns', async () => (await position())[0] > 0, 10000);
  assert.deepStrictEqual(await served.stop(), { code: 0, signal: null });
  const stopped = await position();
  await sleep(400);
  assert.deepStrictEqual(await position(), stopped);
});

test('--rotator-set: the served rotator\'s settings by Hamlib\'s names, written before anything opens', async (t) => {
  const emu = await gs232.start({ azimuth: 20 });
  t.after(() => emu.stop());
  const served = await startServe(['--rotator-model', 'GS-232A', '--rotator-port', emu.path,
    '--rotator-set', 'serial_speed=9600', '--rotator-set', 'max_az=360'], { rigctld: false, rotctld: true });
  t.after(() => served.stop());
  // Within its limits as set, the controller is sent there; beyond them
  // (refused as rotctld refuses them: -1 on 4.5, -21 from 4.6 on), nothing is sent.
  assert.match(await converse(served.rotctld, ['P 400 0', 'P 30 0']), /^RPRT -(1|21)\nRPRT 0\n$/);
  assert.ok(emu.received.includes('W030 000'), emu.received.join(' '));
  assert.ok(!emu.received.some((c) => c.startsWith('W400')), emu.received.join(' '));

  const { spawnSync } = require('child_process');
  const path = require('path');
  const refused = spawnSync(process.execPath, [path.join(__dirname, '..', 'bin', 'movane.js'), 'serve', '--rigctld', 'off', '--flrig', 'off',
    '--rotator-port', emu.path, '--rotator-model', '601', '--rotator-set', 'bogus=1'], { encoding: 'utf8' });
  assert.strictEqual(refused.status, 2, refused.stderr);
  assert.match(refused.stderr, /^movane: --rotator-set bogus=1: Unknown configuration parameter: bogus$/m);
});

test('rotctld off the loopback needs --allow, and says why', async () => {
  const { spawnSync } = require('child_process');
  const path = require('path');
  const r = spawnSync(process.execPath, [path.join(__dirname, '..', 'bin', 'movane.js'), 'serve', '--rigctld', 'off', '--flrig', 'off',
    '--rotctld', '0.0.0.0:4533'], { encoding: 'utf8' });
  assert.strictEqual(r.status, 2, r.stderr);
  assert.match(r.stderr, /^movane: --rotctld 0\.0\.0\.0:4533 would let anyone who reaches this machine turn the antenna: name the addresses or networks that may connect with --allow$/m);
});

test('angles are written as rotctld\'s printf writes its floats: an exact half to even', () => {
  const { printFixed } = require('../lib/serve/rotctld/commands');
  const cases = [[0.125, 2, '0.12'], [0.375, 2, '0.38'], [-0.125, 2, '-0.12'], [2.675, 2, '2.67'], [359.995, 2, '359.99'],
    [123.4, 2, '123.40'], [-0.001, 2, '-0.00'], [450, 6, '450.000000'], [-180, 6, '-180.000000'], [0.1, 6, '0.100000']];
  for (const [value, digits, text] of cases) assert.strictEqual(printFixed(value, digits), text, `${value}`);
});
