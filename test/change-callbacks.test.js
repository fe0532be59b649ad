'use strict';
// Hamlib's frequency and PTT callbacks (the dummy rig calls them from
// Hamlib 4.7): a Radio reports them as 'change' at once, without waiting
// for its next snapshot, and nothing reaches standard output; a snapshot
// read before a callback does not undo it; a Radio that is dropped unclosed
// is still collected and its handle released.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const root = path.join(__dirname, '..');
const { hamlib } = require('./helpers/hamlib');
const { runAlone } = require('./helpers/radio');
const { runWithFaults } = require('./helpers/fault');

const MARK = 'line ';
// The program's own lines are JSON after MARK; anything else on standard
// output is not the program's.
function ownLines(out) {
  const lines = out.split('\n').filter(Boolean);
  const foreign = lines.filter((l) => !l.startsWith(MARK));
  return { foreign, own: lines.filter((l) => l.startsWith(MARK)).map((l) => JSON.parse(l.slice(MARK.length))) };
}

const fires = hamlib().freqEvents && hamlib().pttEvents;
test('a Radio reports Hamlib\'s frequency and PTT callbacks as changes at once, and prints nothing of them',
  { skip: !fires && `${hamlib().version} never calls these callbacks of the dummy rig` }, async () => {
    const { code, signal, out } = await runAlone(`
      const { Radio } = require(${JSON.stringify(root)});
      const line = (value) => process.stdout.write(${JSON.stringify(MARK)} + JSON.stringify(value) + '\\n');
      (async () => {
        // No snapshot but the first for ten minutes: what follows comes from the callbacks.
        const radio = new Radio(1, { poll: 600000 });
        await radio.setPttType('RIG');
        const changes = [];
        let next = null;
        radio.on('change', (changed) => { changes.push(changed); if (next) next(); });
        const change = () => new Promise((resolve) => { next = resolve; });
        const first = change();
        await radio.open();
        await first;
        for (const call of [() => radio.setFrequency(7074000), () => radio.setFrequency(7075000, 'VFO-B'),
          () => radio.setPtt(true), () => radio.setPtt(false)]) {
          const seen = change();
          await call();
          await seen;
        }
        // A snapshot asked for before a change may settle after it: the change stands.
        const [state] = await Promise.all([radio.getState(), radio.setFrequency(14074000)]);
        for (let i = 0; i < 500 && radio.state.frequency !== 14074000; i++) await new Promise((r) => setTimeout(r, 10));
        await new Promise((r) => setTimeout(r, 50));
        line({ changes: changes.slice(1), state: state.frequency, now: radio.state.frequency });
        await radio.close();
        await radio.destroy();
      })();
    `);
    assert.deepStrictEqual({ code, signal }, { code: 0, signal: null });
    const { foreign, own } = ownLines(out);
    assert.deepStrictEqual(foreign, [], 'nothing but the program\'s own output');
    assert.strictEqual(own.length, 1, out);
    const [{ changes, state, now }] = own;
    // The program ends within seconds, long before a second snapshot.
    assert.deepStrictEqual(changes.slice(0, 4), [{ frequency: 7074000 }, { otherFrequency: 7075000 }, { ptt: true }, { ptt: false }]);
    // Whichever came first, the change to 14.074 MHz is the last word.
    assert.deepStrictEqual(changes.slice(4).map((c) => c.frequency).filter((f) => f !== undefined).at(-1), 14074000);
    assert.strictEqual(now, 14074000);
    assert.ok(state === 7074000 || state === 14074000, `the snapshot read ${state}`);
  });

test('a callback heard while a snapshot is being read is not undone by that snapshot', async () => {
  // The fault fixture calls the frequency callback while the second snapshot
  // waits for its last reading: the snapshot's frequency was read before.
  const { result, stderr } = await runWithFaults({ rig_get_powerstat: { freq_event: 7074000, delay: 300, after: 1, times: 1 } }, `
    const { Radio } = require(${JSON.stringify(root)});
    const radio = new Radio(1, { poll: 600000 });
    const changes = [];
    radio.on('change', (changed) => changes.push(changed.frequency));
    const first = new Promise((resolve) => radio.once('change', resolve));
    await radio.open();
    await first;
    const snapshot = await radio.getState();
    await new Promise((resolve) => setImmediate(resolve));
    const now = radio.state.frequency;
    await radio.destroy();
    return { read: snapshot.frequency, now, changes: changes.slice(1).filter((f) => f !== undefined) };`);
  assert.deepStrictEqual(result, { read: 7074000, now: 7074000, changes: [7074000] }, stderr);
});

test('a Radio dropped while open is still collected, and its handle released', async () => {
  const { result, calls, stderr } = await runWithFaults({}, `
    const { Radio } = require(${JSON.stringify(root)});
    let collected = false;
    const registry = new FinalizationRegistry(() => { collected = true; });
    await (async () => {
      const radio = new Radio(1);
      radio.on('offline', () => {});
      await radio.open();
      await radio.setFrequency(7074000);
      registry.register(radio, 'radio');
    })();
    for (let i = 0; i < 50 && !collected; i++) {
      global.gc();
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
    return { collected };`);
  assert.deepStrictEqual(result, { collected: true }, stderr);
  assert.strictEqual(calls.filter((c) => c.fn === 'rig_cleanup').length, 1, 'the handle is released');
});
