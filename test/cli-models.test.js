'use strict';
// Models by name: --model and `movane models TEXT` match a name ignoring
// case, blanks, dashes and the maker; an ambiguous or unknown one exits 2.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { runCli } = require('./helpers/cli');
const { Movane } = require(path.join(__dirname, '..'));

const HINT = '(movane models lists the models Hamlib supports)';

test('--model takes a number or a name', async () => {
  const cases = [
    ['IC-7300', 3073], ['ic7300', 3073], ['Icom IC 7300', 3073], ['Elecraft K3', 2029], ['k3', 2029],
    ['ts2000', 2014], ['TS_2000', 2014], ['kenwood ts-2000', 2014], ['2014', 2014], ['dummy', 1], ['1', 1],
  ];
  // serial opens nothing: it shows what the model's handle was made with.
  const results = await Promise.all(cases.map(([model]) => runCli(['serial', '--model', model, '--port', '/dev/null', '--json'])));
  results.forEach((r, i) => {
    assert.strictEqual(r.status, 0, `${cases[i][0]}: ${r.stderr}`);
    assert.strictEqual(JSON.parse(r.stdout).connection.originalModel, cases[i][1], cases[i][0]);
  });
});

test('an ambiguous, unknown or out-of-range model exits 2 before Hamlib makes anything', async () => {
  const cases = [
    ['ts590', '--model "ts590" could be any of Kenwood TS-590S (2031), Kenwood TS-590SG (2037); give the whole name or the number'],
    ['SW/FM radio', '--model "SW/FM radio" could be any of Video4Linux SW/FM radio (26001), Video4Linux2 SW/FM radio (26002); '
      + 'give the whole name or the number'],
    // The nearest first, then others close to it.
    ['ic7301', `unknown model "ic7301"; the nearest: Icom IC-7300 (3073), `, ` ${HINT}`],
    ['frobnicator', `unknown model "frobnicator" ${HINT}`],
    ['3', `unknown model 3 ${HINT}`],
    ['4294969310', `unknown model 4294969310 ${HINT}`],
    ['', '--model needs a model number or name'],
  ];
  const results = await Promise.all(cases.map(([model]) => runCli(['status', `--model=${model}`])));
  results.forEach((r, i) => {
    assert.strictEqual(r.status, 2, cases[i][0]);
    assert.strictEqual(r.stdout, '', cases[i][0]);
    const [, start, end] = cases[i];
    if (end === undefined) assert.strictEqual(r.stderr, `movane: ${start}\n`);
    else assert.ok(r.stderr.startsWith(`movane: ${start}`) && r.stderr.endsWith(`${end}\n`), r.stderr);
  });
});

test('movane models TEXT: the same matching, a header, aligned columns, exit 1 for none', async () => {
  const table = (stdout) => stdout.trimEnd().split('\n');
  const [byName, withMaker, long, none, noneJson] = await Promise.all([
    runCli(['models', 'ic7300']), runCli(['models', 'Elecraft K3']), runCli(['models', 'video4linux']),
    runCli(['models', 'no-such-radio']), runCli(['models', 'no-such-radio', '--json']),
  ]);
  // Every row's name contains it (Hamlib 4.7 has an IC-7300MK2 too).
  const found = table(byName.stdout).slice(1).map((l) => l.trim().split(/ {2,}/).slice(0, 3));
  assert.deepStrictEqual(found[0], ['3073', 'Icom', 'IC-7300']);
  assert.ok(found.every(([, , name]) => name.replace('-', '').startsWith('IC7300')), found.join(' '));
  assert.deepStrictEqual(table(withMaker.stdout).slice(1).map((l) => l.trim().split(/ {2,}/)[2]), ['K3', 'K3S']);
  // The columns start where the header's labels start, whatever the maker's length.
  const [header, ...rows] = table(long.stdout);
  assert.match(header, /^model {2}maker +name +type +status$/);
  assert.ok(rows.length >= 2);
  for (const label of ['maker', 'name', 'type', 'status']) {
    const at = header.indexOf(label);
    for (const row of rows) assert.ok(row[at - 1] === ' ' && row[at] !== ' ', `${label} column in "${row}"`);
  }
  assert.deepStrictEqual([none.status, none.stdout, none.stderr],
    [1, '', 'movane: no model matches "no-such-radio" (movane models lists them all)\n']);
  assert.deepStrictEqual([noneJson.status, JSON.parse(noneJson.stdout)], [1, []]);
  const all = await runCli(['models', '--json']);
  assert.strictEqual(JSON.parse(all.stdout).length, Movane.getSupportedRigs().length, 'no TEXT: every model');
});
