'use strict';
// movane panel in Debian's chromium, headless: on the dummy rig served from
// this process, and on the TS-2000 emulator through the command line on a
// non-loopback address (so with its token). The other panel-*.test.js files
// take PTT, tuning, layout, the radio's comings and goings, and load.
const test = require('node:test');
const assert = require('node:assert');
const { Radio } = require('..');
const { startPanel } = require('../lib/panel/server.js');
const emulator = require('./helpers/kenwood-emulator');
const { until } = require('./helpers/until');
const { launchBrowser, request, openStream, nonLoopback, runPanel } = require('./helpers/panel');

const POLL = 250;
// Long enough that a loaded machine's page renews in time (it renews every third of it).
const HOLD = 1200;

let browser;
test.before(async () => { browser = await launchBrowser(); });
test.after(() => browser.close());

const shownFrequency = (page) => page.$eval('#frequency', (e) => e.textContent);

test('the page shows the dummy rig, tunes it by typing, by the wheel and by mode, and keeps PTT only while it hears the page', async (t) => {
  const radio = new Radio(1, { poll: POLL });
  await radio.setPttType('RIG');
  await radio.open();
  const panel = await startPanel(radio, { port: 0, title: 'Hamlib Dummy (model 1)', holdMs: HOLD });
  const page = await browser.newPage({ viewport: { width: 800, height: 420 } });
  t.after(async () => {
    await page.close();
    await panel.close();
    await radio.close();
    await radio.destroy();
  });
  assert.strictEqual(panel.token, null, 'loopback needs no token');
  assert.match(panel.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);

  await page.goto(panel.url);
  await page.waitForFunction(() => document.getElementById('frequency').textContent === '145.000000');
  assert.strictEqual(await page.textContent('#radio'), 'radio: online');

  await page.fill('#tune-input', '14.074');
  await page.press('#tune-input', 'Enter');
  await until('typed frequency', async () => await radio.getFrequency() === 14074000);
  await page.selectOption('#mode', 'USB');
  await until('mode', async () => (await radio.getMode()).mode === 'USB');
  await page.waitForFunction(() => document.getElementById('frequency').textContent === '14.074000');

  // One notch up on the kHz digit, two down on the 100 Hz digit.
  await page.hover('#frequency [data-place="3"]');
  await page.mouse.wheel(0, -100);
  await until('wheel on kHz', async () => await radio.getFrequency() === 14075000);
  await page.hover('#frequency [data-place="2"]');
  await page.mouse.wheel(0, 100);
  await page.mouse.wheel(0, 100);
  await until('wheel on 100 Hz', async () => await radio.getFrequency() === 14074800);

  await page.check('#split');
  await until('split on, transmitting on the other VFO', async () => {
    const split = await radio.getSplit();
    return split.enabled && split.txVfo === 'VFO-B';
  });
  await page.waitForFunction(() => / on VFO B( |$)/.test(document.getElementById('tx').textContent)
    && document.getElementById('split').checked);

  // Held for two holds: the page's renewals keep it keyed.
  await page.hover('#ptt');
  await page.mouse.down();
  await until('keyed', () => radio.getPtt());
  await new Promise((resolve) => setTimeout(resolve, 2 * HOLD));
  assert.strictEqual(await radio.getPtt(), true, 'still keyed while held');
  await page.mouse.up();
  await until('unkeyed', async () => !await radio.getPtt());

  // A page that keys and then says nothing more (its network gone) is unkeyed.
  const stream = await openStream(`${panel.url}events`);
  t.after(() => stream.req.destroy());
  const keyed = await request(`${panel.url}api/ptt`, { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ ptt: true, client: stream.client }) });
  assert.strictEqual(keyed.status, 200);
  assert.strictEqual(await radio.getPtt(), true);
  await until('unkeyed after the hold lapsed', async () => !await radio.getPtt(), HOLD + 5000);
  const late = await request(`${panel.url}api/ptt`, { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ ptt: true, client: stream.client, renew: true }) });
  assert.deepStrictEqual([late.status, late.json], [409, { error: 'PTT was released' }], 'a late renewal does not key again');
  assert.strictEqual(await radio.getPtt(), false);

  // A page of another name resolving to this address gets nothing.
  const port = new URL(panel.url).port;
  const foreign = await request(`${panel.url}events`, { headers: { Host: `radio.example.com:${port}` } });
  assert.strictEqual(foreign.status, 403);
});

