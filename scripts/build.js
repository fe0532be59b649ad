#!/usr/bin/env node
'use strict';
// Builds build/Release/movane.node against the Node headers installed with this
// node (never downloaded) and the Hamlib that pkg-config names (the system's,
// or another through PKG_CONFIG_PATH); build/hamlib-version records which.
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');

function nodeDir() {
  // A user npmrc may name one; node-gyp run on its own would not see it.
  const configured = process.env.npm_config_nodedir;
  if (configured && fs.existsSync(path.join(configured, 'include', 'node', 'node_api.h'))) return configured;
  const prefix = path.dirname(path.dirname(process.execPath));
  if (fs.existsSync(path.join(prefix, 'include', 'node', 'node_api.h'))) return prefix;
  return null;
}

function nodeGyp() {
  const candidates = [];
  if (process.env.npm_config_node_gyp) candidates.push(process.env.npm_config_node_gyp);
  try { candidates.push(require.resolve('node-gyp/bin/node-gyp.js', { paths: [root] })); } catch (_) { /* not a dependency */ }
  const npmDir = path.join(path.dirname(path.dirname(process.execPath)), 'lib', 'node_modules', 'npm');
  candidates.push(path.join(npmDir, 'node_modules', 'node-gyp', 'bin', 'node-gyp.js'));
  return candidates.find((c) => fs.existsSync(c));
}

function fail(lines) {
  console.error(['movane: cannot build the native module.', ...lines].join('\n  '));
  process.exit(1);
}

const dir = nodeDir();
if (!dir) {
  fail([`The Node.js headers were not found beside ${process.execPath} (include/node/node_api.h).`,
    'Install the headers that belong to this Node.js (on Debian: apt-get install nodejs, or the',
    'official tarball, which ships include/node), or set npm_config_nodedir to their prefix.']);
}
if (spawnSync('pkg-config', ['--exists', 'hamlib']).status !== 0) {
  fail(['pkg-config does not know hamlib.',
    'Install Hamlib\'s development files: apt-get install libhamlib-dev pkg-config']);
}
const gyp = nodeGyp();
if (!gyp) fail(['node-gyp was not found (it comes with npm). Install npm, or run: npm install node-gyp']);

// Every core: the sources are independent.
const args = [gyp, 'rebuild', `--nodedir=${dir}`, '--jobs=max', ...process.argv.slice(2)];
const hamlib = spawnSync('pkg-config', ['--modversion', 'hamlib'], { encoding: 'utf8' }).stdout.trim();
const r = spawnSync(process.execPath, args, { cwd: root, stdio: 'inherit', env: process.env });
if (r.status === 0) fs.writeFileSync(path.join(root, 'build', 'hamlib-version'), `${hamlib}\n`);
process.exit(r.status === null ? 1 : r.status);
