'use strict';
// Bad clients of movane serve: an endless line, binary, a crowd of idle
// connections, a client that never reads its answers, commands hidden in
// Morse text, and a listener beyond the loopback without --allow. The
// server keeps answering the others, and the radio (the TS-2000 emulator)
// receives nothing that was refused.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const path = require('path');
const { spawnSync } = require('child_process');
const emulator = require('./helpers/kenwood-emulator');
const { freePort } = require('./helpers/rigctld');
const { lineClient } = require('./helpers/line-client');
const { TS2000 } = require('./helpers/radio');
const { until } = require('./helpers/until');

const { Radio } = require(path.join(__dirname, '..'));
const { serve } = require(path.join(__dirname, '..', 'lib', 'serve'));

const CLIENTS = 16;

async function station(t) {
  const emu = await emulator.start();
  const radio = new Radio(TS2000, emu.path);
  await radio.open();
  const [port, flrigPort] = [await freePort(), await freePort()];
  const server = await serve(radio, { rigctld: { port }, flrig: { port: flrigPort }, limits: { clients: CLIENTS } });
  t.after(async () => {
    await server.close();
    await radio.close();
    await radio.destroy();
    await emu.stop();
  });
  // A well-behaved client, connected first.
  const good = await lineClient(port);
  t.after(() => good.socket.destroy());
  return { emu, radio, server, port, flrigPort, good };
}

// The good client is answered promptly.
async function stillServed(good) {
  const started = Date.now();
  assert.deepStrictEqual(await good.ask('f\n'), ['14250000']);
  assert.ok(Date.now() - started < 5000, `answered in ${Date.now() - started} ms`);
}

// Commands that change the radio: none may come from a refused request.
const SETS = /^(FA|FB|MD|TX|KY|AG|PC|FR|FT)./;
const sets = (emu, from) => emu.received.slice(from).filter((c) => SETS.test(c));

function raw(port, options = {}) {
  return new Promise((resolve, reject) => {
    const s = net.connect({ port, host: '127.0.0.1', ...options }, () => resolve(s));
    s.on('error', reject);
  });
}

test('an endless line, binary and a client that never reads: others are served, the radio gets nothing', async (t) => {
  const { emu, port, good } = await station(t);
  const from = emu.received.length;
  const long = await raw(port);
  long.on('error', () => {});
  long.write(`F ${'1'.repeat(1024 * 1024)}`);
  long.write('\n');
  const binary = await raw(port);
  binary.on('error', () => {});
  binary.write(Buffer.from([0x00, 0xff, 0x46, 0x20, 0x31, 0xfe, 0x0a, 0x54, 0x80, 0x31, 0x0a, 0x00, 0x54, 0x20, 0x31, 0x0a]));
  // Asks and asks, and never reads a byte of what comes back.
  const deaf = await raw(port);
  deaf.on('error', () => {});
  deaf.pause();
  deaf.write('f\n'.repeat(200000));
  await stillServed(good);
  const answers = await Promise.all([long, binary].map((s) => new Promise((resolve) => {
    let text = '';
    s.setEncoding('latin1');
    s.on('data', (d) => { text += d; if (text.split('\n').length > 1) resolve(text); });
  })));
  assert.match(answers[0], /^RPRT -1\n/);
  assert.match(answers[1], /^RPRT -1\n/);
  await stillServed(good);
  assert.deepStrictEqual(sets(emu, from), []);
  for (const s of [long, binary, deaf]) s.destroy();
});

test('a crowd of idle connections takes the free places only: the client limit holds, others are served', async (t) => {
  const { port, server, good } = await station(t);
  const crowd = await Promise.all(Array.from({ length: 100 }, () => raw(port)));
  const refused = await Promise.all(crowd.map((s) => new Promise((resolve) => {
    s.on('error', () => {});
    s.once('close', () => resolve(true));
    setTimeout(() => resolve(false), 1500);
  })));
  assert.strictEqual(refused.filter(Boolean).length, 100 - (CLIENTS - 1));
  assert.strictEqual(server.station().length, CLIENTS);
  await stillServed(good);
  for (const s of crowd) s.destroy();
});

