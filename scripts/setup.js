#!/usr/bin/env node
'use strict';
// One step before the demo and the tests: install what is missing (Debian's
// packages, the npm dependencies), then build the module if it is missing,
// older than its sources, or built against another Hamlib than pkg-config
// names now.
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const forTests = process.argv.includes('--for-tests');

// Debian package -> why it is needed.
const packages = {
  'libhamlib-dev': 'Hamlib headers and libhamlib.so.4',
  'libhamlib-utils': 'rigctld and rigctl',
  'pkg-config': 'finding Hamlib at build time',
  'g++': 'compiling the module',
  make: 'compiling the module',
  python3: 'node-gyp',
};
if (forTests) {
  packages.socat = 'the serial-line tests (a pseudo-terminal)';
  packages.chromium = "the panel's tests (a headless browser at /usr/bin/chromium)";
}

const DAY = 24 * 3600 * 1000;

function run(cmd, args, opts = {}) {
  const r = spawnSync(cmd, args, { stdio: 'inherit', cwd: root, ...opts });
  if (r.status !== 0) {
    console.error(`movane setup: "${cmd} ${args.join(' ')}" failed (exit ${r.status}).`);
    process.exit(1);
  }
}

function installed(pkg) {
  const r = spawnSync('dpkg-query', ['-W', '-f=${Status}', pkg], { encoding: 'utf8' });
  return r.status === 0 && /install ok installed/.test(r.stdout);
}

function listsFresh() {
  const dir = '/var/lib/apt/lists';
  let newest = 0;
  try {
    for (const f of fs.readdirSync(dir)) {
      if (/_Packages(\.|$)/.test(f)) newest = Math.max(newest, fs.statSync(path.join(dir, f)).mtimeMs);
    }
  } catch (_) { return false; }
  return newest > 0 && Date.now() - newest < DAY;
}

function ensurePackages() {
  if (spawnSync('dpkg-query', ['--version']).status !== 0) {
    console.warn('movane setup: not a Debian-based system; make sure Hamlib 4 (headers, library, rigctld) is installed.');
    return;
  }
  const missing = Object.keys(packages).filter((p) => !installed(p));
  if (missing.length === 0) return;
  if (process.getuid && process.getuid() !== 0) {
    console.error('movane setup: these Debian packages are missing:');
    for (const p of missing) console.error(`  ${p}  (${packages[p]})`);
    console.error(`Install them as root, then run this command again:\n  sudo apt-get install ${missing.join(' ')}`);
    process.exit(1);
  }
  const env = { ...process.env, DEBIAN_FRONTEND: 'noninteractive' };
  if (!listsFresh()) run('apt-get', ['update'], { env });
  run('apt-get', ['install', '-y', '--no-install-recommends', ...missing], { env });
}

function newestSource() {
  let newest = fs.statSync(path.join(root, 'binding.gyp')).mtimeMs;
  for (const f of fs.readdirSync(path.join(root, 'src'))) {
    newest = Math.max(newest, fs.statSync(path.join(root, 'src', f)).mtimeMs);
  }
  return newest;
}

function hamlibHeaders() {
  return (spawnSync('pkg-config', ['--modversion', 'hamlib'], { encoding: 'utf8' }).stdout || '').trim();
}

function builtHamlib() {
  try {
    return fs.readFileSync(path.join(root, 'build', 'hamlib-version'), 'utf8').trim();
  } catch (_) {
    return null;
  }
}

function ensureBuild() {
  const npm = process.env.npm_execpath
    ? [process.execPath, [process.env.npm_execpath]]
    : ['npm', []];
  const pkg = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
  const deps = [...Object.keys(pkg.dependencies || {}), ...(forTests ? Object.keys(pkg.devDependencies || {}) : [])];
  if (deps.some((d) => !fs.existsSync(path.join(root, 'node_modules', d, 'package.json')))) {
    // npm install also runs our own install script, which builds the module.
    // The browser tests use Debian's chromium: nothing downloads one.
    run(npm[0], [...npm[1], 'install', '--no-audit', '--no-fund'],
      { env: { ...process.env, PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD: '1', PUPPETEER_SKIP_DOWNLOAD: '1' } });
  }
  const mod = path.join(root, 'build', 'Release', 'movane.node');
  if (!fs.existsSync(mod) || fs.statSync(mod).mtimeMs < newestSource() || builtHamlib() !== hamlibHeaders()) {
    run(process.execPath, [path.join(__dirname, 'build.js')]);
  }
}

ensurePackages();
ensureBuild();
