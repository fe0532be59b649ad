'use strict';
// The native sources stand on floors that run one way: registration ->
// features -> the object -> the shared object machinery -> Hamlib's services
// -> helpers that know no other file. A file may include, and call into,
// only its own floor and those below, and no two files reach each other.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.join(__dirname, '..');
const src = path.join(root, 'src');

// Bottom first. A file not named here is a feature.
const FLOORS = [
  ['helpers', ['name_table', 'error_codes', 'throw_helpers', 'boundary_checks', 'object_address']],
  ["Hamlib's services", ['hamlib_services']],
  ['the shared object machinery', ['call_thread', 'environment', 'async_worker', 'hamlib_object', 'exit_guard']],
  ['the objects', ['rig_connection', 'rotator']],
  ['features', []],
  ['registration', ['module']],
];
const FEATURES = FLOORS.findIndex(([name]) => name === 'features');
const floorOf = (unit) => {
  const i = FLOORS.findIndex(([, units]) => units.includes(unit));
  return i < 0 ? FEATURES : i;
};
const floorName = (unit) => `${unit} (${FLOORS[floorOf(unit)][0]})`;

// A .h/.cc pair is one unit; the code of each, without its comments.
function sources() {
  const units = new Map();
  for (const file of fs.readdirSync(src).filter((f) => /\.(h|cc)$/.test(f))) {
    const unit = file.replace(/\.(h|cc)$/, '');
    const code = fs.readFileSync(path.join(src, file), 'utf8').replace(/\/\*[\s\S]*?\*\//g, '').replace(/\/\/.*$/gm, '');
    units.set(unit, `${units.get(unit) || ''}\n${code}`);
  }
  return units;
}

function includeGraph(units) {
  const graph = new Map();
  for (const [unit, code] of units) {
    const targets = [...code.matchAll(/^\s*#\s*include\s+"([^"]+)\.h"/gm)].map((m) => m[1]).filter((t) => t !== unit);
    graph.set(unit, new Set(targets));
  }
  return graph;
}

test('every include of a native file goes to its own floor or one below', () => {
  const graph = includeGraph(sources());
  const upward = [];
  for (const [from, targets] of graph) {
    for (const to of targets) {
      assert.ok(graph.has(to), `${from} includes ${to}.h, which is not in src/`);
      if (floorOf(to) > floorOf(from)) upward.push(`${floorName(from)} includes ${floorName(to)}`);
    }
  }
  assert.deepStrictEqual(upward, []);
});

test('no two native files reach each other through their includes', () => {
  const graph = includeGraph(sources());
  const state = new Map();
  const circles = [];
  const visit = (unit, trail) => {
    state.set(unit, 'open');
    for (const next of graph.get(unit) || []) {
      if (state.get(next) === 'open') circles.push([...trail.slice(trail.indexOf(next)), next].join(' -> '));
      else if (!state.has(next)) visit(next, [...trail, next]);
    }
    state.set(unit, 'done');
  };
  for (const unit of graph.keys()) if (!state.has(unit)) visit(unit, [unit]);
  assert.deepStrictEqual(circles, []);
});

test('the machinery and Hamlib\'s services name no class of objects and no kind of handle', () => {
  const named = [];
  for (const [unit, code] of sources()) {
    if (floorOf(unit) < floorOf('hamlib_services') || floorOf(unit) >= floorOf('rig_connection')) continue;
    for (const word of ['NodeMovane', 'RigWorker', 'RIG', 'NodeRotator', 'RotWorker', 'ROT']) {
      if (new RegExp(`\\b${word}\\b`).test(code)) named.push(`${unit} names ${word}`);
    }
  }
  assert.deepStrictEqual(named, []);
});

// A class a header defines is one class for the whole module: two headers
// defining one name would link as one, each file using the other's layout.
test('no two headers define a class of the same name', () => {
  const where = new Map();
  for (const file of fs.readdirSync(src).filter((f) => f.endsWith('.h'))) {
    const code = fs.readFileSync(path.join(src, file), 'utf8');
    for (const [, name] of code.matchAll(/^(?:struct|class)\s+(\w+)\s*(?:final\s*)?[:{]/gm)) {
      where.set(name, [...(where.get(name) || []), file]);
    }
  }
  assert.deepStrictEqual([...where].filter(([, files]) => files.length > 1).map(([name, files]) => `${name}: ${files.join(', ')}`), []);
});

// The built objects show the calls: a function that a lower floor's object
// leaves undefined must not be one that a feature's (or the registration's)
// object defines.
const objects = path.join(root, 'build', 'Release', 'obj.target', 'movane', 'src');
const built = fs.existsSync(objects) && spawnSync('nm', ['--version']).status === 0;
test('no object file below the features calls a function defined in a feature', { skip: !built && `no build in ${objects}, or no nm` }, () => {
  const nm = (args, file) => spawnSync('nm', [...args, path.join(objects, file)], { encoding: 'utf8' }).stdout;
  const files = fs.readdirSync(objects).filter((f) => f.endsWith('.o'));
  const definedAbove = new Map();
  for (const file of files.filter((f) => floorOf(f.replace(/\.o$/, '')) >= FEATURES)) {
    for (const line of nm(['--defined-only'], file).split('\n')) {
      const [, type, symbol] = line.trim().split(/\s+/);
      // Strong definitions: code and data of the feature's own source.
      if (/^[TDBR]$/.test(type || '')) definedAbove.set(symbol, file);
    }
  }
  assert.ok(definedAbove.size > 0, 'the features define no function');
  const calls = [];
  for (const file of files.filter((f) => floorOf(f.replace(/\.o$/, '')) < FEATURES)) {
    for (const symbol of nm(['--undefined-only', '--format=just-symbols'], file).split('\n').filter(Boolean)) {
      if (definedAbove.has(symbol)) calls.push(`${file} calls ${symbol} of ${definedAbove.get(symbol)}`);
    }
  }
  assert.deepStrictEqual(calls, []);
});
