'use strict';
// What the panel shows never outlives its cause, in Debian's chromium on the
// TS-2000 emulator: while the radio is offline every control is disabled
// and the page says why; a message the outage caused clears when the radio
// is back; the badges say whose state they show, and a page that lost its
// server claims nothing of the radio. A release sent while the radio is
// offline is accepted, kept, and the first thing the radio gets when back.
const test = require('node:test');
const assert = require('node:assert');
const { startPanel } = require('../lib/panel/server.js');
const { ts2000 } = require('./helpers/radio');
const { until } = require('./helpers/until');
const { launchBrowser, post, openStream } = require('./helpers/panel');
const { runWithFaults } = require('./helpers/fault');

const POLL = 100;

let browser;
test.before(async () => { browser = await launchBrowser(); });
test.after(() => browser.close());

// A TS-2000 that is soon reopened, and its panel. timeoutMs: the serial
// timeout, without retries, so that a radio that stops answering is offline
// within a few polls.
async function served(t, { timeoutMs } = {}) {
  const { emu, radio } = await ts2000(t, { poll: POLL, reconnect: { first: 200, max: 400 } });
  if (timeoutMs) {
    await radio.setSerialConfig('timeout', String(timeoutMs));
    await radio.setSerialConfig('retry', '0');
  }
  await radio.open();
  const panel = await startPanel(radio, { port: 0, title: 'TS-2000' });
  t.after(() => panel.close());
  return { emu, radio, panel };
}

// Every control of the page: whether it can be used, and what it is.
const controls = (page) => page.$$eval('main button, main input, main select', (list) => list
  .filter((e) => e.offsetParent !== null)
  .map((e) => ({ what: e.id || e.getAttribute('aria-label') || e.textContent.trim(), disabled: e.matches(':disabled') })));

const text = (page, id) => page.$eval(`#${id}`, (e) => (e.hidden ? null : e.textContent));

test('offline: controls disabled and why; back: the message it caused is gone', async (t) => {
  const { emu, panel } = await served(t, { timeoutMs: 400 });
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.goto(panel.url);
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: online');
  assert.strictEqual(await text(page, 'link'), 'server: connected');
  assert.strictEqual(await text(page, 'notice'), null);
  const live = await controls(page);
  assert.ok(live.length >= 20, `the page's controls: ${JSON.stringify(live)}`);
  assert.deepStrictEqual(live.filter((c) => c.disabled), []);

  // The radio stops answering while a tuning request is on its way: the
  // request fails, then the radio is offline.
  emu.setSilent(true);
  await page.fill('#tune-input', '7074');
  await page.press('#tune-input', 'Enter');
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: offline', null, { timeout: 10000 });
  assert.match(await text(page, 'message'), /^(Communication timed out|Radio is offline)$/);
  assert.match(await text(page, 'notice'), /^The radio is offline \(Communication timed out\)\. The controls come back when it answers\.$/);
  assert.strictEqual(await page.$eval('#controls', (f) => f.getAttribute('aria-describedby')), 'notice');
  assert.deepStrictEqual((await controls(page)).filter((c) => !c.disabled), [], 'every control disabled');
  assert.strictEqual(await page.getAttribute('#frequency', 'aria-disabled'), 'true');
  assert.strictEqual(await page.$eval('#announce', (e) => e.textContent), 'Radio offline: Communication timed out');
  // Neither the wheel nor the keyboard on the display tunes meanwhile.
  const mark = emu.received.length;
  await page.hover('#frequency [data-place="3"]');
  await page.mouse.wheel(0, -100);
  await page.focus('#frequency');
  await page.keyboard.press('ArrowUp');

  emu.setSilent(false);
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: online', null, { timeout: 10000 });
  assert.strictEqual(await text(page, 'message'), '', 'the outage\'s message is gone');
  assert.strictEqual(await text(page, 'notice'), null);
  assert.strictEqual(await page.$eval('#announce', (e) => e.textContent), 'Radio online');
  assert.deepStrictEqual((await controls(page)).filter((c) => c.disabled), []);
  assert.ok(!emu.received.slice(mark).some((c) => /^FA\d/.test(c)), 'nothing tuned while offline');
});

test('a page that lost its server says so, claims nothing of the radio, and disables its controls', async (t) => {
  const { panel } = await served(t);
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.goto(panel.url);
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: online');
  await panel.close();
  await page.waitForFunction(() => document.getElementById('link').textContent === 'server: disconnected');
  assert.strictEqual(await text(page, 'radio'), 'radio: unknown');
  assert.match(await text(page, 'notice'), /^No connection to the panel.s server; trying again\. The controls come back when it answers\.$/);
  assert.deepStrictEqual((await controls(page)).filter((c) => !c.disabled), []);
});

