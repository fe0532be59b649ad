#!/usr/bin/env node
'use strict';
// Builds the module with AddressSanitizer and UndefinedBehaviorSanitizer in
// a copy of the package (build-asan/, so build/Release stays as it is) and
// runs the test suite there with the ASan runtime preloaded into node.
// Fails on a failing test and on any sanitizer report.
//   npm run test:asan [-- test/file.test.js ...]
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const mirror = path.join(root, 'build-asan');
const reports = path.join(mirror, 'reports');
// Tests left out: the package test packs and rebuilds the module itself.
const skipped = new Set(['package.test.js']);

function copy(rel) {
  fs.cpSync(path.join(root, rel), path.join(mirror, rel), { recursive: true });
}

fs.rmSync(path.join(mirror, 'test'), { recursive: true, force: true });
fs.rmSync(path.join(mirror, 'src'), { recursive: true, force: true });
fs.rmSync(reports, { recursive: true, force: true });
fs.mkdirSync(reports, { recursive: true });
// What the package ships (its "files") and what the tests use besides.
const shipped = require(path.join(root, 'package.json')).files.map((f) => f.replace(/\/$/, ''));
for (const rel of new Set([...shipped, 'package.json', 'examples', 'scripts', 'test'])) copy(rel);
const modules = path.join(mirror, 'node_modules');
if (!fs.existsSync(modules)) fs.symlinkSync(path.join(root, 'node_modules'), modules, 'dir');

const built = spawnSync(process.execPath, [path.join(mirror, 'scripts', 'build.js')], {
  cwd: mirror, stdio: 'inherit', env: { ...process.env, MOVANE_SANITIZE: '1' },
});
if (built.status !== 0) process.exit(1);

const asan = execFileSync('gcc', ['-print-file-name=libasan.so'], { encoding: 'utf8' }).trim();
if (!path.isAbsolute(asan) || !fs.existsSync(asan)) {
  console.error(`movane: the ASan runtime of gcc was not found (${asan}); install libasan8 (gcc's sanitizers).`);
  process.exit(1);
}

const requested = process.argv.slice(2).map((f) => path.join(mirror, 'test', path.basename(f)));
const files = requested.length ? requested : fs.readdirSync(path.join(mirror, 'test'))
  .filter((f) => f.endsWith('.test.js') && !skipped.has(f)).sort().map((f) => path.join(mirror, 'test', f));

const env = {
  ...process.env,
  LD_PRELOAD: asan,
  // Node's own allocations are not instrumented; its leaks at exit are not ours.
  ASAN_OPTIONS: `detect_leaks=0:abort_on_error=1:log_path=${path.join(reports, 'asan')}`,
  UBSAN_OPTIONS: `print_stacktrace=1:halt_on_error=1:abort_on_error=1:log_path=${path.join(reports, 'ubsan')}`,
};
console.log(`movane: running ${files.length} test files under ASan+UBSan (${asan})`);
const r = spawnSync(process.execPath, ['--test', '--test-concurrency=2', '--test-timeout=240000', ...files], {
  cwd: mirror, stdio: 'inherit', env,
});
const found = fs.readdirSync(reports);
for (const f of found) {
  console.error(`\n==== sanitizer report ${f}\n${fs.readFileSync(path.join(reports, f), 'utf8')}`);
}
if (found.length) console.error(`movane: ${found.length} sanitizer report(s) in ${reports}`);
process.exit(r.status !== 0 || found.length ? 1 : 0);
