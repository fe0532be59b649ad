'use strict';
// Help per command: `movane help CMD` and `movane CMD --help` print that
// command's options and examples; the usage names movane models beside --model.
const test = require('node:test');
const assert = require('node:assert');
const { runCli } = require('./helpers/cli');
const commands = require('../lib/cli/commands');

test('each command has a page of its own: every option it takes, and examples that run it', async () => {
  const names = Object.keys(commands);
  const pages = await Promise.all(names.flatMap((name) => [runCli(['help', name]), runCli([name, '--help'])]));
  names.forEach((name, i) => {
    const [page, flag] = [pages[2 * i], pages[2 * i + 1]];
    assert.deepStrictEqual([page.status, page.stderr], [0, ''], name);
    assert.strictEqual(flag.stdout, page.stdout, `${name} --help is the same page`);
    assert.ok(page.stdout.startsWith(`usage: movane ${name}`), page.stdout);
    const documented = new Set(page.stdout.match(/--[a-z-]+/g));
    for (const option of Object.keys(commands[name].options)) {
      assert.ok(documented.has(`--${option}`), `${name}: --${option} in\n${page.stdout}`);
    }
    const examples = page.stdout.split('\nexamples:\n')[1].trimEnd().split('\n');
    assert.ok(examples.length >= 2 && examples.length <= 3, `${name}: ${examples.length} examples`);
    for (const example of examples) assert.ok(example.startsWith(`  movane ${name}`), example);
  });
});

test('the usage lists every command and names movane models beside --model; help of no command exits 2', async () => {
  const [usage, bare, unknown, extra] = await Promise.all([
    runCli(['help']), runCli(['--help']), runCli(['help', 'frobnicate']), runCli(['help', 'status', 'set']),
  ]);
  assert.strictEqual(usage.status, 0);
  assert.strictEqual(bare.stdout, usage.stdout);
  for (const name of Object.keys(commands)) assert.match(usage.stdout, new RegExp(`^  ${name}\\b`, 'm'), name);
  assert.match(usage.stdout, /^ {2}--model M +.*\n(?: {25}.*\n)*? {25}.*movane models lists them/m);
  assert.deepStrictEqual([unknown.status, unknown.stderr.split('\n')[0]], [2, 'movane: unknown command "frobnicate"']);
  assert.deepStrictEqual([extra.status, extra.stderr.split('\n')[0]], [2, 'movane: unexpected argument "set" for help']);
});