test('a client that quits, or piles up flrig requests, gives its place back however it holds its end', async (t) => {
  const { emu, port, flrigPort, server, good } = await station(t);
  // Quits and keeps its own side of the connection open.
  const quitter = await raw(port, { allowHalfOpen: true });
  quitter.on('error', () => {});
  quitter.write('q\n');
  // Sends request after request on one connection and reads no answer.
  // VFO B between two frequencies, so that every request is a change.
  const request = (hz) => {
    const body = '<?xml version="1.0"?><methodCall><methodName>rig.set_vfoB</methodName>'
      + `<params><param><value><double>${hz}</double></value></param></params></methodCall>`;
    return `POST /RPC2 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: ${body.length}\r\n\r\n${body}`;
  };
  const piling = await raw(flrigPort);
  piling.on('error', () => {});
  piling.pause();
  const from = emu.received.length;
  piling.write((request(7100000) + request(7200000)).repeat(1000));
  await until('both gone from the station', () => server.station().length === 1, 5000);
  // A few of its requests reached the radio, not thousands.
  await stillServed(good);
  const sets = emu.received.slice(from).filter((c) => c.startsWith('FB0'));
  assert.ok(sets.length > 0 && sets.length <= 16, `${sets.length} frequency sets`);
  for (const s of [quitter, piling]) s.destroy();
});

test('Morse text with ";" or a line break sends no command to the radio', async (t) => {
  const { emu, good } = await station(t);
  // Hamlib 4.6 and later send Morse in CW only.
  assert.deepStrictEqual(await good.ask('M CW -1\n'), ['RPRT 0']);
  const from = emu.received.length;
  // The module refuses ";" in Morse text; a line break ends the command, and
  // what follows is a command of its own ("TX;" is set_ptt with "X;", refused).
  assert.deepStrictEqual(await good.ask('b CQ;TX;\n'), ['RPRT -1']);
  assert.deepStrictEqual(await good.ask('b CQ\rTX;\n'), ['RPRT -1']);
  assert.deepStrictEqual(await good.ask('\\send_morse CQ\nTX;\n', 2), ['RPRT 0', 'RPRT -1']);
  // Hamlib 4.7 keys its Morse from a queue of its own, a little later.
  const keyed = () => emu.received.slice(from).filter((c) => c.startsWith('KY') && c !== 'KY');
  await until('the Morse text', () => keyed().length > 0, 5000);
  assert.deepStrictEqual(emu.received.slice(from).filter((c) => c.startsWith('TX')), []);
  // Hamlib pads the keyer's text with blanks.
  assert.deepStrictEqual(emu.received.slice(from).filter((c) => c.startsWith('KY') && c !== 'KY').map((c) => c.trimEnd()), ['KY CQ']);
  await stillServed(good);
});

test('the arguments of a command not served are never taken for commands', async (t) => {
  const { emu, good } = await station(t);
  const from = emu.received.length;
  // Each is refused (or, in a release whose rigctld lacks it, not known);
  // what follows it on the line are its arguments.
  for (const line of ['\\set_conf T 1', '\\send_raw T 1', 'h T 1', '\\set_gpio T 1', 'H f', '\\set_cache f', '\\password f']) {
    // The frequency read after it ends the answers to the line.
    const answers = [];
    good.socket.write(`${line}\nf\n`);
    for (;;) {
      const [answer] = await good.ask('', 1);
      if (answer === '14250000') break;
      answers.push(answer);
    }
    assert.ok(answers.length <= 1 && answers.every((a) => a === 'RPRT -11'), `${line}: ${JSON.stringify(answers)}`);
  }
  assert.deepStrictEqual(emu.received.slice(from).filter((c) => c.startsWith('TX')), []);
});

test('a listener beyond the loopback needs --allow, and says why', async () => {
  const radio = new Radio(1);
  await radio.open();
  try {
    await assert.rejects(serve(radio, { rigctld: '0.0.0.0:4532', flrig: false }), /--allow/);
    const cli = spawnSync(process.execPath, [path.join(__dirname, '..', 'bin', 'movane.js'), 'serve', '--flrig', '0.0.0.0:12345'], { encoding: 'utf8' });
    assert.strictEqual(cli.status, 2);
    assert.match(cli.stderr, /--flrig 0\.0\.0\.0:12345 would let anyone who reaches this machine key the transmitter: .*--allow/);
  } finally {
    await radio.close();
    await radio.destroy();
  }
});
