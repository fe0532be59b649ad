'use strict';
// Tuning and the radio's settings from the panel, in Debian's chromium:
// band buttons, the step buttons, the keyboard on the display and the wheel
// reach the TS-2000 emulator as "FA" commands; the sliders set levels it
// logs; A=B and A<->B; RIT and XIT on the dummy rig, which reads them back.
const test = require('node:test');
const assert = require('node:assert');
const { Radio } = require('..');
const { startPanel } = require('../lib/panel/server.js');
const emulator = require('./helpers/kenwood-emulator');
const { until } = require('./helpers/until');
const { launchBrowser } = require('./helpers/panel');

const POLL = 100;

let browser;
test.before(async () => { browser = await launchBrowser(); });
test.after(() => browser.close());

// A panel on the radio, and a page on it once the radio shows.
async function panelPage(t, radio) {
  await radio.open();
  const panel = await startPanel(radio, { port: 0, title: 'test' });
  const page = await browser.newPage({ viewport: { width: 1000, height: 1100 } });
  t.after(async () => {
    await page.close();
    await panel.close();
    await radio.close();
    await radio.destroy();
  });
  await page.goto(panel.url);
  await page.waitForFunction(() => !document.getElementById('controls').disabled && document.getElementById('frequency').dataset.hz);
  return page;
}

async function ts2000(t) {
  const emu = await emulator.start();
  t.after(() => emu.stop());
  const radio = new Radio(2014, emu.path, { poll: POLL, controls: true });
  const page = await panelPage(t, radio);
  // The frequency set commands since a mark, as Hz.
  const tuned = (mark) => emu.received.slice(mark).filter((c) => /^FA\d{11}$/.test(c)).map((c) => Number(c.slice(2)));
  return { emu, radio, page, tuned };
}

const shown = (page) => page.$eval('#frequency', (e) => Number(e.dataset.hz));

test('band buttons, the step buttons and the keyboard on the display tune the emulator', async (t) => {
  const { emu, page, tuned } = await ts2000(t);
  const bands = await page.$$eval('#bands button', (b) => b.map((e) => e.textContent));
  // The TS-2000's own ranges: HF to 6 m, 2 m and 70 cm, and nothing it does not receive.
  assert.deepStrictEqual(bands, ['160 m', '80 m', '60 m', '40 m', '30 m', '20 m', '17 m', '15 m', '12 m', '10 m', '6 m', '2 m', '70 cm']);
  assert.strictEqual(await page.getAttribute('#bands button:text-is("20 m")', 'aria-pressed'), 'true');

  const steps = [
    ['the 40 m button', () => page.click('#bands button:text-is("40 m")'), 7074000],
    ['the step up button (1 kHz)', () => page.click('#step-up'), 7075000],
    ['a step of 2.5 kHz down, to its grid', async () => {
      await page.selectOption('#step', '2500');
      await page.click('#step-down');
    }, 7072500],
    ['Arrow Up on the display (the kHz digit)', async () => {
      await page.focus('#frequency');
      await page.keyboard.press('ArrowUp');
    }, 7073500],
    ['Arrow Left, then Page Down: ten of the 10 kHz digit', async () => {
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('PageDown');
    }, 6973500],
    ['back on 20 m, where the band was left', () => page.click('#bands button:text-is("20 m")'), 14250000],
  ];
  for (const [what, act, hz] of steps) {
    const mark = emu.received.length;
    await act();
    await until(what, () => tuned(mark).includes(hz));
    assert.deepStrictEqual(tuned(mark), [hz], what);
    await page.waitForFunction((want) => Number(document.getElementById('frequency').dataset.hz) === want, hz);
  }
});

