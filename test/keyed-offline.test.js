'use strict';
// A transmitter keyed when its line is lost stays keyed for the radio, and
// the object remembers it: when the program closes or destroys the object,
// or ends, the port is opened once more to send PTT off. Each case keys the
// radio in a child, takes the line away (the TS-2000 emulator unplugged,
// or rigctld's connection dropped by the proxy in front of it) until the
// child has seen it gone, brings it back, and lets the child end its way.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const path = require('path');
const emulator = require('./helpers/kenwood-emulator');
const { startFakeRigctld } = require('./helpers/fake-rigctld');
const { spawnWithFaults } = require('./helpers/fault');

const ROOT = JSON.stringify(path.join(__dirname, '..'));
const KILL_SELF = "process.kill(process.pid, 'SIGKILL');";
const SETTLE = "const settle = (p) => p.then((v) => 'resolved ' + v, (e) => 'rejected ' + e.code + ' ' + e.message);";

// How the child ends once told the line is back (or not). Those that report
// print it; SIGKILL leaves only what the path under test sent.
const ENDINGS = {
  close: { code: `console.log('close', await settle(rig.close())); ${KILL_SELF}`, exit: { signal: 'SIGKILL' } },
  destroy: { code: `console.log('destroy', await settle(rig.destroy())); ${KILL_SELF}`, exit: { signal: 'SIGKILL' } },
  'process.exit': { code: 'process.exit(3);', exit: { code: 3 } },
};

// A plain Movane sees the loss in a call of its own; a Radio goes offline.
const MOVANE = (port, end) => `
  const { Movane } = require(${ROOT});
  ${SETTLE}
  (async () => {
    const rig = new Movane(${port.model}, ${JSON.stringify(port.path)});
    ${port.config || ''}
    await rig.open();
    await rig.setPtt(true);
    process.stdout.write('keyed\\n');
    process.stdin.once('data', async () => {
      process.stdout.write('lost ' + await settle(rig.getFrequency()) + '\\n');
      process.stdin.once('data', async () => { ${end} });
    });
  })();`;

const RADIO = (port, end, options = '{ reconnect: false }') => `
  const { Radio } = require(${ROOT});
  ${SETTLE}
  (async () => {
    const rig = new Radio(${port.model}, ${JSON.stringify(port.path)}, ${options});
    ${port.config || ''}
    await rig.open();
    await rig.setPtt(true);
    process.stdout.write('keyed\\n');
    rig.once('offline', (e) => {
      process.stdout.write('lost ' + e.message + '\\n');
      process.stdin.once('data', async () => { ${end} });
    });
    process.stdin.once('data', () => {
      const poll = setInterval(() => rig.getFrequency().catch(() => {}), 100);
      rig.once('offline', () => clearInterval(poll));
    });
  })();`;

// The lines a child runs on: the emulator behind socat, or rigctld behind a
// proxy that drops every connection while the line is "lost". Each gives
// the port, takes the line away and back, and tells whether the radio was
// left keyed.
const LINES = {
  'TS-2000': async (t) => {
    const emu = await emulator.start();
    t.after(() => emu.stop());
    return {
      port: { model: 2014, path: emu.path, config: "await rig.setSerialConfig('retry', '1');" },
      lose: () => emu.unplug(),
      restore: () => emu.plug(),
      keyedAtEnd: async () => {
        // The emulator reads the line behind socat: let its last bytes arrive.
        await new Promise((r) => setTimeout(r, 200));
        const lastTx = emu.received.lastIndexOf('TX');
        assert.ok(lastTx >= 0, `never keyed: ${emu.received.join(' ')}`);
        return emu.received.indexOf('RX', lastTx) < 0 ? emu.received.slice(lastTx).join(' ') : false;
      },
    };
  },
  rigctld: async (t) => {
    const fake = await startFakeRigctld();
    t.after(() => fake.stop());
    const ptt = () => execFileSync('rigctl', ['-m', '2', '-r', fake.daemon.address, 't'], { encoding: 'utf8' }).trim().split('\n').pop();
    return {
      port: { model: 2, path: fake.address },
      lose: () => { fake.answer = () => 'close'; },
      restore: () => { fake.answer = null; },
      keyedAtEnd: async () => (ptt() === '1' ? 'the daemon reports PTT on' : false),
    };
  },
};

