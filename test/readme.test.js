'use strict';
// Every code block in README.md does what it says when a reader runs it as
// written: scripts run in a project of their own that installed movane,
// commands run through npx against the TS-2000 emulator where they name a
// serial port, and the system commands a reader types as root name things
// that exist. A block of a kind this file does not know fails, so a new one
// cannot go unrun.
const test = require('node:test');
const assert = require('node:assert');
const { execFile, spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const emulator = require('./helpers/kenwood-emulator');

const root = path.join(__dirname, '..');
const PORT_IN_README = '/dev/ttyUSB0';

// The fenced blocks of a Markdown text: { lang, code, line }.
function codeBlocks(text) {
  const blocks = [];
  let open = null;
  text.split('\n').forEach((line, i) => {
    const fence = line.startsWith('```') ? line.slice(3).trim() : null;
    if (fence === null) {
      if (open) open.lines.push(line);
    } else if (open) {
      blocks.push({ lang: open.lang, code: open.lines.join('\n'), line: open.line });
      open = null;
    } else {
      open = { lang: fence, lines: [], line: i + 1 };
    }
  });
  assert.strictEqual(open, null, `README.md: the block at line ${open && open.line} is never closed`);
  return blocks;
}

// The commands of a shell block: comments and blank lines dropped, lines
// ending in a backslash joined.
function commands(code) {
  const out = [];
  let pending = '';
  for (const raw of code.split('\n')) {
    const line = pending + raw.replace(/\s+#.*$/, '').trim();
    if (line.endsWith('\\')) { pending = `${line.slice(0, -1)} `; continue; }
    pending = '';
    if (line && !line.startsWith('#')) out.push(line);
  }
  return out;
}

// A project that has installed movane: node_modules/movane is this tree.
function project() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'movane-readme-'));
  fs.mkdirSync(path.join(dir, 'node_modules', '.bin'), { recursive: true });
  fs.symlinkSync(root, path.join(dir, 'node_modules', 'movane'));
  fs.symlinkSync(path.join(root, 'bin', 'movane.js'), path.join(dir, 'node_modules', '.bin', 'movane'));
  return dir;
}

function run(file, args, options) {
  return new Promise((resolve) => {
    execFile(file, args, { encoding: 'utf8', timeout: 120000, ...options },
      (err, stdout, stderr) => resolve({ status: err ? err.code : 0, stdout, stderr }));
  });
}

const succeeded = (what, r) => assert.strictEqual(r.status, 0, `${what}: exit ${r.status}\n${r.stdout}${r.stderr}`);

// Commands that run until interrupted: they run until their first line of
// output, then Ctrl-C must end them cleanly. They run as npx would run them,
// from the project's own bin, so that the interrupt reaches the command.
const UNTIL_INTERRUPTED = new Set(['monitor', 'panel', 'serve']);

