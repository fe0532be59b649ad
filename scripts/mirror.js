'use strict';
// A copy of the package in a directory of its own (build-*/ under the
// package), for a build that must not replace build/Release: the sanitizer
// build, and builds against another Hamlib. The copy shares node_modules.
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');

// Copies the package into root/NAME (sources and tests afresh, its build kept
// for node-gyp to reuse) and returns the copy's directory.
function makeMirror(name) {
  const mirror = path.join(root, name);
  for (const rel of ['test', 'src']) fs.rmSync(path.join(mirror, rel), { recursive: true, force: true });
  // What the package ships (its "files") and what the tests use besides
  // (the pages the README links to among them).
  const shipped = require(path.join(root, 'package.json')).files.map((f) => f.replace(/\/$/, ''));
  for (const rel of new Set([...shipped, 'package.json', 'CONTRIBUTING.md', 'docs', 'examples', 'scripts', 'test'])) {
    fs.cpSync(path.join(root, rel), path.join(mirror, rel), { recursive: true });
  }
  const modules = path.join(mirror, 'node_modules');
  if (!fs.existsSync(modules)) fs.symlinkSync(path.join(root, 'node_modules'), modules, 'dir');
  return mirror;
}

// Builds the module in the copy with the environment given; false on failure.
function buildMirror(mirror, env) {
  const built = spawnSync(process.execPath, [path.join(mirror, 'scripts', 'build.js')], { cwd: mirror, stdio: 'inherit', env });
  return built.status === 0;
}

// The copy's test files: those named (by base name), or all but the skipped.
function testFiles(mirror, requested, skipped = new Set()) {
  const dir = path.join(mirror, 'test');
  if (requested.length) return requested.map((f) => path.join(dir, path.basename(f)));
  return fs.readdirSync(dir).filter((f) => f.endsWith('.test.js') && !skipped.has(f)).sort().map((f) => path.join(dir, f));
}

// Runs the files with the suite's own options; returns the exit status.
function runTests(mirror, files, env) {
  const r = spawnSync(process.execPath, ['--test', '--test-concurrency=2', '--test-timeout=240000', ...files], {
    cwd: mirror, stdio: 'inherit', env,
  });
  return r.status === null ? 1 : r.status;
}

module.exports = { makeMirror, buildMirror, testFiles, runTests };
