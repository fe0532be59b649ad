'use strict';
// A process that dies of a fatal signal runs no JavaScript and can make no
// Hamlib call: a keyed radio's handle has its unkey ready as bytes for its
// port, which a handler on an alternate stack writes before the signal goes
// on. The crash stays a crash: the same signal ends the child. On the
// TS-2000 emulator the handler's ";RX;" shows as an empty command before the
// RX; the exit's own unkey is a bare RX.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const path = require('path');
const emulator = require('./helpers/kenwood-emulator');
const { startRigctld } = require('./helpers/rigctld');
const { spawnWithFaults } = require('./helpers/fault');

const ROOT = JSON.stringify(path.join(__dirname, '..'));

// (module (memory 1) (func (export "f") (result i32) (i32.load (i32.const 131072))))
const OUT_OF_BOUNDS = '0061736d010000000105016000017f030201000503010001070501016600000a0b010900418080082802000b';

// The child opens the radio, runs `before` (keying it), says so, then ends
// as `end` makes it.
const program = (port, model, before, end) => `
  const { Movane } = require(${ROOT});
  (async () => {
    const rig = new Movane(${model}, ${JSON.stringify(port)});
    await rig.open();
    ${before}
    process.stdout.write('ready\\n');
    setInterval(() => rig, 1000);
    setTimeout(() => { ${end} }, 50);
  })();`;

const KEY = 'await rig.setPtt(true);';
const SEGV = "process.kill(process.pid, 'SIGSEGV');";

const CASES = [
  { name: 'SIGSEGV sent to the process', before: KEY, end: SEGV, signal: 'SIGSEGV', heard: 'crash' },
  { name: 'a segmentation fault in a Hamlib call on the radio\'s thread', before: KEY, end: 'rig.getFrequency();',
    faults: { rig_get_freq: { crash: 1 } }, signal: 'SIGSEGV', heard: 'crash' },
  // Only an alternate stack leaves the handler room to run.
  { name: 'the radio\'s thread overflowing its stack', before: KEY, end: 'rig.getFrequency();',
    faults: { rig_get_freq: { crash: 2 } }, signal: 'SIGSEGV', heard: 'crash' },
  { name: 'V8 out of heap (it aborts)', before: KEY, end: 'const a = []; for (;;) a.push(new Array(1e5).fill(1));',
    node: ['--max-old-space-size=32'], signal: 'SIGABRT', heard: 'crash' },
  // A SIGSEGV that Node's own handler turns into an exception: not a crash.
  { name: 'a WebAssembly bounds trap, caught', before: KEY,
    end: `try { new WebAssembly.Instance(new WebAssembly.Module(Buffer.from('${OUT_OF_BOUNDS}', 'hex'))).exports.f(); }
      catch (e) { console.log('caught', e.message); }
      setTimeout(() => process.exit(5), 300);`,
    code: 5, stdout: /caught memory access out of bounds/, heard: 'exit' },
  // Still keyed after a close whose unkey failed: opened again, it is ready again.
  { name: 'keyed, closed with its unkey failing, opened again', before: `${KEY} await rig.close().catch(() => {}); await rig.open();`,
    end: SEGV, faults: { rig_set_ptt: { status: -5, after: 1, times: 1 } }, signal: 'SIGSEGV', heard: 'crash' },
  { name: 'never keyed', before: '', end: SEGV, signal: 'SIGSEGV', heard: 'nothing' },
  { name: 'keyed and unkeyed', before: `${KEY} await rig.setPtt(false);`, end: SEGV, signal: 'SIGSEGV', heard: 'nothing' },
];

// What the radio heard after the program said it was ready: the handler's
// unkey, the exit's, or no unkey.
function heard(received, readyAt) {
  const after = received.slice(readyAt);
  const rx = after.indexOf('RX');
  if (rx < 0) return 'nothing';
  return after[rx - 1] === '' ? 'crash' : 'exit';
}

test('a keyed radio is unkeyed when the process dies of a fatal signal, and the signal ends it as before', async (t) => {
  for (const c of CASES) {
    await t.test(c.name, async (t) => {
      const emu = await emulator.start();
      t.after(() => emu.stop());
      const { child, ended } = spawnWithFaults(c.faults || {}, [...(c.node || []), '-e', program(emu.path, 2014, c.before, c.end)], { crashes: true });
      let readyAt = -1;
      child.stdout.on('data', (d) => { if (readyAt < 0 && String(d).includes('ready')) readyAt = emu.received.length; });
      const r = await ended;
      // The emulator reads the line behind socat: let its last bytes arrive.
      await new Promise((res) => setTimeout(res, 200));
      assert.deepStrictEqual({ code: r.code, signal: r.signal }, { code: c.code ?? null, signal: c.signal ?? null }, r.stderr.slice(0, 2000));
      assert.ok(readyAt >= 0, r.stdout);
      assert.strictEqual(heard(emu.received, readyAt), c.heard, emu.received.join(' '));
      if (c.stdout) assert.match(r.stdout, c.stdout);
    });
  }
});

test('over rigctld the handler sends the daemon PTT off', async (t) => {
  const daemon = await startRigctld();
  t.after(() => daemon.stop());
  // rigctl of later Hamlib prints the daemon's banner first: the value is the last line.
  const daemonPtt = () => execFileSync('rigctl', ['-m', '2', '-r', daemon.address, 't'], { encoding: 'utf8' }).trim().split('\n').pop();
  let keyed = null;
  const { child, ended } = spawnWithFaults({}, ['-e', program(daemon.address, 2, KEY, 'process.stdin;')], { crashes: true });
  child.stdout.once('data', () => {
    keyed = daemonPtt();
    process.kill(child.pid, 'SIGSEGV');
  });
  const r = await ended;
  assert.strictEqual(r.signal, 'SIGSEGV', r.stderr);
  assert.strictEqual(keyed, '1');
  assert.strictEqual(daemonPtt(), '0');
});
