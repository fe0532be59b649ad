'use strict';
// The closed lists of names in index.d.ts are the names the running Hamlib
// and the module take: every mode, level, function and parameter name the
// declarations offer is accepted (but those of a later Hamlib, which are
// refused as unknown), and every mode a result reports is one they name.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const root = path.join(__dirname, '..');
const { Movane } = require(root);
const { hamlib } = require('./helpers/hamlib');

// The string literals of an exported type of index.d.ts, as the compiler resolves it.
let compiled;
function literals(name) {
  const ts = require(require.resolve('typescript', { paths: [root] }));
  const file = path.join(root, 'index.d.ts');
  if (!compiled) {
    const program = ts.createProgram([file], { strict: true, noEmit: true, types: [] });
    compiled = { checker: program.getTypeChecker(), source: program.getSourceFile(file) };
  }
  const { checker, source } = compiled;
  const alias = source.statements.find((s) => ts.isTypeAliasDeclaration(s) && s.name.text === name);
  assert.ok(alias, `index.d.ts declares ${name}`);
  const type = checker.getTypeAtLocation(alias.name);
  return (type.isUnion() ? type.types : [type]).map((t) => t.value);
}

// Names that only a later Hamlib than the running one knows.
const LATER = [
  ['4.6', ['AFIF', 'BANDSELECT', 'KEYERTYPE', 'AFIF_LAN', 'AFIF_WLAN', 'AFIF_ACC']],
  ['4.7', ['LSBD1', 'LSBD2', 'LSBD3', 'USBD1', 'USBD2', 'USBD3']],
];
const running = /(\d+\.\d+)/.exec(hamlib().version)[1];
const later = new Set(LATER.filter(([version]) => Number(version) > Number(running)).flatMap(([, names]) => names));

// The names for which call throws `refusal` (a message or a pattern).
function refused(names, call, refusal) {
  return names.filter((name) => {
    try {
      const pending = call(name);
      if (pending && pending.catch) pending.catch(() => {});
      return false;
    } catch (err) {
      assert.match(err.message, refusal, name);
      return true;
    }
  });
}

test('every name the declarations offer is taken, but those of a later Hamlib', async (t) => {
  const rig = new Movane(1);
  t.after(() => rig.destroy());
  await rig.open();
  const cases = [
    ['ModeName', (name) => rig.setMode(name), /^Invalid mode: /],
    ['SettableLevel', (name) => rig.setLevel(name, 0), /^Invalid level type$/],
    ['ReadableLevel', (name) => rig.getLevel(name), /^Invalid level type$/],
    ['FunctionName', (name) => rig.getFunction(name), /^Invalid function type$/],
    ['ParmName', (name) => rig.getParm(name), /^Invalid parameter name: /],
    ['VfoName', (name) => rig.setVfo(name), /^Invalid VFO name$/],
  ];
  for (const [type, call, refusal] of cases) {
    const names = literals(type);
    assert.deepStrictEqual(refused(names, call, refusal), names.filter((n) => later.has(n)), type);
  }
  // A name in another case is none of them.
  assert.throws(() => rig.setMode('usb'), { message: 'Invalid mode: usb' });
});

test('every mode a result reports is a ModeText, and each mode name reads back as one', async (t) => {
  const texts = new Set(literals('ModeText'));
  const rig = new Movane(1);
  t.after(() => rig.destroy());
  await rig.open();
  for (const mode of rig.getSupportedModes()) assert.ok(texts.has(mode), mode);
  for (const name of literals('ModeName').filter((n) => !later.has(n))) {
    await rig.setMode(name);
    const { mode } = await rig.getMode();
    assert.ok(texts.has(mode), `${name} reads back as ${mode}`);
  }
});
