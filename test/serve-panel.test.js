'use strict';
// The panel as one of movane serve's protocols, in Debian's chromium: its
// page shows the station (each client's protocol, address, last request and
// PTT hold), and its operator comes first: their PTT release unkeys the
// radio whoever else holds it.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const emulator = require('./helpers/kenwood-emulator');
const { freePort } = require('./helpers/rigctld');
const { lineClient } = require('./helpers/line-client');
const { until } = require('./helpers/until');
const { TS2000 } = require('./helpers/radio');
const { launchBrowser, post, openStream } = require('./helpers/panel');

const { Radio } = require(path.join(__dirname, '..'));
const { serve } = require(path.join(__dirname, '..', 'lib', 'serve'));

test('the page lists the station\'s clients, and the operator\'s PTT release unkeys whoever holds it', async (t) => {
  const emu = await emulator.start();
  const radio = new Radio(TS2000, emu.path);
  await radio.open();
  const ports = { rigctld: await freePort(), panel: await freePort() };
  const server = await serve(radio, { rigctld: { port: ports.rigctld }, flrig: false, panel: { port: ports.panel } });
  const browser = await launchBrowser();
  t.after(async () => {
    await browser.close();
    await server.close();
    await radio.close();
    await radio.destroy();
    await emu.stop();
  });
  const url = server.addresses.panel;
  const page = await browser.newPage();
  await page.goto(url);
  const station = () => page.$eval('#station-clients', (e) => [...e.children].map((li) => li.textContent));

  const client = await lineClient(ports.rigctld);
  await client.ask('f\n');
  await until('the client on the page', async () => (await station()).some((line) => /^rigctld 127\.0\.0\.1:\d+: get_freq$/.test(line)), 10000);
  await client.ask('T 1\n');
  await until('its PTT hold on the page', async () => (await station()).some((line) => /set_ptt 1 holds PTT$/.test(line)), 10000);
  assert.strictEqual(emu.state.TX, '1');

  // The operator keys and lets go: the radio is unkeyed, the client's hold is gone.
  const { hello, req } = await openStream(new URL('events', url));
  assert.ok(hello.station.some((c) => c.protocol === 'panel'));
  assert.strictEqual((await post(new URL('api/ptt', url), { ptt: true, client: hello.client })).status, 200);
  const released = emu.received.length;
  assert.strictEqual((await post(new URL('api/ptt', url), { ptt: false, client: hello.client })).status, 200);
  await until('RX', () => emu.received.slice(released).includes('RX'), 5000);
  assert.strictEqual(emu.state.TX, '0');
  assert.deepStrictEqual(server.station().filter((c) => c.ptt), []);
  req.destroy();
  client.socket.destroy();
});
