'use strict';
// A followed Radio (open, with a 'change' listener) keeps its program alive,
// as a socket does; unref() lets the program end anyway, ref() undoes that,
// and closing the radio or dropping the listener lets it end.
const test = require('node:test');
const assert = require('node:assert');
const { spawn } = require('child_process');
const { once } = require('events');
const path = require('path');

const root = path.join(__dirname, '..');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// [what, code after the radio is made and listened to, then the open, stays alive]
const CASES = [
  ['open with a \'change\' listener', '', '', true],
  ['unref()', 'radio.unref();', '', false],
  ['unref() then ref()', 'radio.unref(); radio.ref();', '', true],
  ['ref() and unref() return the radio', 'if (radio.unref() !== radio || radio.ref() !== radio) process.exit(3); radio.unref();', '', false],
  ['unref() once open', '', 'radio.unref();', false],
  ['closed once open', '', 'await radio.close();', false],
  ['its listener removed once open', '', 'radio.off(\'change\', listener);', false],
  ['never opened', '', 'return;', false],
];

// Starts the program; resolves once it has opened (or decided not to) the radio.
async function start(before, after) {
  const child = spawn(process.execPath, ['-e', `
    const { Radio } = require(${JSON.stringify(root)});
    const radio = new Radio(1);
    const listener = () => {};
    radio.on('change', listener);
    ${before}
    (async () => {
      if (${JSON.stringify(after)} !== 'return;') await radio.open();
      process.stdout.write('ready\\n');
      ${after}
    })();
  `], { stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = once(child, 'exit');
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  while (!out.includes('ready') && child.exitCode === null) await sleep(20);
  return { child, exited };
}

test('a followed Radio keeps its program alive until unref(), close() or its last listener goes', async () => {
  const runs = await Promise.all(CASES.map(async ([what, before, after, alive]) => {
    const { child, exited } = await start(before, after);
    await sleep(2000);
    const running = child.exitCode === null && child.signalCode === null;
    if (running && !alive) {
      // It may be slow to end on a loaded machine: it must end by itself.
      const timer = setTimeout(() => child.kill('SIGKILL'), 20000);
      await exited;
      clearTimeout(timer);
    } else if (running) {
      child.kill('SIGTERM');
      await exited;
    } else {
      await exited;
    }
    return { what, alive, running, code: child.exitCode, signal: child.signalCode };
  }));
  for (const { what, alive, running, code, signal } of runs) {
    if (alive) {
      assert.strictEqual(running, true, `${what}: still running after 2 s`);
    } else {
      assert.deepStrictEqual({ code, signal }, { code: 0, signal: null }, `${what}: ended by itself`);
    }
  }
});
