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
  assert.strictEqual(r.stdout.trim(), 'Movane,Rotator');
});

test('require and import give the class; import\'s default export is what require gives', () => {
  const r = spawnSync(process.execPath, ['--input-type=module', '-e', `
    import movane, { Movane, Radio, listPorts, serve } from ${JSON.stringify(path.join(root, 'index.mjs'))};
    import { createRequire } from 'node:module';
    const req = createRequire(import.meta.url);
    const required = req(${JSON.stringify(root)});
    console.log(JSON.stringify({
      type: typeof Movane,
      same: required.Movane === Movane && movane.Movane === Movane && movane.Radio === Radio && movane.listPorts === listPorts
        && movane.serve === serve,
      defaultIsRequired: movane === required && required.default === required,
      keys: Object.keys(required),
    }));
  `], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  assert.deepStrictEqual(JSON.parse(r.stdout), {
    type: 'function', same: true, defaultIsRequired: true, keys: ['Movane', 'Radio', 'Rotator', 'listPorts', 'serve'],
  });
});

test('require loads the native module and the exit hook only; Radio, the ports and the servers when first used', () => {
  const r = spawnSync(process.execPath, ['-e', `
    const movane = require(${JSON.stringify(root)});
    // Dependencies by their place under node_modules (a copy of the tree may link them from elsewhere).
    const ours = () => Object.keys(require.cache).map((f) => (f.includes('node_modules/')
      ? f.slice(f.lastIndexOf('node_modules/')) : require('path').relative(${JSON.stringify(root)}, f))).sort();
    const builtins = () => process.moduleLoadList.filter((m) => m === 'NativeModule worker_threads');
    const atLoad = { files: ours(), builtins: builtins() };
    const { Radio } = movane;
    const radio = new Radio(1);
    console.log(JSON.stringify({ atLoad, radio: radio instanceof movane.Movane && movane.Radio === Radio,
      afterRadio: ours().filter((f) => f.startsWith('lib/radio')).length > 0 }));
  `], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  assert.deepStrictEqual(JSON.parse(r.stdout), {
    atLoad: {
      files: ['build/Release/movane.node', 'index.js', 'lib/errors.js', 'lib/native.js',
        'node_modules/signal-exit/dist/cjs/index.js', 'node_modules/signal-exit/dist/cjs/signals.js'],
      builtins: [],
    },
    radio: true,
    afterRadio: true,
  });
});

test('a missing build says what is missing and how to get it', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'movane-load-'));
  try {
    // The package's JavaScript without its build.
    fs.copyFileSync(path.join(root, 'index.js'), path.join(dir, 'index.js'));
    fs.cpSync(path.join(root, 'lib'), path.join(dir, 'lib'), { recursive: true });
    const r = spawnSync(process.execPath, ['-e', `
      try { require(${JSON.stringify(dir)}); } catch (e) { console.log(e.code); throw e; }`], { encoding: 'utf8' });
    assert.notStrictEqual(r.status, 0);
    assert.strictEqual(r.stdout.trim(), 'MOVANE_LOAD_FAILED');
    assert.match(r.stderr, /movane: the native module could not be loaded/);
    assert.match(r.stderr, /Possible solutions/);
    assert.match(r.stderr, /npm run build \(needs libhamlib-dev/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('with a Hamlib of another major.minor than its headers the module refuses to load, naming both and the fix', (t) => {
  const { hamlibBuildVersion } = require('./helpers/compile');
  const built = hamlibBuildVersion();
  const majorMinor = (v) => /\d+\.\d+/.exec(v)[0];
  // Every Hamlib on the machine: the default search path and those beside it under /opt.
  const libraryDirs = ['', ...fs.readdirSync('/opt').filter((d) => /^hamlib-/.test(d)).map((d) => path.join('/opt', d, 'lib'))];
  const loads = libraryDirs.map((dir) => {
    const r = spawnSync(process.execPath, ['-e', `
      const m = { exports: {} };
      let error = null;
      let codes = [];
      try { process.dlopen(m, ${JSON.stringify(binary)}); } catch (e) { error = e.message; codes.push(e.code); }
      let wrapped = null;
      try { require(${JSON.stringify(root)}); } catch (e) { wrapped = e.message; codes.push(e.code); }
      const version = error ? null : m.exports.Movane.getHamlibVersion();
      console.log(JSON.stringify({ exports: Object.keys(m.exports), error, wrapped, codes, version }));
    `], { encoding: 'utf8', env: { ...process.env, LD_LIBRARY_PATH: dir } });
    assert.strictEqual(r.status, 0, r.stderr);
    return { dir, ...JSON.parse(r.stdout) };
  });
  for (const load of loads.filter((l) => !l.error)) {
    assert.strictEqual(majorMinor(load.version), majorMinor(built), `${load.dir}: ${load.version} loaded`);
  }
  const refused = loads.filter((l) => l.error);
  if (refused.length === 0) {
    t.skip(`no Hamlib of another major.minor than ${built} on this machine`);
    return;
  }
  for (const load of refused) {
    const m = /^movane\.node was built against Hamlib (\S+) but the loaded libhamlib\.so\.4 is Hamlib (\S+); rebuild it against the installed Hamlib: npm rebuild movane$/.exec(load.error);
    assert.ok(m, `${load.dir}: ${load.error}`);
    assert.strictEqual(m[1], built);
    assert.notStrictEqual(majorMinor(m[2]), majorMinor(built));
    // No class, so no handle can be made.
    assert.deepStrictEqual(load.exports, []);
    assert.deepStrictEqual(load.codes, ['MOVANE_LOAD_FAILED', 'MOVANE_LOAD_FAILED']);
    assert.strictEqual(load.wrapped.split('\n').slice(0, 4).join('\n'), [
      'movane: the native module could not be loaded.', `  ${load.error}`, 'Possible solutions:',
      '- Rebuild it against the Hamlib installed now: npm rebuild movane'].join('\n'));
  }
});
