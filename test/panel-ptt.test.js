'use strict';
// The panel's PTT in Debian's chromium on the TS-2000 emulator: every way a
// hold can end unkeys the radio ("RX;" in its log) and stops the page's
// renewals; the watchdog's release shows on the page; on air is said in
// text, with a timer.
const test = require('node:test');
const assert = require('node:assert');
const { Radio } = require('..');
const { startPanel } = require('../lib/panel/server.js');
const emulator = require('./helpers/kenwood-emulator');
const { until } = require('./helpers/until');
const { launchBrowser } = require('./helpers/panel');

// Long enough that a loaded machine's page renews in time (it renews every third of it).
const HOLD = 1200;
// Two and a half renewals: a page that kept renewing would have done so in it.
const QUIET = (HOLD / 3) * 2.5;
const MAX_TRANSMIT_MS = 4000;

let browser;
let emu;
let radio;
let panel;
test.before(async () => {
  browser = await launchBrowser();
  emu = await emulator.start();
  radio = new Radio(2014, emu.path, { poll: 100, maxTransmitMs: MAX_TRANSMIT_MS, controls: true });
  await radio.open();
  panel = await startPanel(radio, { port: 0, title: 'TS-2000', holdMs: HOLD });
});
test.after(async () => {
  await browser.close();
  await panel.close();
  await radio.close();
  await radio.destroy();
  await emu.stop();
});

// A page on the panel, with the PTT requests it makes (renewals apart).
async function openPage(t, options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  t.after(() => context.close());
  const ptt = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/ptt')) ptt.push({ at: Date.now(), ...JSON.parse(r.postData()) }); });
  await page.goto(panel.url);
  await page.waitForFunction(() => document.getElementById('radio').textContent === 'radio: online'
    && !document.getElementById('controls').disabled);
  return { page, ptt };
}

const since = (mark) => emu.received.slice(mark);

// Keys with start(page), ends the hold with end(page): the radio goes to
// receive, and the page asks for nothing more after its release.
async function holdAndEnd(page, ptt, start, end) {
  const mark = emu.received.length;
  const from = Date.now();
  await start(page);
  await until('TX', () => since(mark).includes('TX'));
  await until('the page renews its hold', () => ptt.some((r) => r.renew && r.at >= from));
  assert.ok(!since(mark).includes('RX'), 'still keyed until the hold ends');
  await end(page);
  await until('RX', () => since(mark).includes('RX'));
  const released = Date.now();
  await new Promise((resolve) => setTimeout(resolve, QUIET));
  const after = ptt.filter((r) => r.at > released && r.ptt === true);
  assert.deepStrictEqual(after, [], 'no renewal or press after the release');
  assert.ok(!since(mark).slice(since(mark).indexOf('RX')).includes('TX'), 'not keyed again');
  assert.strictEqual(await page.$eval('#ptt', (b) => b.classList.contains('held')), false, 'the button lets go');
  assert.strictEqual(emu.state.TX, '0');
}

const holdSpace = async (page) => {
  await page.focus('#ptt');
  await page.keyboard.down('Space');
};

// The page's own events for what a headless browser does not do by itself.
const hidePage = (page) => page.evaluate(() => {
  Object.defineProperty(document, 'hidden', { value: true, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});
const blurWindow = (page) => page.evaluate(() => window.dispatchEvent(new Event('blur')));

test('a Space hold ends whichever way it ends, and the radio unkeys', async (t) => {
  const cases = [
    ['Space let go', (page) => page.keyboard.up('Space')],
    ['Shift+Tab while held, then Space let go', async (page) => {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      await page.keyboard.up('Space');
    }],
    ['Escape', (page) => page.keyboard.press('Escape')],
    ['a second key', (page) => page.keyboard.press('KeyA')],
    ['focus taken by the page', (page) => page.evaluate(() => document.getElementById('tune-input').focus())],
    ['the window losing focus', blurWindow],
    // Last: the page stays hidden.
    ['the page hidden', hidePage],
  ];
  const { page, ptt } = await openPage(t);
  for (const [name, end] of cases) {
    await t.test(name, async () => {
      await holdAndEnd(page, ptt, holdSpace, async (p) => {
        await end(p);
        // Space let go at last, wherever focus is now.
        await p.keyboard.up('Space');
      });
    });
  }
});

test('a pointer hold ends when let go, when it slides off the button or with a key, and a finger lifted unkeys', async (t) => {
  const pointerDown = async (page) => {
    await page.locator('#ptt').scrollIntoViewIfNeeded();
    const box = await page.locator('#ptt').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
  };
  const cases = [
    ['let go', (page) => page.mouse.up()],
    ['slides off the button', async (page) => {
      const box = await page.locator('#ptt').boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y - 40, { steps: 4 });
    }],
    ['Escape while held', (page) => page.keyboard.press('Escape')],
  ];
  const { page, ptt } = await openPage(t);
  for (const [name, end] of cases) {
    await t.test(name, async () => {
      await holdAndEnd(page, ptt, pointerDown, async (p) => {
        await end(p);
        await p.mouse.up();
      });
    });
  }
  await t.test('a finger on a phone', async (tt) => {
    const { page, ptt } = await openPage(tt, { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
    const cdp = await page.context().newCDPSession(page);
    await page.locator('#ptt').scrollIntoViewIfNeeded();
    const box = await page.locator('#ptt').boundingBox();
    const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await holdAndEnd(page, ptt,
      () => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] }),
      () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
  });
});

test('on air is said in text with a timer, and the watchdog\'s release shows on the page', async (t) => {
  const { page, ptt } = await openPage(t);
  const mark = emu.received.length;
  await page.locator('#ptt').scrollIntoViewIfNeeded();
  await page.hover('#ptt');
  await page.mouse.down();
  await until('TX', () => since(mark).includes('TX'));
  await page.waitForFunction(() => !document.getElementById('on-air').hidden
    && /^ON AIR 0:0[1-9]$/.test(document.getElementById('on-air').textContent)
    && document.getElementById('ptt-label').textContent === 'ON AIR');
  // The transmit meters this TS-2000's Hamlib reads (none before 4.6), shown while on air.
  const { read } = (await radio.getCapabilities()).levels;
  const meters = [['RFPOWER_METER', 'Power'], ['SWR', 'SWR'], ['ALC', 'ALC']].filter(([level]) => read.includes(level)).map(([, label]) => label);
  await page.waitForFunction((want) => JSON.stringify([...document.querySelectorAll('#tx-meters .tx-meter:not([hidden]) > span:first-child')]
    .map((e) => e.textContent)) === JSON.stringify(want), meters);
  // Held past the limit: the radio unkeys, and the page lets go while the mouse is still down.
  await until('RX from the watchdog', () => since(mark).includes('RX'), MAX_TRANSMIT_MS + 5000);
  await page.waitForFunction(() => document.getElementById('message').textContent === 'Transmit timeout: PTT released'
    && !document.getElementById('ptt').classList.contains('held')
    && document.getElementById('on-air').hidden && document.getElementById('ptt-label').textContent === 'PTT');
  const released = Date.now();
  await new Promise((resolve) => setTimeout(resolve, QUIET));
  assert.deepStrictEqual(ptt.filter((r) => r.at > released && r.ptt === true), [], 'the page stops renewing');
  assert.strictEqual(emu.state.TX, '0');
  await page.mouse.up();
});
