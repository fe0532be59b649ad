'use strict';
// movane rotator: its subcommands on the dummy rotator and through a real
// rotctld, their outputs and exit codes, and a set interrupted mid-turn.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const path = require('path');
const { spawn, execFile } = require('child_process');
const { startRotctld, freePort } = require('./helpers/rigctld');
const { until } = require('./helpers/until');
const gs232 = require('./helpers/gs232-emulator');
const { serveLine } = require('./helpers/tcp-line');

const bin = path.join(__dirname, '..', 'bin', 'movane.js');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const cli = (...args) => new Promise((resolve) => {
  execFile(process.execPath, [bin, 'rotator', ...args], { encoding: 'utf8', timeout: 60000 },
    (err, stdout, stderr) => resolve({ status: err ? err.code : 0, stdout, stderr }));
});

// The daemon's answer to one command, on a connection of the test's own.
function ask(port, command, lines) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(port, '127.0.0.1');
    let reply = '';
    sock.once('connect', () => sock.write(`${command}\n`));
    sock.on('data', (d) => {
      reply += d;
      const got = reply.split('\n');
      if (got.length <= lines) return;
      sock.end();
      resolve(got.slice(0, lines));
    });
    sock.once('error', reject);
  });
}
const position = async (port) => (await ask(port, 'p', 2)).map(Number);

async function daemon(t) {
  const d = await startRotctld();
  t.after(() => d.stop());
  return d;
}

test('models, and status on the dummy rotator, as text and JSON', async () => {
  const models = await cli('models', 'gs-232');
  assert.strictEqual(models.status, 0, models.stderr);
  assert.match(models.stdout, /^\s+601 {2}Yaesu\s+GS-232A\s+AzEl\s+Stable$/m);
  assert.ok(models.stdout.trim().split('\n').every((l) => /GS-?232/i.test(l)), models.stdout);
  const listed = JSON.parse((await cli('models', '--json')).stdout);
  assert.deepStrictEqual(listed[0], { rotModel: 1, modelName: 'Dummy', mfgName: 'Hamlib', version: listed[0].version, status: 'Stable', rotType: 'AzEl' });
  const none = await cli('models', 'nothing-like-it');
  assert.deepStrictEqual([none.status, none.stdout, none.stderr], [0, '', 'no rotator model matches "nothing-like-it"\n']);

  const status = await cli('status');
  assert.strictEqual(status.status, 0, status.stderr);
  assert.strictEqual(status.stdout, 'Hamlib Dummy (rotator model 1)\nazimuth    0°\nelevation  0°\nstatus     stopped\n');
  const report = JSON.parse((await cli('status', '--json')).stdout);
  assert.deepStrictEqual({ ...report, connection: report.connection.currentModel }, { connection: 1, azimuth: 0, elevation: 0, status: [] });
});

test('set waits until the rotator is there; stop and park; all through rotctld', async (t) => {
  const d = await daemon(t);
  const set = await cli('set', '--model', '1', '--port', d.address, '--az', '3', '--el', '1.5');
  assert.strictEqual(set.status, 0, set.stderr);
  assert.strictEqual(set.stdout, `rotctld at ${d.address}\nazimuth    3°\nelevation  1.5°\n`);
  assert.deepStrictEqual(await position(d.port), [3, 1.5]);
  // Without --el, the elevation it has.
  const azimuthOnly = JSON.parse((await cli('set', '--port', d.address, '--az', '2', '--json')).stdout);
  assert.deepStrictEqual([azimuthOnly.azimuth, azimuthOnly.elevation], [2, 1.5]);

  // Set turning by another client, stopped by the command.
  await ask(d.port, 'P 300 80', 1);
  await sleep(200);
  const stop = await cli('stop', '--port', d.address, '--json');
  assert.strictEqual(stop.status, 0, stop.stderr);
  const stopped = JSON.parse(stop.stdout);
  await sleep(400);
  assert.deepStrictEqual(await position(d.port), [stopped.azimuth, stopped.elevation]);
  assert.ok(stopped.azimuth > 2 && stopped.azimuth < 300, stop.stdout);

  const park = await cli('park', '--port', d.address, '--json');
  assert.strictEqual(park.status, 0, park.stderr);
  assert.deepStrictEqual(await position(d.port), [0, 0]);
});

