'use strict';
// Runs a list of calls on an open dummy rig under the failure-injection
// library and hands back, per call, its outcome and the first Hamlib call of
// the named function that it made (Hamlib calls itself too, so each call is
// fenced by a marker call that nothing else makes).
const { runWithFaults } = require('./fault');

// RIT offsets no test uses; the dummy rig takes them at once, calling
// nothing else.
const MARKER_BASE = 1000000000;

// Source text for a value, keeping NaN, the infinities and undefined.
function source(value) {
  if (typeof value === 'number' && !Number.isFinite(value)) return String(value);
  if (value === undefined) return 'undefined';
  return JSON.stringify(value);
}

// cases: [{ method, args, fn }]; resolves [{ outcome, call }], where outcome
// is { value } or { error } and call the args object Hamlib's fn was given (or null).
async function recordCalls(cases, { faults = {}, model = 1 } = {}) {
  const list = `[${cases.map((c) => `[${JSON.stringify(c.method)}, [${c.args.map(source).join(', ')}]]`).join(',\n')}]`;
  const body = `
    const rig = new Movane(${model});
    await rig.open();
    const out = [];
    const list = ${list};
    for (let i = 0; i < list.length; i++) {
      await rig.setRit(${MARKER_BASE} + i);
      const [method, args] = list[i];
      try { out.push({ value: await rig[method](...args) }); } catch (e) { out.push({ error: e.message }); }
    }
    await rig.setRit(${MARKER_BASE} + list.length);
    await rig.close();
    await rig.destroy();
    return out;`;
  const run = await runWithFaults(faults, body);
  if (!Array.isArray(run.result)) throw new Error(`child failed: ${JSON.stringify(run.result)} ${run.stderr}`);
  const marks = run.calls
    .map((c, at) => ({ c, at }))
    .filter(({ c }) => c.fn === 'rig_set_rit' && Number(c.args.offset) >= MARKER_BASE)
    .map(({ at }) => at);
  return cases.map((c, i) => {
    const segment = run.calls.slice(marks[i] + 1, marks[i + 1]);
    const hit = segment.find((call) => call.fn === c.fn);
    return { outcome: run.result[i], call: hit ? hit.args : null, calls: segment };
  });
}

module.exports = { recordCalls };