test('off loopback with its token: the page follows and tunes the emulator, PTT is on only while held', async (t) => {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const { listen, connect } = nonLoopback();
  const cli = await runPanel(t, ['--model', '2014', '--port', emu.path, '--listen', `${listen}:0`, '--poll', String(POLL)]);
  const url = new URL(cli.urls[0]);
  url.hostname = connect;
  const token = url.searchParams.get('token');
  assert.match(token, /^[\w-]{32}$/, 'a random token in the address');
  const base = `${url.origin}/`;
  const json = { 'Content-Type': 'application/json' };

  // Without the token (or with a wrong one) nothing is served, and no
  // command reaches the radio; bad requests get 400 with the module's message.
  const auth = { ...json, Authorization: `Bearer ${token}` };
  const sets = () => emu.received.filter((c) => /^(TX|RX)/.test(c) || /^(FA|FB|MD|FR|FT)./.test(c)).length;
  const setsBefore = sets();
  for (const [where, options] of [
    ['', {}], ['panel.js', {}], ['events', {}], [`events?token=${token.slice(1)}`, {}],
    ['api/ptt', { method: 'POST', headers: json, body: '{"ptt":true}' }],
    ['api/frequency', { method: 'POST', headers: { ...json, Authorization: `Bearer ${token}x` }, body: '{"frequency":7000000}' }],
  ]) {
    const r = await request(base + where, options);
    assert.deepStrictEqual([r.status, r.json], [401, { error: 'Token missing or wrong' }], where);
  }
  for (const [command, body, message] of [
    ['frequency', '{"frequency": 7074000', /^Malformed JSON: /],
    ['frequency', '{"frequency": 999}', /^Frequency out of range \(1 kHz - 10 GHz\)$/],
    ['frequency', '{"frequency": "7074000"}', /^Frequency must be specified as a number$/],
    ['mode', '{"mode": "usb"}', /^Invalid mode: usb$/],
    ['mode', '{"mode": "USB", "passband": "huge"}', /^passband must be normal, narrow, wide$/],
    ['vfo', '{"vfo": "VFO-C"}', /^Invalid VFO name$/],
    ['ptt', '[true]', /^The request must be a JSON object$/],
    ['ptt', '{"ptt": "on"}', /^ptt must be true or false$/],
  ]) {
    const r = await request(`${base}api/${command}`, { method: 'POST', headers: auth, body });
    assert.strictEqual(r.status, 400, `${command} ${body}`);
    assert.match(r.json.error, message, `${command} ${body}`);
  }
  for (const [headers, body, status] of [[{ ...auth, 'Content-Type': 'text/plain' }, '{"frequency":7000000}', 415],
    [auth, JSON.stringify({ frequency: 7000000, pad: 'x'.repeat(10000) }), 413]]) {
    assert.strictEqual((await request(`${base}api/frequency`, { method: 'POST', headers, body })).status, status);
  }
  const noStream = await request(`${base}api/ptt`, { method: 'POST', headers: auth, body: '{"ptt":true,"client":"x"}' });
  assert.strictEqual(noStream.status, 409, 'keying needs an open event stream');
  await new Promise((resolve) => setTimeout(resolve, 2 * POLL));
  assert.strictEqual(sets(), setsBefore, 'no refused request reached the radio');

  const page = await browser.newPage();
  await page.goto(url.href);
  await page.waitForFunction(() => document.getElementById('frequency').textContent === '14.250000');
  // The server listened before the radio opened: what the radio offers is
  // learnt once it is open.
  await page.waitForFunction(() => [...document.querySelectorAll('#sliders .slider label')].map((l) => l.textContent).join()
    === 'AF gain,RF gain,Squelch,RF power');

  // Typed, then turned on the radio's own dial.
  await page.fill('#tune-input', '7074.5');
  await page.press('#tune-input', 'Enter');
  await until('FA in the log', () => emu.received.includes('FA00007074500'));
  emu.state.FA = '00021074000';
  await page.waitForFunction(() => document.getElementById('frequency').textContent === '21.074000');

  // The line goes away and comes back: the page says so, and commands meanwhile get 503.
  await emu.unplug();
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: offline');
  const offline = await request(`${base}api/frequency`, { method: 'POST', headers: auth, body: '{"frequency":7000000}' });
  assert.deepStrictEqual([offline.status, offline.json], [503, { error: 'Radio is offline', code: 'MOVANE_OFFLINE' }]);
  await emu.plug();
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: online');

  // Held, then released.
  await page.locator('#ptt').scrollIntoViewIfNeeded();
  const box = await page.locator('#ptt').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  let mark = emu.received.length;
  await page.mouse.down();
  await until('TX', () => emu.received.slice(mark).includes('TX'));
  assert.ok(!emu.received.slice(mark).includes('RX'), 'keyed while held');
  await until('the page sees PTT', () => page.$eval('#ptt', (e) => e.classList.contains('on-air')));
  await page.mouse.up();
  await until('RX', () => emu.received.slice(mark).includes('RX'));

  // Held while the page closes.
  mark = emu.received.length;
  await page.mouse.down();
  await until('TX again', () => emu.received.slice(mark).includes('TX'));
  await page.close();
  await until('RX after the page closed', () => emu.received.slice(mark).includes('RX'));

  // The server itself unkeys when the page's connection drops.
  const stream = await openStream(`${base}events?token=${token}`);
  mark = emu.received.length;
  const keyed = await request(`${base}api/ptt`, { method: 'POST', headers: auth, body: JSON.stringify({ ptt: true, client: stream.client }) });
  assert.strictEqual(keyed.status, 200);
  assert.ok(emu.received.slice(mark).includes('TX'));
  stream.req.destroy();
  await until('RX after the connection dropped', () => emu.received.slice(mark).includes('RX'));

  cli.child.kill('SIGINT');
  assert.deepStrictEqual(await cli.exited, { code: 0, signal: null }, cli.err());
  assert.match(cli.out(), /Every request needs the token/);
});
