'use strict';
// Every model number from 0 to 65535, constructed in one child process:
// Hamlib must never end the process (it exits on some unknown models), known
// models construct and unknown ones throw the connection object's TypeError.
const test = require('node:test');
const assert = require('node:assert');
const { runWithFaults } = require('./helpers/fault');

test('constructing every model number 0..65535 never ends the process; known construct, unknown throw', async () => {
  const r = await runWithFaults({}, `
    const known = new Set(Movane.getSupportedRigs().map((m) => m.rigModel));
    const wrong = [];
    const releases = [];
    let constructed = 0;
    let refused = 0;
    for (let model = 0; model <= 65535; model++) {
      let rig = null;
      try {
        rig = new Movane(model);
      } catch (e) {
        refused++;
        const text = 'Unable to initialize rig (model: ' + model + '). Please check if the model number is valid.';
        if (known.has(model) || !(e instanceof TypeError) || e.message !== text) {
          wrong.push({ model, known: known.has(model), error: String(e) });
        }
        continue;
      }
      constructed++;
      const info = rig.getConnectionInfo();
      if (!known.has(model) || info.originalModel !== model || info.isOpen) wrong.push({ model, constructed: true, info });
      releases.push(rig.destroy());
    }
    const released = await Promise.allSettled(releases);
    return {
      known: known.size, constructed, refused, wrong: wrong.slice(0, 20),
      releaseFailures: released.filter((x) => x.status !== 'fulfilled' || x.value !== 0).length,
    };
  `, { timeout: 120000 });
  assert.strictEqual(r.signal, null, r.stderr.slice(-2000));
  assert.strictEqual(r.code, 0, `the process ended early (exit ${r.code}): ${r.stdout.slice(-500)} ${r.stderr.slice(-2000)}`);
  assert.ok(r.result && !r.result.uncaught, JSON.stringify(r.result));
  assert.deepStrictEqual(r.result.wrong, []);
  assert.ok(r.result.known > 200, `catalogue of ${r.result.known} models`);
  assert.strictEqual(r.result.constructed, r.result.known);
  assert.strictEqual(r.result.refused, 65536 - r.result.known);
  assert.strictEqual(r.result.releaseFailures, 0);
});
