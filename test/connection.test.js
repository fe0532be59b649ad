'use strict';
// The class, its construction and getConnectionInfo.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { runWithFaults } = require('./helpers/fault');

const movane = require(path.join(__dirname, '..'));
const { Movane } = movane;

test('the module exports the classes Movane, Radio and Rotator, listPorts and serve, with instance and static methods where they belong', () => {
  assert.deepStrictEqual(Object.keys(movane), ['Movane', 'Radio', 'Rotator', 'listPorts', 'serve']);
  assert.strictEqual(typeof Movane, 'function');
  assert.deepStrictEqual(Object.keys(Movane.prototype), [], 'methods are not enumerable');
  const desc = Object.getOwnPropertyDescriptor(Movane.prototype, 'open');
  assert.strictEqual(desc.writable, false);
  assert.strictEqual(desc.enumerable, false);
  for (const name of ['getSupportedRigs', 'getHamlibVersion', 'setDebugLevel', 'getDebugLevel']) {
    assert.strictEqual(typeof Movane[name], 'function', name);
    assert.strictEqual(new Movane(1)[name], undefined, `${name} is not on objects`);
  }
  for (const name of ['open', 'close', 'destroy', 'getConnectionInfo']) {
    assert.strictEqual(typeof Movane.prototype[name], 'function', name);
    assert.strictEqual(Movane[name], undefined, `${name} is not static`);
  }
  assert.throws(() => Movane(1), { name: 'TypeError', message: "Class constructors cannot be invoked without 'new'" });
});

test('construction refuses missing and mistyped models', () => {
  const cases = [
    [[], 'Wrong number of arguments'],
    [['1035'], 'Invalid Rig number'],
    [[null], 'Invalid Rig number'],
    [[{ valueOf: () => 1 }], 'Invalid Rig number'],
    [[1n], 'Invalid Rig number'],
  ];
  for (const [args, message] of cases) {
    assert.throws(() => new Movane(...args), { name: 'TypeError', message }, JSON.stringify(String(args)));
  }
});

test('connection info for serial and network ports', () => {
  const info = (...args) => new Movane(...args).getConnectionInfo();
  const serial = (portPath, model = 1) => ({ connectionType: 'serial', portPath, isOpen: false, originalModel: model, currentModel: model });
  const network = (portPath, model) => ({ connectionType: 'network', portPath, isOpen: false, originalModel: model, currentModel: 2 });
  const long = 'x'.repeat(600);
  const cases = [
    [[1], serial('/dev/ttyUSB0')],
    [[1, '/dev/ttyS1'], serial('/dev/ttyS1')],
    [[1, 'COM3:'], serial('COM3:')],
    [[1, ''], serial('')],
    [[1, 42], serial('/dev/ttyUSB0')],
    [[1, undefined], serial('/dev/ttyUSB0')],
    [[1, null], serial('/dev/ttyUSB0')],
    [[1, long], serial(long.slice(0, 511))],
    [[1, '/dev/tty\u0000USB1'], serial('/dev/tty')],
    [[1.9], serial('/dev/ttyUSB0', 1)],
    [[1035, 'localhost:4532'], network('localhost:4532', 1035)],
    [[1035, '192.168.1.5:4532'], network('192.168.1.5:4532', 1035)],
    // A model Hamlib does not know is fine with an address: model 2 is used.
    [[999999, 'localhost:4532'], network('localhost:4532', 999999)],
    [[-1, 'h:1'], network('h:1', 4294967295)],
  ];
  for (const [args, expected] of cases) {
    const got = info(...args);
    assert.deepStrictEqual(got, expected, String(args).slice(0, 40));
    assert.deepStrictEqual(Object.keys(got), ['connectionType', 'portPath', 'isOpen', 'originalModel', 'currentModel']);
  }
});