// Runs the program: 'keyed' takes the line away, 'lost' brings it back
// (unless stayLost) and tells the child to end.
async function run(t, line, program, { stayLost = false } = {}) {
  const l = await LINES[line](t);
  const { child, ended } = spawnWithFaults({}, ['-e', program(l.port)], { timeout: 60000, stdin: true });
  child.stdin.on('error', () => {});
  let out = '';
  child.stdout.on('data', async (d) => {
    out += d;
    if (String(d).includes('keyed')) {
      await l.lose();
      child.stdin.write('lost?\n');
    }
    if (String(d).includes('lost ')) {
      if (!stayLost) await l.restore();
      child.stdin.write('end\n');
    }
  });
  const r = await ended;
  return { ...r, stdout: out, keyed: await l.keyedAtEnd() };
}

test('a keyed object whose line was lost unkeys through its port opened again', async (t) => {
  const cases = [];
  for (const line of Object.keys(LINES)) {
    for (const [ending, { code, exit }] of Object.entries(ENDINGS)) {
      cases.push({ name: `${line}: Movane, ${ending}`, line, program: (p) => MOVANE(p, code), exit, ending });
      cases.push({ name: `${line}: Radio, ${ending}`, line, program: (p) => RADIO(p, code), exit, ending });
    }
    // Offline with reconnection due long after the program ends.
    cases.push({ name: `${line}: Radio reconnecting, the event loop draining`, line,
      program: (p) => RADIO(p, 'process.exitCode = 3; process.stdin.destroy();', '{ reconnect: { first: 600000 } }'), exit: { code: 3 } });
  }
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      const r = await run(t, c.line, c.program);
      assert.deepStrictEqual({ code: r.code, signal: r.signal }, { code: null, signal: null, ...c.exit }, `${r.stdout}\n${r.stderr}`);
      assert.match(r.stdout, /lost /, r.stdout);
      assert.strictEqual(r.keyed, false, `left keyed: ${r.keyed}\n${r.stdout}\n${r.stderr}`);
      if (ENDINGS[c.ending] && c.ending !== 'process.exit') assert.match(r.stdout, new RegExp(`${c.ending} resolved 0`));
      assert.doesNotMatch(r.stderr, /PTT not released|Failed to release PTT/);
    });
  }
});

test('a line that stays lost: close and destroy reject, the exit writes to standard error, each after one try', async (t) => {
  const FAILED = 'Failed to release PTT: the port could not be opened again: IO error';
  const cases = [
    { name: 'Movane, close', program: (p) => MOVANE(p, ENDINGS.close.code), stdout: `close rejected RIG_EIO ${FAILED}` },
    { name: 'Radio, destroy', program: (p) => RADIO(p, ENDINGS.destroy.code), stdout: `destroy rejected RIG_EIO ${FAILED}` },
    { name: 'Radio, process.exit', program: (p) => RADIO(p, 'process.exit(3);'), stderr: `movane: ${FAILED}` },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      const started = Date.now();
      const r = await run(t, 'TS-2000', c.program, { stayLost: true });
      assert.ok(r.keyed, 'the radio heard nothing');
      if (c.stdout) assert.ok(r.stdout.includes(c.stdout), `${r.stdout}\n${r.stderr}`);
      if (c.stderr) assert.ok(r.stderr.includes(c.stderr), r.stderr);
      // A device that is gone is not waited for.
      assert.ok(Date.now() - started < 20000, `${Date.now() - started} ms`);
    });
  }
});