test('the wheel tunes one step per notch however the motion comes, and ignores horizontal motion', async (t) => {
  const { emu, page, tuned } = await ts2000(t);
  await page.hover('#frequency [data-place="3"]');
  // A trackpad: ten small events make one notch's motion.
  let mark = emu.received.length;
  for (let i = 0; i < 10; i++) await page.mouse.wheel(0, -10);
  await until('one kHz up', () => tuned(mark).includes(14251000));
  // Sideways motion, and a sideways swipe that drifts a little vertically.
  mark = emu.received.length;
  await page.mouse.wheel(120, 0);
  await page.mouse.wheel(-120, 0);
  await page.mouse.wheel(200, 30);
  await new Promise((resolve) => setTimeout(resolve, 4 * POLL));
  assert.deepStrictEqual(tuned(mark), [], 'horizontal motion tunes nothing');
  assert.strictEqual(await shown(page), 14251000);
  // Mouse notches, one step each.
  mark = emu.received.length;
  await page.mouse.wheel(0, 100);
  await page.mouse.wheel(0, 100);
  await until('two kHz down', async () => tuned(mark).includes(14249000) && await shown(page) === 14249000);
  assert.ok(tuned(mark).every((hz) => hz >= 14249000), 'never more than two steps');
});

test('the sliders set the levels the emulator logs', async (t) => {
  const { emu, page } = await ts2000(t);
  const labels = await page.$$eval('#sliders label', (l) => l.map((e) => e.textContent));
  assert.deepStrictEqual(labels, ['AF gain', 'RF gain', 'Squelch', 'RF power']);
  for (const [level, command] of [['AF', /^AG[01]255$/], ['RF', /^RG255$/], ['SQL', /^SQ0255$/], ['RFPOWER', /^PC100$/]]) {
    // From the keyboard: Home, then End moves the slider to 100 %.
    await page.focus(`#level-${level}`);
    await page.keyboard.press('Home');
    const mark = emu.received.length;
    await page.keyboard.press('End');
    await until(`${level} at 100 %`, () => emu.received.slice(mark).some((c) => command.test(c)));
    assert.strictEqual(await page.$eval(`#level-${level} + output`, (o) => o.textContent), '100 %');
  }
  // The sliders follow the radio: a gain changed on the radio moves its
  // slider, even when the change comes just after the operator moved it.
  emu.state.RG = '051';
  await page.waitForFunction(() => document.getElementById('level-RF').value === '20', null, { timeout: 10000 });
});

test('A=B and A<->B on the emulator, RIT and XIT on the dummy rig', async (t) => {
  await t.test('TS-2000: the other VFO follows', async (tt) => {
    const { emu, page } = await ts2000(tt);
    await page.waitForFunction(() => document.getElementById('other').textContent === 'VFO B 7.074 000 MHz');
    await page.click('#vfo-swap');
    await until('exchanged', () => emu.state.FA === '00007074000' && emu.state.FB === '00014250000');
    await page.waitForFunction(() => document.getElementById('other').textContent === 'VFO B 14.250 000 MHz'
      && document.getElementById('frequency').dataset.hz === '7074000');
    await page.click('#vfo-copy');
    await until('copied', () => emu.state.FB === '00007074000');
    await page.waitForFunction(() => document.getElementById('other').textContent === 'VFO B 7.074 000 MHz');
  });
  await t.test('dummy: RIT and XIT read back', async (tt) => {
    const radio = new Radio(1, { poll: POLL, controls: true });
    const page = await panelPage(tt, radio);
    for (const [which, get] of [['RIT', () => radio.getRit()], ['XIT', () => radio.getXit()]]) {
      const group = page.locator(`#offsets [aria-label="${which}"]`);
      await group.locator(`[aria-label="${which} up 10 Hz"]`).click();
      await group.locator(`[aria-label="${which} up 10 Hz"]`).click();
      await until(`${which} +20 Hz`, async () => await get() === 20);
      await group.locator(`[aria-label="${which} down 10 Hz"]`).click();
      await until(`${which} +10 Hz`, async () => await get() === 10);
      await page.waitForFunction((w) => document.querySelector(`#offsets [aria-label="${w}"] output`).textContent === '+10 Hz', which);
      await group.locator(`[aria-label="${which} clear"]`).click();
      await until(`${which} cleared`, async () => await get() === 0);
    }
  });
});
