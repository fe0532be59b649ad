'use strict';
// The rotator's compass rose on the panel's page, in Debian's chromium,
// headless: where a rotator is served beside the radio, the page shows where
// it points and where it is turning to, points it by a click on the rose,
// by the keyboard and by the elevation slider, and stops it; without one,
// there is no compass. Through `movane serve --panel`, the rotator of
// --rotator-model is the page's.
const test = require('node:test');
const assert = require('node:assert');
const { Radio, Rotator } = require('..');
const { startPanel } = require('../lib/panel/server.js');
const { startServe } = require('./helpers/serve');
const { freePort } = require('./helpers/rigctld');
const { until } = require('./helpers/until');
const { launchBrowser } = require('./helpers/panel');

let browser;
test.before(async () => {
  browser = await launchBrowser();
});
test.after(() => browser.close());

async function served(t, { rotator = true } = {}) {
  const radio = new Radio(1);
  await radio.open();
  const rot = rotator ? new Rotator(1, { poll: 100 }) : null;
  if (rot) await rot.open();
  const panel = await startPanel(radio, { port: 0, ...(rot ? { rotator: rot } : {}) });
  const page = await browser.newPage({ viewport: { width: 800, height: 900 } });
  // What the page says is wrong with it (a script's failure, a style its policy refuses).
  const complaints = [];
  page.on('pageerror', (err) => complaints.push(err.message));
  page.on('console', (message) => { if (message.type() === 'error') complaints.push(message.text()); });
  t.after(async () => {
    await page.close();
    await panel.close();
    if (rot) {
      await rot.close();
      await rot.destroy();
    }
    await radio.close();
    await radio.destroy();
  });
  await page.goto(panel.url);
  await page.waitForFunction(() => document.getElementById('link').textContent === 'server: connected');
  return { page, rot, complaints };
}

// The needle's bearing as the page draws it.
const needle = (page) => page.$eval('#needle', (g) => (getComputedStyle(g).display === 'none' ? null
  : Number(/rotate\(([-\d.]+)/.exec(g.getAttribute('transform'))[1])));

test('the compass shows where the rotator points, and a click on the rose points it there', async (t) => {
  const { page, rot, complaints } = await served(t);
  assert.strictEqual(await page.isVisible('#rotator'), true);
  assert.match(await page.textContent('#rotator-title'), /Rotator: Hamlib Dummy/);
  await page.waitForFunction(() => document.getElementById('rotator-azimuth').textContent === '0°');
  assert.strictEqual(await needle(page), 0);

  // East of the rose's centre: 90 degrees.
  const box = await page.$eval('#rose', (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
  await page.mouse.click(box.x + box.w * 0.5 + box.w * 0.3, box.y + box.h * 0.5);
  await until('the rotator heads east', () => rot.target && rot.target.azimuth === 90);
  await page.waitForFunction(() => document.getElementById('rotator-status').textContent === 'turning');
  await until('the needle follows', async () => (await needle(page)) > 1, 10000);
  // Stopped where it is.
  await page.click('#rotator-stop');
  await until('stopped', () => rot.target === null);
  await page.waitForFunction(() => document.getElementById('rotator-status').textContent === 'stopped');
  const held = (await rot.getPosition()).azimuth;
  assert.ok(held > 0 && held < 90, String(held));
  assert.deepStrictEqual(complaints, []);
});

test('the keyboard turns the mark and Enter points it; the elevation slider points it up', async (t) => {
  const { page, rot } = await served(t);
  await page.waitForFunction(() => document.getElementById('rotator-azimuth').textContent === '0°');
  await page.focus('#rose');
  await page.keyboard.press('PageUp');
  await page.keyboard.press('ArrowRight');
  assert.strictEqual(await page.getAttribute('#rose', 'aria-valuenow'), '11');
  assert.strictEqual(rot.target, null, 'the arrows alone send nothing');
  await page.keyboard.press('Enter');
  await until('pointed to 11', () => rot.target && rot.target.azimuth === 11);
  // West of north, the shorter turn: -9 rather than 351, both within the dummy's -180 to 450.
  await page.keyboard.press('PageDown');
  await page.keyboard.press('PageDown');
  await page.keyboard.press('Enter');
  await until('pointed to -9', () => rot.target && rot.target.azimuth === -9);

  assert.strictEqual(await page.isVisible('#elevation-row'), true);
  await page.$eval('#elevation', (input) => {
    input.value = '3';
    input.dispatchEvent(new Event('change'));
  });
  await until('pointed up', () => rot.target && rot.target.elevation === 3 && rot.target.azimuth === -9);
  await until('arrived', async () => {
    const p = await rot.getPosition();
    return p.azimuth === -9 && p.elevation === 3;
  }, 15000);
  await page.waitForFunction(() => document.getElementById('rotator-azimuth').textContent === '-9°');
});

test('without a rotator the page has no compass, and the rotator\'s commands are no commands', async (t) => {
  const { page } = await served(t, { rotator: false });
  assert.strictEqual(await page.isVisible('#rotator'), false);
  const status = await page.evaluate(() => fetch('api/point', {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ azimuth: 10 }),
  }).then((r) => r.status));
  assert.strictEqual(status, 404);
});

test('movane serve --panel shows the rotator of --rotator-model beside the radio', async (t) => {
  const port = await freePort();
  const server = await startServe(['--panel', `127.0.0.1:${port}`], { rigctld: false, rotctld: true });
  t.after(() => server.stop());
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForFunction(() => !document.getElementById('rotator').hidden);
  const reply = await page.evaluate(() => fetch('api/point', {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ azimuth: 500 }),
  }).then((r) => r.json()));
  assert.deepStrictEqual(reply, { error: 'Azimuth must be between -180 and 450 degrees (got 500)' });
});
