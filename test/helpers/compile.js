'use strict';
// Compiles a C fixture under test/fixtures/NAME against the Hamlib that
// pkg-config names, once per Hamlib version and whenever its sources change.
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');

function hamlibBuildVersion() {
  return execFileSync('pkg-config', ['--modversion', 'hamlib'], { encoding: 'utf8' }).trim();
}

// output: the file name under build/NAME-VERSION/; args: cc's extra
// arguments; linkHamlib: link against libhamlib (a program does, a preloaded
// library finds it in the process).
function compileFixture(name, output, args, { linkHamlib = false } = {}) {
  const srcDir = path.join(root, 'test', 'fixtures', name);
  const target = path.join(root, 'build', `${name}-${hamlibBuildVersion()}`, output);
  const sources = fs.readdirSync(srcDir).filter((f) => /\.[ch]$/.test(f)).map((f) => path.join(srcDir, f));
  const newest = Math.max(...sources.map((f) => fs.statSync(f).mtimeMs));
  if (!fs.existsSync(target) || fs.statSync(target).mtimeMs < newest) {
    fs.mkdirSync(path.dirname(target), { recursive: true });
    const cflags = execFileSync('pkg-config', ['--cflags', 'hamlib'], { encoding: 'utf8' }).trim().split(/\s+/).filter(Boolean);
    const libs = linkHamlib ? execFileSync('pkg-config', ['--libs', 'hamlib'], { encoding: 'utf8' }).trim().split(/\s+/).filter(Boolean) : [];
    // Written aside and renamed: test files in parallel may build it at once.
    const tmp = `${target}.${process.pid}`;
    execFileSync('cc', ['-O1', '-Wall', '-Wextra', ...cflags, '-o', tmp,
      ...sources.filter((f) => f.endsWith('.c')), ...args, ...libs], { stdio: 'inherit' });
    fs.renameSync(tmp, target);
  }
  return target;
}

module.exports = { compileFixture, hamlibBuildVersion };
