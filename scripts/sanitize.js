#!/usr/bin/env node
'use strict';
// Builds the module with AddressSanitizer and UndefinedBehaviorSanitizer in
// a copy of the package (build-asan/, so build/Release stays as it is) and
// runs the test suite there with the ASan runtime preloaded into node.
// Fails on a failing test and on any sanitizer report.
//   npm run test:asan [-- test/file.test.js ...]
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { makeMirror, buildMirror, testFiles, runTests } = require('./mirror');

const mirror = makeMirror('build-asan');
const reports = path.join(mirror, 'reports');
// Tests left out: the package test packs and rebuilds the module itself.
const skipped = new Set(['package.test.js']);

fs.rmSync(reports, { recursive: true, force: true });
fs.mkdirSync(reports, { recursive: true });
if (!buildMirror(mirror, { ...process.env, MOVANE_SANITIZE: '1' })) process.exit(1);

const asan = execFileSync('gcc', ['-print-file-name=libasan.so'], { encoding: 'utf8' }).trim();
if (!path.isAbsolute(asan) || !fs.existsSync(asan)) {
  console.error(`movane: the ASan runtime of gcc was not found (${asan}); install libasan8 (gcc's sanitizers).`);
  process.exit(1);
}

const files = testFiles(mirror, process.argv.slice(2), skipped);

const env = {
  ...process.env,
  LD_PRELOAD: asan,
  // Node's own allocations are not instrumented; its leaks at exit are not ours.
  ASAN_OPTIONS: `detect_leaks=0:abort_on_error=1:log_path=${path.join(reports, 'asan')}`,
  UBSAN_OPTIONS: `print_stacktrace=1:halt_on_error=1:abort_on_error=1:log_path=${path.join(reports, 'ubsan')}`,
};
console.log(`movane: running ${files.length} test files under ASan+UBSan (${asan})`);
const status = runTests(mirror, files, env);
const found = fs.readdirSync(reports);
for (const f of found) {
  console.error(`\n==== sanitizer report ${f}\n${fs.readFileSync(path.join(reports, f), 'utf8')}`);
}
if (found.length) console.error(`movane: ${found.length} sanitizer report(s) in ${reports}`);
process.exit(status !== 0 || found.length ? 1 : 0);