test('a control the operator moved shows no reading the radio made before it had the move', async (t) => {
  const { emu, radio, panel } = await served(t, { timeoutMs: 3000 });
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.goto(panel.url);
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: online'
    && !document.getElementById('split').checked);
  // Every time the page unticks the box while it is ticked.
  await page.evaluate(() => {
    const box = document.getElementById('split');
    const checked = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'checked');
    window.unticked = 0;
    Object.defineProperty(box, 'checked', {
      get() { return checked.get.call(this); },
      set(on) {
        if (!on && checked.get.call(this)) window.unticked += 1;
        checked.set.call(this, on);
      },
    });
  });
  // A slow line: a snapshot now takes seconds, so readings made before the
  // move keep arriving long after it.
  emu.setDelay(150);
  await page.check('#split');
  await until('split on', async () => (await radio.getSplit()).enabled, 30000);
  await page.waitForFunction(() => / on VFO B( |$)/.test(document.getElementById('tx').textContent), null, { timeout: 30000 });
  emu.setDelay(0);
  assert.strictEqual(await page.evaluate(() => window.unticked), 0, 'the box was never unticked by an older reading');
  assert.strictEqual(await page.$eval('#split', (e) => e.checked), true);
});

test('a release while the radio is offline is accepted, and sent first when it is back', async (t) => {
  const { emu, radio, panel } = await served(t);
  const stream = await openStream(`${panel.url}events`);
  t.after(() => stream.req.destroy());
  const api = (command, body) => post(`${panel.url}api/${command}`, body);
  assert.strictEqual((await api('ptt', { ptt: true, client: stream.client })).status, 200);
  assert.strictEqual(emu.state.TX, '1');

  // The line goes away with the transmitter keyed.
  await emu.unplug();
  await until('offline', () => !radio.online, 10000);
  const release = await api('ptt', { ptt: false, client: stream.client });
  assert.deepStrictEqual([release.status, release.json.pending, release.json.status], [202, true, 0]);
  assert.match(release.json.message, /PTT release will be sent when the radio answers$/);
  const refused = await api('frequency', { frequency: 7074000 });
  assert.deepStrictEqual([refused.status, refused.json], [503, { error: 'Radio is offline', code: 'MOVANE_OFFLINE' }]);
  assert.strictEqual((await api('ptt', { ptt: true, client: stream.client })).status, 409, 'no keying while a release is owed');

  // Back: a command sent the moment the radio answers again goes after the release.
  const mark = emu.received.length;
  await emu.plug();
  await until('a command taken', async () => (await api('frequency', { frequency: 7074000 })).status === 200, 15000);
  const after = emu.received.slice(mark);
  const rx = after.indexOf('RX');
  assert.ok(rx >= 0, `RX after the line came back: ${after.join(' ')}`);
  assert.ok(after.indexOf('FA00007074000') > rx, 'the release went first');
  assert.ok(!after.slice(0, rx).some((c) => /^(TX|FA\d|FB\d|MD\d)/.test(c)), `nothing set before the release: ${after.join(' ')}`);
  assert.strictEqual(emu.state.TX, '0');
  // Once taken, keying works again.
  assert.strictEqual((await api('ptt', { ptt: true, client: stream.client })).status, 200);
  assert.strictEqual((await api('ptt', { ptt: false, client: stream.client })).status, 200);
  assert.strictEqual(emu.state.TX, '0');
});

test('a release the radio does not take is tried again until it does, before any other command', async () => {
  // The key goes through; the release and its first retry time out.
  const { result, calls } = await runWithFaults({ rig_set_ptt: { status: -5, after: 1, times: 2 } }, `
    const http = require('http');
    const { Radio } = require(${JSON.stringify(require.resolve('..'))});
    const { startPanel } = require(${JSON.stringify(require.resolve('../lib/panel/server.js'))});
    const radio = new Radio(1, { poll: 100 });
    await radio.setPttType('RIG');
    await radio.open();
    const panel = await startPanel(radio, { port: 0 });
    const client = await new Promise((resolve) => http.get(panel.url + 'events', (res) => {
      res.setEncoding('utf8');
      res.on('data', (d) => { const m = /"client":"([^"]+)"/.exec(d); if (m) resolve(m[1]); });
    }));
    const post = (command, body) => new Promise((resolve, reject) => {
      const req = http.request(panel.url + 'api/' + command, { method: 'POST', headers: { 'Content-Type': 'application/json' } }, (res) => {
        res.resume();
        res.on('end', () => resolve(res.statusCode));
      });
      req.on('error', reject);
      req.end(JSON.stringify(body));
    });
    const statuses = [await post('ptt', { ptt: true, client }), await post('ptt', { ptt: false, client })];
    // A command now waits for the second try of the release, which fails too; the third, a second later, is taken.
    statuses.push(await post('frequency', { frequency: 7074000 }));
    while (await radio.getPtt()) await new Promise((resolve) => setTimeout(resolve, 50));
    await panel.close();
    await radio.close();
    await radio.destroy();
    return statuses;
  `);
  assert.deepStrictEqual(result, [200, 202, 200]);
  const order = calls.filter((c) => c.fn === 'rig_set_ptt' || c.fn === 'rig_set_freq').map((c) => (c.fn === 'rig_set_ptt' ? `ptt ${c.args.ptt}` : 'freq'));
  // (The close at the end unkeys once more, as a radio that keyed does.)
  assert.deepStrictEqual(order.slice(0, 5), ['ptt 1', 'ptt 0', 'ptt 0', 'freq', 'ptt 0'], 'the second try went before the command');
  assert.ok(!order.slice(1).includes('ptt 1'), 'never keyed again');
});
