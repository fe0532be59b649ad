'use strict';
// The tarball of `npm pack` installs into a fresh empty project offline
// (building against the Hamlib pkg-config names and the Node headers beside
// node), and works there from CommonJS, ESM and TypeScript. One test: it
// builds. Its dependencies come packed from the project's own node_modules,
// so that nothing needs npm's cache or the registry.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.join(__dirname, '..');

function run(cmd, args, opts = {}) {
  const r = spawnSync(cmd, args, { encoding: 'utf8', timeout: 300000, ...opts });
  return { status: r.status, out: `${r.stdout || ''}${r.stderr || ''}${r.error ? String(r.error) : ''}` };
}

// Misuses that must each be a compile error; every line marked "misuse"
// must get an error, and no other line.
const MISUSES = `import { Movane, RigType, ConnectionInfo } from 'movane';
async function misuse(): Promise<void> {
  const rig = new Movane(1);
  new Movane(); // misuse
  new Movane('1035'); // misuse
  new Movane(1, 4532); // misuse
  await rig.open(true); // misuse
  const s: string = await rig.close(); // misuse
  const n: number = rig.getConnectionInfo(); // misuse
  const info: ConnectionInfo = rig.getConnectionInfo();
  if (info.connectionType === 'usb') return; // misuse
  const t: RigType = 'Tuner'; // misuse
  rig.getSupportedRigs(); // misuse
  Movane.open(); // misuse
  Movane.setDebugLevel('TRACE'); // misuse
  const v: number = Movane.getHamlibVersion(); // misuse
  rig.noSuchMethod(); // misuse
  void [s, n, t, v];
}
void misuse;
`;