async function runUntilFirstLine(line, cwd) {
  const command = line.replace(/^npx movane /, 'node_modules/.bin/movane ');
  const child = spawn('/bin/sh', ['-c', `exec ${command}`], { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const firstLine = new Promise((resolve) => child.stdout.on('data', (d) => {
    stdout += d;
    if (stdout.includes('\n')) resolve();
  }));
  await Promise.race([firstLine, exited]);
  child.kill('SIGINT');
  const end = await exited;
  assert.deepStrictEqual(end, { code: 0, signal: null }, `${line}\n${stdout}${stderr}`);
  assert.ok(stdout.trim(), `${line}: printed nothing\n${stderr}`);
}

// How a reader's shell command is checked.
async function shellCommand(line, { cwd, port }) {
  const words = line.split(/\s+/);
  if (words[0] === 'npx' && words[1] === 'movane' || words[0] === 'movane') {
    const command = line.replaceAll(PORT_IN_README, port).replace(/^movane /, 'npx movane ');
    if (UNTIL_INTERRUPTED.has(words[words[0] === 'npx' ? 2 : 1])) return runUntilFirstLine(command, cwd);
    return succeeded(line, await run('/bin/sh', ['-c', command], { cwd }));
  }
  if (line.startsWith('sudo apt-get install ')) {
    // Root's command: each package it names is a Debian package this machine has installed.
    for (const pkg of words.slice(3)) {
      const r = spawnSync('dpkg-query', ['-W', '-f=${Status}', pkg], { encoding: 'utf8' });
      assert.ok(r.status === 0 && r.stdout.includes('install ok installed'), `${line}: ${pkg} is not an installed package`);
    }
    return undefined;
  }
  if (line === 'sudo usermod -aG dialout $USER') {
    // Root's command: the group that owns the serial devices exists.
    assert.strictEqual(spawnSync('getent', ['group', 'dialout']).status, 0, 'no group dialout');
    return undefined;
  }
  if (line === 'npm install movane') {
    // From the registry: the package is published under that name.
    assert.strictEqual(require(path.join(root, 'package.json')).name, 'movane');
    return undefined;
  }
  if (line.startsWith('npm run demo')) return succeeded(line, await run('/bin/sh', ['-c', line], { cwd: root }));
  if (line === 'npm test' || line.startsWith('npm run test:')) return undefined; // this suite itself
  assert.fail(`README.md: no way to check the command "${line}"`);
  return undefined;
}

// A udev rule: comma-separated KEY op "value" pairs.
function udevRule(code) {
  for (const rule of code.split('\n').filter((l) => l.trim() && !l.startsWith('#'))) {
    for (const pair of rule.split(',').map((p) => p.trim())) {
      const op = ['==', '!=', '+=', ':=', '='].find((o) => pair.includes(o));
      assert.ok(op, `udev: no operator in ${pair}`);
      const [key, value] = [pair.slice(0, pair.indexOf(op)), pair.slice(pair.indexOf(op) + op.length)];
      assert.ok(/^[A-Z]+(\{[a-zA-Z_]+\})?$/.test(key), `udev: key ${key}`);
      assert.ok(value.length >= 2 && value.startsWith('"') && value.endsWith('"'), `udev: value ${value}`);
    }
  }
}

async function typescript(code, dir) {
  fs.writeFileSync(path.join(dir, 'script.ts'), code);
  fs.writeFileSync(path.join(dir, 'tsconfig.json'), JSON.stringify({
    compilerOptions: {
      strict: true, target: 'es2022', module: 'commonjs', moduleResolution: 'node', lib: ['es2022', 'dom'],
      types: [], outDir: 'out',
    },
    files: ['script.ts'],
  }));
  const tsc = require.resolve('typescript/bin/tsc', { paths: [root] });
  succeeded('tsc', await run(process.execPath, [tsc, '-p', dir], { cwd: dir }));
  succeeded('the compiled script', await run(process.execPath, [path.join(dir, 'out', 'script.js')], { cwd: dir }));
}

const blocks = codeBlocks(fs.readFileSync(path.join(root, 'README.md'), 'utf8'));

test('the README has code blocks', () => assert.ok(blocks.length > 0));

let emu;
test.before(async () => { emu = await emulator.start(); });
test.after(async () => { if (emu) await emu.stop(); });

for (const block of blocks) {
  const title = `README.md line ${block.line}: ${block.lang || 'output'} block`;
  test(title, async () => {
    const dir = project();
    try {
      switch (block.lang) {
        case 'js':
        case 'mjs': {
          const file = path.join(dir, `script.${block.lang === 'js' ? 'cjs' : 'mjs'}`);
          fs.writeFileSync(file, block.code);
          succeeded(title, await run(process.execPath, [file], { cwd: dir }));
          break;
        }
        case 'ts':
          await typescript(block.code, dir);
          break;
        case 'sh':
          for (const line of commands(block.code)) await shellCommand(line, { cwd: dir, port: emu.path });
          break;
        case 'udev':
          udevRule(block.code);
          break;
        case '':
        case 'text':
          break; // what a command prints
        default:
          assert.fail(`README.md line ${block.line}: a block of kind "${block.lang}" is never run`);
      }
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

// The README and the pages under docs/ link to each other's sections; a
// section moved or renamed must not leave a link going nowhere.
test('every relative link of the README and docs/ reaches a file and, with an anchor, a heading of it', () => {
  const slug = (heading) => heading.trim().toLowerCase().replace(/[^\w\- ]/g, '').replaceAll(' ', '-');
  const headings = (file) => new Set(fs.readFileSync(file, 'utf8').split('\n')
    .filter((line, i, all) => line.startsWith('#') && all.slice(0, i).filter((l) => l.startsWith('```')).length % 2 === 0)
    .map((line) => slug(line.replace(/^#+/, ''))));
  const pages = ['README.md', ...fs.readdirSync(path.join(root, 'docs')).filter((f) => f.endsWith('.md')).map((f) => `docs/${f}`)];
  const broken = [];
  for (const page of pages) {
    const text = fs.readFileSync(path.join(root, page), 'utf8');
    for (const [, target] of text.matchAll(/\]\(([^)\s]+)\)|src="([^"]+)"/g)) {
      if (!target || /^[a-z]+:/.test(target)) continue;
      const [file, anchor] = target.split('#');
      const resolved = file ? path.join(root, path.dirname(page), file) : path.join(root, page);
      if (!fs.existsSync(resolved)) broken.push(`${page}: ${target}`);
      else if (anchor && !headings(resolved).has(anchor)) broken.push(`${page}: ${target} (no such heading)`);
    }
  }
  assert.deepStrictEqual(broken, []);
});
