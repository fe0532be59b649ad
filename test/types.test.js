'use strict';
// The declarations in index.d.ts compile against typical uses under --strict.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.join(__dirname, '..');

test('index.d.ts accepts the uses in test/types/*.ts under tsc --strict', () => {
  const dir = path.join(root, 'test', 'types');
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.ts')).map((f) => path.join(dir, f));
  const tsconfig = path.join(os.tmpdir(), `movane-tsconfig-${process.pid}.json`);
  fs.writeFileSync(tsconfig, JSON.stringify({
    compilerOptions: {
      strict: true, noEmit: true, target: 'es2020', module: 'commonjs', moduleResolution: 'node',
      types: [], baseUrl: root, paths: { movane: [path.join(root, 'index.d.ts')] },
    },
    files,
  }));
  const tsc = require.resolve('typescript/bin/tsc', { paths: [root] });
  const r = spawnSync(process.execPath, [tsc, '-p', tsconfig], { encoding: 'utf8' });
  fs.unlinkSync(tsconfig);
  assert.strictEqual(r.status, 0, r.stdout + r.stderr);
});