test('npm pack installs offline into an empty project and works from CommonJS, ESM and TypeScript', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'movane-pack-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const npm = process.env.npm_execpath ? [process.execPath, process.env.npm_execpath] : ['npm'];
  const npmRun = (args, cwd) => run(npm[0], [...npm.slice(1), ...args], { cwd });

  const packed = npmRun(['pack', '--pack-destination', dir, '--silent'], root);
  assert.strictEqual(packed.status, 0, packed.out);
  const tgz = fs.readdirSync(dir).find((f) => f.endsWith('.tgz'));
  assert.ok(tgz, `no tarball in ${dir}: ${packed.out}`);
  // The runtime dependencies and theirs, as installed in the project.
  const depDir = path.join(dir, 'deps');
  fs.mkdirSync(depDir);
  const needed = new Set();
  const collect = (pkgDir) => {
    const { dependencies = {} } = JSON.parse(fs.readFileSync(path.join(pkgDir, 'package.json'), 'utf8'));
    for (const name of Object.keys(dependencies)) {
      if (needed.has(name)) continue;
      needed.add(name);
      collect(path.join(root, 'node_modules', name));
    }
  };
  collect(root);
  for (const name of needed) {
    // As installed: no prepare step (signal-exit's would compile its sources).
    const depPacked = npmRun(['pack', path.join(root, 'node_modules', name), '--ignore-scripts', '--pack-destination', depDir, '--silent'], dir);
    assert.strictEqual(depPacked.status, 0, depPacked.out);
  }
  const deps = fs.readdirSync(depDir).filter((f) => f.endsWith('.tgz')).map((f) => path.join(depDir, f));
  assert.strictEqual(deps.length, needed.size, `packed ${deps.join(' ')} for ${[...needed].join(' ')}`);

  const project = path.join(dir, 'project');
  fs.mkdirSync(project);
  fs.writeFileSync(path.join(project, 'package.json'), JSON.stringify({ name: 'uses-movane', version: '1.0.0', private: true }));
  const installed = npmRun(['install', '--offline', '--no-audit', '--no-fund', ...deps, path.join(dir, tgz)], project);
  assert.strictEqual(installed.status, 0, installed.out);
  const pkgDir = path.join(project, 'node_modules', 'movane');
  assert.ok(fs.existsSync(path.join(pkgDir, 'build', 'Release', 'movane.node')), 'built on install');
  assert.ok(!fs.existsSync(path.join(pkgDir, 'test')), 'tests are not shipped');

  const use = `
    const rig = new Movane(1);
    const opened = await rig.open();
    const info = rig.getConnectionInfo();
    const closed = await rig.close();
    const released = await rig.destroy();
    const rigs = Movane.getSupportedRigs().length;
    console.log(JSON.stringify({ opened, isOpen: info.isOpen, closed, released, rigs, version: Movane.getHamlibVersion() }));`;
  fs.writeFileSync(path.join(project, 'use.cjs'), `const { Movane } = require('movane');\n(async () => {${use}\n})();\n`);
  fs.writeFileSync(path.join(project, 'use.mjs'), `import { Movane } from 'movane';\n${use}\n`);
  fs.writeFileSync(path.join(project, 'use-default.mjs'), `import movane from 'movane';\nconst { Movane } = movane;\n${use}\n`);
  for (const file of ['use.cjs', 'use.mjs', 'use-default.mjs']) {
    const r = run(process.execPath, [file], { cwd: project });
    assert.strictEqual(r.status, 0, `${file}: ${r.out}`);
    const got = JSON.parse(r.out.trim().split('\n').pop());
    assert.deepStrictEqual({ ...got, rigs: got.rigs > 200, version: /Hamlib/.test(got.version) },
      { opened: 0, isOpen: true, closed: 0, released: 0, rigs: true, version: true }, file);
  }

  // The rest of the tree: every export from CommonJS and ESM, the command
  // line, and the panel's page served from the package.
  const names = [
    run(process.execPath, ['-e', "console.log(Object.keys(require('movane')).join())"], { cwd: project }),
    run(process.execPath, ['--input-type=module', '-e', "import * as m from 'movane'; console.log(Object.keys(m).join())"], { cwd: project }),
  ];
  // ESM's namespace has the default export beside the named ones.
  assert.deepStrictEqual(names.map((r) => [r.status, r.out.trim()]),
    [[0, 'Movane,Radio,Rotator,listPorts,serve'], [0, 'Movane,Radio,Rotator,default,listPorts,serve']]);
  const version = run(path.join(project, 'node_modules', '.bin', 'movane'), ['version'], { cwd: project });
  assert.strictEqual(version.status, 0, version.out);
  assert.match(version.out, /^Hamlib 4\./);
  const page = run(process.execPath, ['-e', `
    const http = require('http');
    const path = require('path');
    const { Radio } = require('movane');
    const { startPanel } = require(path.join(path.dirname(require.resolve('movane')), 'lib', 'panel', 'server.js'));
    const get = (url) => new Promise((resolve, reject) => http.get(url, (res) => { res.resume(); resolve(res.statusCode); }).on('error', reject));
    (async () => {
      const radio = new Radio(1);
      await radio.open();
      const panel = await startPanel(radio, { port: 0 });
      const statuses = [];
      for (const file of ['', 'panel.js', 'format.js', 'panel.css']) statuses.push(await get(panel.url + file));
      await panel.close();
      await radio.close();
      await radio.destroy();
      console.log(statuses.join());
    })();
  `], { cwd: project });
  assert.deepStrictEqual([page.status, page.out.trim()], [0, '200,200,200,200'], page.out);

  // TypeScript: the repository's uses of every declared method compile against
  // the installed package, resolved the way a user's compiler resolves it.
  const tsc = require.resolve('typescript/bin/tsc', { paths: [root] });
  const typesDir = path.join(root, 'test', 'types');
  const uses = fs.readdirSync(typesDir).filter((f) => f.endsWith('.ts'));
  fs.mkdirSync(path.join(project, 'good'));
  for (const f of uses) fs.copyFileSync(path.join(typesDir, f), path.join(project, 'good', f));
  fs.mkdirSync(path.join(project, 'bad'));
  fs.writeFileSync(path.join(project, 'bad', 'misuse.ts'), MISUSES);
  const compile = (sub) => {
    fs.writeFileSync(path.join(project, `tsconfig.${sub}.json`), JSON.stringify({
      compilerOptions: { strict: true, noEmit: true, target: 'es2020', module: 'node16', moduleResolution: 'node16', types: [] },
      include: [`${sub}/*.ts`],
    }));
    return run(process.execPath, [tsc, '-p', `tsconfig.${sub}.json`], { cwd: project });
  };
  const good = compile('good');
  assert.strictEqual(good.status, 0, `the uses do not compile against the package:\n${good.out}`);

  const bad = compile('bad');
  assert.notStrictEqual(bad.status, 0, 'the misuses compiled');
  const lines = MISUSES.split('\n');
  const expected = lines.map((l, i) => (l.includes('// misuse') ? i + 1 : 0)).filter(Boolean);
  const reported = new Set([...bad.out.matchAll(/misuse\.ts\((\d+),\d+\): error/g)].map((m) => Number(m[1])));
  assert.deepStrictEqual(expected.filter((l) => !reported.has(l)), [], `misuses that compiled:\n${bad.out}`);
  assert.deepStrictEqual([...reported].filter((l) => !expected.includes(l)), [], `errors on sound lines:\n${bad.out}`);
});
