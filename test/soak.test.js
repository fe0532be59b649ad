'use strict';
// Soak: 8 objects, 10,000 mixed operations each, all started without
// awaiting, with destroy and dropped references (collected with gc()) at
// random points. Nothing may crash, every promise must settle, and the calls
// of each object must settle in the order they were made.
// Replay: MOVANE_SOAK_SEED=N node --test test/soak.test.js
const test = require('node:test');
const assert = require('node:assert');
const { runWithFaults } = require('./helpers/fault');

const seed = process.env.MOVANE_SOAK_SEED ? Number(process.env.MOVANE_SOAK_SEED) : (Date.now() % 1e9) | 0;

test(`soak: 8 objects x 10,000 unawaited operations settle in call order (seed ${seed})`, async () => {
  const r = await runWithFaults({}, `
    let a = ${seed} >>> 0;
    const rand = () => {
      a = (a + 0x6d2b79f5) >>> 0;
      let t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    // Operations with their weights.
    // setFrequency costs ~20 ms on the dummy, so it is rare.
    const candidates = [
      ['open', 40, (r) => r.open()],
      ['close', 30, (r) => r.close()],
      ['destroy', 1, (r) => r.destroy()],
      ['getConnectionInfo', 20, (r) => r.getConnectionInfo()],
      ['getSupportedModes', 10, (r) => r.getSupportedModes()],
      ['getFrequency', 200, (r) => r.getFrequency()],
      ['setFrequency', 2, (r) => r.setFrequency(7000000 + Math.floor(rand() * 1000) * 100)],
      ['getMode', 80, (r) => r.getMode()],
      ['getVfo', 80, (r) => r.getVfo()],
      ['setVfo', 20, (r) => r.setVfo(rand() < 0.5 ? 'VFO-A' : 'VFO-B')],
      ['getPowerstat', 60, (r) => r.getPowerstat()],
      ['getLevel', 60, (r) => r.getLevel('AF')],
      ['setLevel', 20, (r) => r.setLevel('AF', rand())],
      ['getFunction', 40, (r) => r.getFunction('NB')],
      ['getPtt', 40, (r) => r.getPtt()],
      ['getSplit', 40, (r) => r.getSplit()],
      ['getRit', 40, (r) => r.getRit()],
      ['getTuningStep', 40, (r) => r.getTuningStep()],
      ['getCtcssTone', 40, (r) => r.getCtcssTone()],
      ['memCount', 20, (r) => r.memCount()],
      ['getAntenna', 20, (r) => r.getAntenna()],
    ];
    const total = candidates.reduce((s, c) => s + c[1], 0);
    const pick = () => {
      let x = rand() * total;
      for (const c of candidates) { if ((x -= c[1]) < 0) return c; }
      return candidates[candidates.length - 1];
    };

    const OBJECTS = 8;
    const OPS = 10000;
    const objects = [];        // every instance made, with its record
    const slots = [];
    const make = () => {
      const rig = new Movane(1);
      const rec = { started: 0, settled: [], rejectedOther: [] };
      objects.push(rec);
      return { rig, rec };
    };
    for (let i = 0; i < OBJECTS; i++) slots.push(make());
    const promises = [];
    let thrown = 0;
    let dropped = 0;
    for (let op = 0; op < OPS; op++) {
      for (let i = 0; i < OBJECTS; i++) {
        let slot = slots[i];
        const x = rand();
        if (x < 0.0005) {
          // Drop the reference (its pending calls keep it alive) and collect.
          slots[i] = slot = make();
          dropped++;
          if (rand() < 0.5) global.gc();
        }
        const [name, , call] = pick();
        let p;
        try {
          p = call(slot.rig);
        } catch (e) {
          thrown++;
          continue;
        }
        if (!p || typeof p.then !== 'function') continue;
        const seq = slot.rec.started++;
        const rec = slot.rec;
        promises.push(p.then(
          () => { rec.settled.push(seq); },
          (e) => {
            rec.settled.push(seq);
            if (!(e instanceof Error) || !e.message) rec.rejectedOther.push(name + ': ' + String(e));
          }));
      }
      if (op % 1000 === 999) await new Promise((r) => setImmediate(r));
    }
    global.gc();
    let timer;
    const all = await Promise.race([
      Promise.all(promises).then(() => true),
      new Promise((r) => { timer = setTimeout(() => r(false), 60000); }),
    ]);
    clearTimeout(timer);
    const outOfOrder = objects.filter((rec) => rec.settled.some((s, i) => s !== i)).length;
    const unsettled = objects.reduce((s, rec) => s + rec.started - rec.settled.length, 0);
    for (const s of slots) { try { await s.rig.destroy(); } catch (_) { /* destroyed already */ } }
    global.gc();
    return {
      all, outOfOrder, unsettled, thrown, dropped, promises: promises.length, objects: objects.length,
      methods: candidates.map((c) => c[0]),
      badRejections: objects.flatMap((rec) => rec.rejectedOther).slice(0, 10),
    };
  `, { timeout: 120000 });
  const replay = `replay: MOVANE_SOAK_SEED=${seed} node --test test/soak.test.js`;
  assert.strictEqual(r.signal, null, `killed by ${r.signal}; ${replay}\n${r.stderr.slice(-2000)}`);
  assert.strictEqual(r.code, 0, `exit ${r.code}; ${replay}\n${r.stderr.slice(-2000)}`);
  assert.ok(r.result && !r.result.uncaught, `${JSON.stringify(r.result)}; ${replay}`);
  const s = r.result;
  assert.strictEqual(s.all, true, `promises left pending after 60 s: ${s.unsettled}; ${replay}`);
  assert.strictEqual(s.unsettled, 0, replay);
  assert.strictEqual(s.outOfOrder, 0, `objects whose calls settled out of call order; ${replay}`);
  assert.deepStrictEqual(s.badRejections, [], replay);
  assert.ok(s.promises > 10000, `only ${s.promises} operations were queued (methods: ${s.methods})`);
});