test('network addresses Hamlib cannot parse safely throw at construction, and nothing reaches Hamlib', async () => {
  const NO_HOST = 'Network address needs a host before its port';
  const BAD_PORT = 'Network address port must be a number from 1 to 65535';
  const BAD_HOST = 'Network address host must be a host name of at most 253 characters, an IPv4 address or an IPv6 address';
  const BAD_ZONE = 'Network address zone must be an interface name of at most 15 characters';
  const cases = [
    // Hamlib prints "Unhandled host" on the standard output for this one.
    [':', NO_HOST], [':4532', NO_HOST],
    ['localhost:0', BAD_PORT], ['localhost:65536', BAD_PORT], ['localhost:123456', BAD_PORT],
    ['localhost:-1', BAD_PORT], ['localhost:45x', BAD_PORT], ['localhost:4532:', BAD_HOST], ['a:b:', BAD_HOST],
    ['[::1]', BAD_PORT], ['[::1]4532', BAD_PORT], ['[::1]:', BAD_PORT],
    // Long zones and hosts overflowed Hamlib's fixed buffers.
    [`0:0:0:0:0:0:0:1%${'l'.repeat(250)}:4532`, BAD_ZONE], [`[::1%${'l'.repeat(16)}]:4532`, BAD_ZONE],
    ['[::1%]:4532', BAD_ZONE], ['[::1%a;b]:4532', BAD_ZONE],
    [`${'h'.repeat(254)}:4532`, BAD_HOST], [`${'a'.repeat(64)}.x:1`, BAD_HOST], [`::1${'1'.repeat(300)}:1`, BAD_HOST],
    ['999.1.1.1:4532', BAD_HOST], ['1.2.3:4532', BAD_HOST], ['a b:1', BAD_HOST], ['host;TX1:4532', BAD_HOST],
    ['a..b:1', BAD_HOST], ['.a:1', BAD_HOST], ['[zz::1]:1', BAD_HOST], ['[::1:1', BAD_HOST], ['1::2::3:4532', BAD_HOST],
  ];
  // In a child: were a check missing, Hamlib's open would smash its stack.
  const run = await runWithFaults({}, `
    const out = [];
    for (const address of ${JSON.stringify(cases.map(([a]) => a))}) {
      try { const r = new Movane(1, address); out.push(['opened', await r.open().catch((e) => e.message)]); }
      catch (e) { out.push([e.name, e.message]); }
    }
    return out;
  `);
  assert.strictEqual(run.signal, null, run.stderr);
  assert.strictEqual(run.stdout, '', 'nothing on the standard output');
  run.result.forEach((got, i) => assert.deepStrictEqual(got, ['TypeError', cases[i][1]], cases[i][0].slice(0, 40)));
  assert.deepStrictEqual(run.calls.filter((c) => c.fn === 'rig_open'), []);

  const name253 = ['a'.repeat(63), 'b'.repeat(63), 'c'.repeat(63), 'd'.repeat(61)].join('.');
  for (const address of ['localhost:4532', 'h:1', '127.0.0.1:65535', 'my_rig-2.local:04532', `${name253}:4532`,
    '[::1]:4532', '[fe80::1%eth0]:4532', '::1:4532', 'fe80::1%lo:4532', '[::ffff:127.0.0.1]:1']) {
    assert.strictEqual(new Movane(1, address).getConnectionInfo().connectionType, 'network', address.slice(0, 40));
  }
});

test('a port longer than 511 bytes is cut at the byte, even inside a character', () => {
  const port = 'a'.repeat(510) + '\u00e9\u00e9';   // é is two bytes: the cut falls inside the first
  const got = new Movane(1, port).getConnectionInfo().portPath;
  assert.strictEqual(Buffer.byteLength(got), 510 + 3, 'the half character comes back as U+FFFD');
  assert.ok(got.startsWith('a'.repeat(510)));
});

test('unknown models throw and the process goes on, whatever backends are loaded', async () => {
  const { result, code, stdout } = await runWithFaults({}, `
    const message = (m) => 'Unable to initialize rig (model: ' + m + '). Please check if the model number is valid.';
    const out = [];
    const attempt = (model) => { try { new Movane(model); out.push([model, 'constructed']); } catch (e) { out.push([model, e.name, e.message === message(model >>> 0)]); } };
    attempt(1); attempt(3);              // family 0 loaded, model 3 not registered
    attempt(2014); attempt(2099);        // the same for the Kenwood family
    Movane.getSupportedRigs(); attempt(3);
    attempt(999999); attempt(-1); attempt(NaN); attempt(2 ** 64);
    return out;
  `);
  assert.strictEqual(code, 0);
  assert.doesNotMatch(stdout, /Hash collision/);
  assert.deepStrictEqual(result, [
    [1, 'constructed'], [3, 'TypeError', true],
    [2014, 'constructed'], [2099, 'TypeError', true],
    [3, 'TypeError', true],
    [999999, 'TypeError', true], [-1, 'TypeError', true], [NaN, 'TypeError', true], [2 ** 64, 'TypeError', true],
  ].map(([m, ...rest]) => [m === m ? m : null, ...rest]));
});