test('a set interrupted mid-turn stops the rotator, says where, and exits 1', async (t) => {
  const d = await daemon(t);
  const child = spawn(process.execPath, [bin, 'rotator', 'set', '--port', d.address, '--az', '400'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (c) => { stdout += c; });
  child.stderr.on('data', (c) => { stderr += c; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  await until('the rotator turns', async () => (await position(d.port))[0] > 1, 15000);
  child.kill('SIGINT');
  assert.deepStrictEqual(await exited, { code: 1, signal: null });
  assert.match(stderr, /^movane: interrupted: the rotator was stopped before it got there$/m);
  const [azimuth] = await position(d.port);
  assert.match(stdout, new RegExp(`^azimuth {4}${azimuth}°$`, 'm'));
  await sleep(400);
  assert.strictEqual((await position(d.port))[0], azimuth, 'still turning');
});

test('monitor: a line per change while it turns, offline when rotctld goes', async (t) => {
  const d = await daemon(t);
  const child = spawn(process.execPath, [bin, 'rotator', 'monitor', '--port', d.address, '--poll', '50', '--json'], { stdio: ['ignore', 'pipe', 'pipe'] });
  t.after(() => { if (child.exitCode === null) child.kill('SIGKILL'); });
  const lines = [];
  let pending = '';
  child.stdout.on('data', (c) => {
    pending += c;
    const parts = pending.split('\n');
    pending = parts.pop();
    lines.push(...parts.map((l) => JSON.parse(l)));
  });
  await until('the first line', () => lines.length > 0);
  assert.deepStrictEqual([lines[0].event, lines[0].changed], ['change', { azimuth: 0, elevation: 0 }]);
  await ask(d.port, 'P 1.2 0', 1);
  await until('the turn seen to its end', () => lines.some((l) => l.changed && l.changed.azimuth === 1.2), 10000);
  const azimuths = lines.filter((l) => l.changed && l.changed.azimuth !== undefined).map((l) => l.changed.azimuth);
  assert.ok(azimuths.length >= 3, JSON.stringify(azimuths));
  await d.stop();
  await until('offline', () => lines.some((l) => l.event === 'offline'), 15000);
  child.kill('SIGINT');
  await new Promise((resolve) => child.once('exit', resolve));
});

test('usage errors exit 2 before anything is opened', async () => {
  const nowhere = `127.0.0.1:${await freePort()}`;
  const cases = [
    [[], /^movane: rotator needs a subcommand: status, set, stop, park, monitor or models$/m],
    [['spin'], /^movane: unknown rotator subcommand "spin"$/m],
    [['status', '--az', '10', '--port', nowhere], /^movane: unknown option --az for rotator status$/m],
    [['models', 'a', 'b'], /^movane: unexpected argument "b" for rotator models$/m],
    [['set', '--port', nowhere], /^movane: rotator set needs --az$/m],
    [['set', '--az', 'north', '--port', nowhere], /^movane: --az must be a number of degrees, not "north"$/m],
    [['set', '--az', '500'], /^movane: --az must be between -180 and 450 degrees for a Hamlib Dummy, not 500$/m],
    [['set', '--az', '10', '--el', '91'], /^movane: --el must be between 0 and 90 degrees for a Hamlib Dummy, not 91$/m],
    [['status', '--model', '99999'], /^movane: no rotator model 99999 \(movane rotator models lists them\)$/m],
    [['status', '--model', 'Nothing Such'], /^movane: --model must be a rotator model's number or name, not "Nothing Such"/m],
    [['monitor', '--poll', '0', '--port', nowhere], /^movane: --poll must be a number of milliseconds, not "0"$/m],
    // The rotator's own settings, written before anything opens.
    [['status', '--port', nowhere, '--set', 'timeout=500,bogus=1'], /^movane: --set bogus=1: Unknown configuration parameter: bogus$/m],
    [['status', '--set', 'max_az=many'], /^movane: --set max_az=many: Invalid value for max_az: expected a number$/m],
    [['status', '--network', 'rigctld', '--port', nowhere], /^movane: --network must be rotctld or direct, not "rigctld"$/m],
  ];
  for (const [args, message] of cases) {
    const r = await cli(...args);
    assert.strictEqual(r.status, 2, `${args.join(' ')}: ${r.stderr}`);
    assert.match(r.stderr, message, args.join(' '));
  }
  const refused = await cli('status', '--port', nowhere);
  assert.strictEqual(refused.status, 1);
  assert.match(refused.stderr, new RegExp(`^movane: cannot open rotctld at ${nowhere}: IO error \\(nothing answers at ${nowhere}; check that rotctld runs there\\)$`, 'm'));
});

test('on a GS-232 line: a set the rotator cannot finish (its end stop short of the target) ends, exit 1', async (t) => {
  const emu = await gs232.start({ azimuth: 355, azimuthMax: 360 });
  t.after(() => emu.stop());
  const r = await cli('set', '--model', 'GS-232A', '--port', emu.path, '--set', 'serial_speed=9600,timeout=300', '--az', '365', '--el', '0');
  assert.strictEqual(r.status, 1, r.stderr);
  assert.match(r.stderr, /^movane: the rotator stopped short of 365°, 0° and stays there$/m);
  assert.match(r.stdout, /^azimuth {4}360°$/m);
  assert.ok(emu.received.includes('W365 000'), emu.received.join(' '));
});

test('on a GS-232 line: set waits out the last degree, not stopping the rotator within its resolution of the target', async (t) => {
  // Slow, and reporting whole degrees: it reads 9 while still on its way to 10.
  const emu = await gs232.start({ azimuth: 8, speed: 1 });
  t.after(() => emu.stop());
  const r = await cli('set', '--model', 'GS-232A', '--port', emu.path, '--set', 'serial_speed=9600,timeout=300', '--az', '10', '--el', '0');
  assert.strictEqual(r.status, 0, r.stderr);
  assert.match(r.stdout, /^azimuth {4}10°$/m);
  assert.deepStrictEqual(emu.position(), { azimuth: 10, elevation: 0 });
});

test('--network direct: a GS-232 controller whose line is on the network, reached by its own backend', async (t) => {
  const emu = await gs232.start({ azimuth: 120, elevation: 30 });
  t.after(() => emu.stop());
  const address = await serveLine(t, emu.path);
  const r = await cli('status', '--model', '601', '--port', address, '--network', 'direct', '--json');
  assert.strictEqual(r.status, 0, r.stderr);
  const report = JSON.parse(r.stdout);
  assert.deepStrictEqual([report.connection.currentModel, report.azimuth, report.elevation], [601, 120, 30]);
  assert.ok(emu.received.includes('C2'), emu.received.join(' '));
});
