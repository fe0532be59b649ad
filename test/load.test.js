'use strict';
// How the module is found and loaded.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.join(__dirname, '..');
const binary = path.join(root, 'build', 'Release', 'movane.node');

test('the module looks for libhamlib.so.4 in its own directory first and is built for Node-API 8', () => {
  const dyn = spawnSync('readelf', ['-d', binary], { encoding: 'utf8' }).stdout;
  assert.match(dyn, /\(NEEDED\).*\[libhamlib\.so\.4\]/);
  assert.match(dyn, /\((RUN)?PATH\).*\[\$ORIGIN\]/);
  const symbols = spawnSync('nm', ['-D', '--defined-only', binary], { encoding: 'utf8' }).stdout;
  assert.match(symbols, /node_api_module_get_api_version_v1/);
  const r = spawnSync(process.execPath, ['-e', `
    const m = { exports: {} };
    process.dlopen(m, ${JSON.stringify(binary)});
    console.log(Object.keys(m.exports).join());
  `], { encoding: 'utf8' });
  assert.strictEqual(r.stdout.trim(), 'Movane');
});

test('require and import give the class', () => {
  const r = spawnSync(process.execPath, ['--input-type=module', '-e', `
    import { Movane } from ${JSON.stringify(path.join(root, 'index.mjs'))};
    import { createRequire } from 'node:module';
    const req = createRequire(import.meta.url);
    console.log(typeof Movane, req(${JSON.stringify(root)}).Movane === Movane);
  `], { encoding: 'utf8' });
  assert.strictEqual(r.stdout.trim(), 'function true', r.stderr);
});

test('a missing build says what is missing and how to get it', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'movane-load-'));
  try {
    fs.copyFileSync(path.join(root, 'index.js'), path.join(dir, 'index.js'));
    const r = spawnSync(process.execPath, ['-e', `require(${JSON.stringify(dir)})`], { encoding: 'utf8' });
    assert.notStrictEqual(r.status, 0);
    assert.match(r.stderr, /movane: the native module could not be loaded/);
    assert.match(r.stderr, /Possible solutions/);
    assert.match(r.stderr, /npm run build \(needs libhamlib-dev/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
