'use strict';
// movane serve speaks flrig's XML-RPC: Hamlib's flrig client (rigctl -m 4)
// of the Hamlib on PATH sets and reads frequency, mode and passband, VFO,
// split and PTT through it, and what one protocol sets the other reads.
const test = require('node:test');
const assert = require('node:assert');
const http = require('http');
const path = require('path');
const { freePort } = require('./helpers/rigctld');
const { rigctl, answersTo } = require('./helpers/serve');

const { Radio } = require(path.join(__dirname, '..'));
const { RELEASE } = require(path.join(__dirname, '..', 'lib', 'serve', 'rigctld', 'text'));
const { serve } = require(path.join(__dirname, '..', 'lib', 'serve'));

// The served dummy rig, with CAT PTT, in this process.
async function served(t) {
  const radio = new Radio(1);
  await radio.setPttType('RIG');
  await radio.open();
  const ports = { rigctld: await freePort(), flrig: await freePort() };
  const server = await serve(radio, { rigctld: { port: ports.rigctld }, flrig: { port: ports.flrig } });
  t.after(async () => {
    await server.close();
    await radio.close();
    await radio.destroy();
  });
  return { radio, server, flrig: ['-m', '4', '-r', `127.0.0.1:${ports.flrig}`], rigctld: ['-m', '2', '-r', `127.0.0.1:${ports.rigctld}`] };
}

// [command, the values rigctl prints for it (numbers compared as numbers)].
const CASES = [
  ['F 14074000', []], ['f', [14074000]],
  ['M USB 2400', []], ['m', ['USB', 2400]],
  ['M CW 500', []], ['m', ['CW', 500]],
  ['V VFOB', []], ['v', ['VFOB']], ['F 10136000', []], ['f', [10136000]],
  ['V VFOA', []], ['v', ['VFOA']], ['f', [14074000]],
  ['S 1 VFOB', []], ['s', [1, 'VFOB']], ['S 0 VFOA', []], ['s', [0, 'VFOA']],
  ['T 1', []], ['t', [1]], ['T 0', []], ['t', [0]],
  ['L RFPOWER 0.5', []], ['l RFPOWER', [0.5]], ['L MICGAIN 0.3', []], ['l MICGAIN', [0.3]],
  // Hamlib 4.6 and later read the SWR itself, not flrig's meter (the dummy's is 0).
  ...(RELEASE >= 406 ? [['l SWR', [0]]] : []),
];

const same = (printed, expected) => (typeof expected === 'number' ? Number(printed) === expected : printed === expected);

test('rigctl -m 4 sets and reads frequency, mode, passband, VFO, split and PTT through movane serve', async (t) => {
  const s = await served(t);
  const commands = CASES.map(([command]) => command);
  const printed = answersTo(commands, await rigctl(s.flrig, commands.join('\n')));
  for (const [i, [command, values]] of CASES.entries()) {
    const got = printed[i];
    assert.ok(got.length === values.length && values.every((v, k) => same(got[k], v)),
      `${command}: ${JSON.stringify(got)}, not ${JSON.stringify(values)}`);
  }
  // The transmitter was unkeyed by T 0 (the radio's own reading).
  assert.strictEqual(await s.radio.getPtt(), false);
});

test('a set through flrig is read through rigctld, and the reverse', async (t) => {
  const s = await served(t);
  const read = async (client) => answersTo(['f', 'm'], await rigctl(client, 'f\nm'));
  await rigctl(s.flrig, 'F 7074000\nM LSB 2400');
  assert.deepStrictEqual(await read(s.rigctld), [['7074000'], ['LSB', '2400']]);
  await rigctl(s.rigctld, 'F 3573000\nM CW 500');
  assert.deepStrictEqual(await read(s.flrig), [['3573000'], ['CW', '500']]);
});

// One XML-RPC call on a connection of its own; resolves the response body.
function call(port, body) {
  return new Promise((resolve, reject) => {
    const req = http.request({ port, host: '127.0.0.1', method: 'POST', path: '/RPC2', headers: { 'Content-Type': 'text/xml' } }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(body);
  });
}
const methodCall = (name, params = '') => `<?xml version="1.0"?>\r\n<?clientid="hamlib(1)"?>\r\n<methodCall><methodName>${name}</methodName>\r\n${params}</methodCall>\r\n`;

test('flrig answers in flrig\'s forms, refuses raw CAT text and says "unknown" for what it lacks', async (t) => {
  const s = await served(t);
  const port = Number(s.flrig[3].split(':')[1]);
  const cases = [
    // [method, params, what the answer holds]
    ['main.get_version', '', '<value>1.4.7</value>'],
    ['rig.get_vfoA', '', '<value>145000000</value>'],
    ['rig.get_ptt', '', '<value><i4>0</i4></value>'],
    ['rig.get_bwA', '', '<value><array><data><value>15000</value><value></value></data></array></value>'],
    ['rig.set_vfoA', '<params><param><value><double>14074000</double></value></param></params>', '<value></value>'],
    ['rig.set_vfoA', '<params><param><value>14074000</value></param></params>', 'type error'],
    ['rig.cat_string', '<params><param><value>TX;</value></param></params>', 'refused'],
    ['rig.get_SWR', '', '<value>0</value>'],
    ['rig.shutdown', '', 'refused'],
    ['rig.no_such_method', '', 'rig.no_such_method: unknown method name'],
  ];
  for (const [method, params, holds] of cases) {
    const { status, text } = await call(port, methodCall(method, params));
    assert.strictEqual(status, 200, method);
    assert.ok(text.includes(holds), `${method}: ${text}`);
    assert.ok(text.endsWith('</methodResponse>\r\n'), `${method} ends its answer with a line`);
  }
  assert.strictEqual(await s.radio.getFrequency(), 14074000);
  assert.strictEqual(await s.radio.getPtt(), false);
});
