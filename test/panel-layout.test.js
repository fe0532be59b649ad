'use strict';
// The panel's layout and colours in Debian's chromium on the dummy rig: from
// a 320 px phone to a desktop the frequency stays on one line inside the
// viewport, nothing scrolls sideways and a long title takes at most two
// lines; every text is at least 4.5:1 against what is behind it, in the dark
// and the light theme, online, on air and with the controls disabled.
// MOVANE_PANEL_SCREENSHOTS=docs also writes docs/panel.png (desktop) and
// docs/panel-phone.png (phone) for the README.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Radio } = require('..');
const { startPanel } = require('../lib/panel/server.js');
const { until } = require('./helpers/until');
const { launchBrowser } = require('./helpers/panel');

const TITLE = 'Kenwood TS-2000 (model 2014) on /dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0';
const WIDTHS = [320, 360, 390, 1280];
const FREQUENCIES = [1840000, 14074000, 145000000, 1296000000];

let browser;
let radio;
let panel;
test.before(async () => {
  browser = await launchBrowser();
  radio = new Radio(1, { poll: 100, controls: true });
  await radio.setPttType('RIG');
  await radio.open();
  for (const [level, value] of [['AF', 0.6], ['RF', 1], ['SQL', 0.1], ['RFPOWER', 0.5]]) await radio.setLevel(level, value);
  await radio.setMode('USB');
  panel = await startPanel(radio, { port: 0, title: TITLE });
});
test.after(async () => {
  await browser.close();
  await panel.close();
  await radio.close();
  await radio.destroy();
});

async function openPage(t, options, on = panel) {
  const page = await browser.newPage(options);
  t.after(() => page.close());
  await page.goto(on.url);
  await page.waitForFunction(() => !document.getElementById('controls').disabled);
  return page;
}

// Where the frequency, the page and the title are, as the page lays them out.
const measure = (page) => page.evaluate(() => {
  const f = document.getElementById('frequency');
  const r = f.getBoundingClientRect();
  const tops = [...f.querySelectorAll('.digit')].map((d) => Math.round(d.getBoundingClientRect().top));
  const h1 = document.getElementById('title');
  return {
    left: r.left,
    right: r.right,
    width: window.innerWidth,
    lines: new Set(tops).size,
    clipped: f.scrollWidth > f.clientWidth + 1 || document.getElementById('display').scrollWidth > document.getElementById('display').clientWidth + 1,
    pageWidth: document.documentElement.scrollWidth,
    titleLines: Math.round(h1.getBoundingClientRect().height / parseFloat(getComputedStyle(h1).lineHeight)),
    hz: Number(f.dataset.hz),
  };
});

test('from 320 px to a desktop: the frequency on one line inside the viewport, nothing wider than the screen', async (t) => {
  for (const width of WIDTHS) {
    const page = await openPage(t, { viewport: { width, height: 900 } });
    for (const hz of FREQUENCIES) {
      await radio.setFrequency(hz);
      await page.waitForFunction((want) => Number(document.getElementById('frequency').dataset.hz) === want, hz);
      const m = await measure(page);
      const where = `${width} px, ${hz} Hz: ${JSON.stringify(m)}`;
      assert.ok(m.left >= 0 && m.right <= m.width, `the frequency inside the viewport at ${where}`);
      assert.strictEqual(m.lines, 1, `one line at ${where}`);
      assert.strictEqual(m.clipped, false, `not clipped at ${where}`);
      assert.ok(m.pageWidth <= m.width, `no sideways scrolling at ${where}`);
      assert.ok(m.titleLines <= 2, `the title in at most two lines at ${where}`);
    }
  }
});

// Every visible text of the page with its colour against what is behind it
// (backgrounds composited up to the page's own), and placeholders.
const contrasts = (page) => page.evaluate(() => {
  const rgba = (text) => {
    const m = /rgba?\(([^)]+)\)/.exec(text);
    if (!m) throw new Error(`colour ${text}`);
    const [r, g, b, a = 1] = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    return [r, g, b, a];
  };
  const over = (top, bottom) => [0, 1, 2].map((i) => top[i] * top[3] + bottom[i] * (1 - top[3])).concat(1);
  const background = (el) => {
    const layers = [];
    for (let e = el; e; e = e.parentElement) layers.push(rgba(getComputedStyle(e).backgroundColor));
    // The canvas takes the root's or the body's background.
    return layers.reverse().reduce((below, layer) => over(layer, below), [255, 255, 255, 1]);
  };
  const luminance = ([r, g, b]) => {
    const c = [r, g, b].map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  };
  const ratio = (fg, bg) => {
    const [a, b] = [luminance(over(fg, bg)), luminance(bg)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  };
  const visible = (e) => {
    const r = e.getBoundingClientRect();
    return r.width > 1 && r.height > 1 && getComputedStyle(e).visibility !== 'hidden';
  };
  const found = [];
  for (const e of document.querySelectorAll('body *')) {
    if (!visible(e)) continue;
    const own = [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '');
    const bg = background(e);
    const what = `${e.tagName.toLowerCase()}#${e.id}.${e.className} "${(e.textContent || e.value || '').trim().slice(0, 30)}"`;
    if (own || e.matches('select, input:not([type=checkbox]):not([type=range])')) {
      found.push({ what, ratio: ratio(rgba(getComputedStyle(e).color), bg) });
    }
    if (e.matches('input[placeholder]') && e.value === '') {
      found.push({ what: `${what} placeholder`, ratio: ratio(rgba(getComputedStyle(e, '::placeholder').color), bg) });
    }
  }
  return found;
});

test('every text at least 4.5:1, in both themes, online, on air and disabled', async (t) => {
  for (const colorScheme of ['dark', 'light']) {
    // A server of its own, to be lost.
    const own = await startPanel(radio, { port: 0, title: TITLE });
    t.after(() => own.close());
    const page = await openPage(t, { viewport: { width: 390, height: 1400 }, colorScheme }, own);
    const check = async (what) => {
      const all = await contrasts(page);
      assert.ok(all.length > 40, `${colorScheme}, ${what}: ${all.length} texts`);
      const poor = all.filter((c) => c.ratio < 4.5).map((c) => `${c.what}: ${c.ratio.toFixed(2)}`);
      assert.deepStrictEqual(poor, [], `${colorScheme}, ${what}`);
    };
    await check('online');
    await page.locator('#ptt').scrollIntoViewIfNeeded();
    await page.hover('#ptt');
    await page.mouse.down();
    await page.waitForFunction(() => !document.getElementById('on-air').hidden);
    await check('on air');
    await page.mouse.up();
    await until('unkeyed', async () => !await radio.getPtt());
    await page.waitForFunction(() => document.getElementById('on-air').hidden);
    // The page loses its server: every control disabled, the notice shown.
    await own.close();
    await page.waitForFunction(() => document.getElementById('controls').disabled && !document.getElementById('notice').hidden);
    await check('disabled');
  }
});

test('screenshots for the README', { skip: !process.env.MOVANE_PANEL_SCREENSHOTS && 'MOVANE_PANEL_SCREENSHOTS not set' }, async (t) => {
  const dir = process.env.MOVANE_PANEL_SCREENSHOTS;
  const demo = await startPanel(radio, { port: 0, title: 'Hamlib Dummy (model 1)' });
  t.after(() => demo.close());
  await radio.setFrequency(14074000);
  for (const [file, options] of [['panel.png', { viewport: { width: 1000, height: 900 }, colorScheme: 'dark' }],
    ['panel-phone.png', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, colorScheme: 'light', isMobile: true, hasTouch: true }]]) {
    const page = await openPage(t, options, demo);
    await page.waitForFunction(() => document.getElementById('frequency').dataset.hz === '14074000'
      && document.getElementById('width').textContent !== '');
    await page.screenshot({ path: path.join(dir, file), fullPage: true });
  }
});
