'use strict';
// One Hamlib call at a time per object, in call order; objects in parallel.
const test = require('node:test');
const assert = require('node:assert');
const { runWithFaults } = require('./helpers/fault');

test('calls of one object never overlap and settle in call order; two objects run in parallel', async () => {
  const { result, calls, code } = await runWithFaults({ rig_get_freq: { status: -6, delay: 30 } }, `
    const a = new Movane(1), b = new Movane(1);
    await a.open(); await b.open();
    const order = { a: [], b: [] };
    const all = [];
    for (let i = 0; i < 8; i++) {
      all.push(a.getFrequency().catch((e) => { order.a.push(i); return e.message; }));
      all.push(b.getFrequency().catch((e) => { order.b.push(i); return e.message; }));
    }
    const messages = await Promise.all(all);
    return { order, messages: [...new Set(messages)] };
  `);
  assert.strictEqual(code, 0);
  assert.deepStrictEqual(result.order.a, [0, 1, 2, 3, 4, 5, 6, 7]);
  assert.deepStrictEqual(result.order.b, [0, 1, 2, 3, 4, 5, 6, 7]);
  assert.deepStrictEqual(result.messages, ['IO error']);
  const names = calls.map((c) => c.fn);
  assert.ok(!names.includes('overlap'), 'two calls on one handle were in flight at once');
  assert.ok(names.includes('parallel'), 'the two objects never ran at the same time');
});

test('opens and closes of different objects are made one at a time', async () => {
  const { result, calls, code } = await runWithFaults({ rig_open: { delay: 20 } }, `
    const rigs = [new Movane(1), new Movane(1), new Movane(1)];
    return await Promise.all(rigs.map((r) => r.open()));
  `);
  assert.strictEqual(code, 0);
  assert.deepStrictEqual(result, [0, 0, 0]);
  const names = calls.map((c) => c.fn);
  assert.strictEqual(names.filter((n) => n === 'rig_open').length, 3);
  assert.ok(!names.includes('parallel'), 'two opens ran at once');
});

test('destroy issued while calls are queued: earlier calls complete, later ones reject', async () => {
  const { result, code, signal } = await runWithFaults({ rig_open: { delay: 20 } }, `
    const r = new Movane(1);
    const settle = (p) => p.then((v) => ['ok', v], (e) => ['err', e.message]);
    const first = [settle(r.open()), settle(r.open())];
    const destroyed = settle(r.destroy());
    const later = [settle(r.open()), settle(r.destroy())];
    let guard;
    try { r.close(); } catch (e) { guard = e.message; }   // the guard sees the state now: open has not run yet
    return { first: await Promise.all(first), destroyed: await destroyed, later: await Promise.all(later),
             guard, info: r.getConnectionInfo().isOpen };
  `);
  assert.strictEqual(signal, null);
  assert.strictEqual(code, 0);
  const D = 'RIG is not initialized or has been destroyed';
  assert.deepStrictEqual(result.first, [['ok', 0], ['ok', 0]]);
  assert.deepStrictEqual(result.destroyed, ['ok', 0]);
  assert.deepStrictEqual(result.later, [['err', D], ['err', D]]);
  assert.strictEqual(result.guard, 'Rig is not open!');
  assert.strictEqual(result.info, false);
});

test('many objects working at once, each on its own thread, leave Hamlib intact', async () => {
  // Hamlib's own debug log and its open/close are not safe across threads;
  // this load aborted or crashed the process before they were kept apart.
  const { result, code, signal, stderr } = await runWithFaults({}, `
    const settle = (p) => p.then(() => 1, () => 0);
    for (let round = 0; round < 2; round++) {
      const rigs = Array.from({ length: 8 }, () => new Movane(1));
      await Promise.all(rigs.map((r) => r.open()));
      const work = [];
      for (let i = 0; i < 40; i++) {
        for (const r of rigs) work.push(settle(r.getFrequency()), settle(r.setSplitFreq(14e6 + i)), settle(r.getMode()), settle(r.getLevel('AF')));
      }
      await Promise.all(work);
      await Promise.all(rigs.map((r) => r.close()));
      await Promise.all(rigs.map((r) => r.open()));
      await Promise.all(rigs.map((r) => r.destroy()));
    }
    return 'intact';
  `, { env: { UV_THREADPOOL_SIZE: '16' } });
  assert.strictEqual(signal, null, stderr.slice(-500));
  assert.strictEqual(code, 0);
  assert.strictEqual(result, 'intact');
});

test('a radio stuck in a call holds none of libuv\'s pool: file reads go on meanwhile', async () => {
  const { result, code, stderr } = await runWithFaults({ rig_get_freq: { delay: 1500 } }, `
    const fsp = require('fs').promises;
    const rigs = [new Movane(1), new Movane(1)];
    for (const r of rigs) await r.open();
    const order = [];
    const stuck = rigs.map((r, i) => r.getFrequency().then(() => order.push('radio ' + i)));
    for (let i = 0; i < 3; i++) await fsp.readFile(${JSON.stringify(__filename)}).then(() => order.push('read ' + i));
    await Promise.all(stuck);
    return order;
  `, { env: { UV_THREADPOOL_SIZE: '1' } });
  assert.strictEqual(code, 0, stderr);
  assert.deepStrictEqual(result.slice(0, 3), ['read 0', 'read 1', 'read 2']);
});

test('a pending call shows in async_hooks as movane:<method>, and settles in its own async context', async () => {
  const { result, code, stderr } = await runWithFaults({}, `
    const async_hooks = require('async_hooks');
    const types = new Map();
    const entered = new Set();
    const hook = async_hooks.createHook({
      init(id, type) { if (type.startsWith('movane:')) types.set(id, type); },
      before(id) { if (types.has(id)) entered.add(types.get(id)); },
    }).enable();
    const r = new Movane(1);
    await r.open();
    const pending = [r.getFrequency(), r.setLevel('AF', 0.5), r.getCtcssTone()];
    const whilePending = [...types.values()];
    await Promise.all(pending);
    hook.disable();
    return { whilePending, entered: [...entered] };
  `);
  assert.strictEqual(code, 0, stderr);
  assert.deepStrictEqual(result.whilePending, ['movane:open', 'movane:getFrequency', 'movane:setLevel', 'movane:getCtcssTone']);
  assert.deepStrictEqual(result.entered.sort(), ['movane:getCtcssTone', 'movane:getFrequency', 'movane:open', 'movane:setLevel']);
});

test('an object lets its thread go when it is closed, destroyed or idle for a few seconds; a thread let go serves another object, then ends', async () => {
  const { result, code, stderr } = await runWithFaults({}, `
    const fs = require('fs');
    // The module's threads by name, as thread ids: those an object holds, and
    // those waiting for one (Hamlib 4.6 and later start threads of their own).
    const named = (name) => fs.readdirSync('/proc/self/task')
      .filter((t) => { try { return fs.readFileSync('/proc/self/task/' + t + '/comm', 'utf8').trim() === name; } catch (_) { return false; } });
    const held = () => named('movane');
    const spare = () => named('movane-spare');
    // Polls until no more than count threads of the kind are left, for at most ms.
    const settled = async (kind, count, ms) => {
      for (const end = Date.now() + ms; kind().length > count && Date.now() < end;) await new Promise((res) => setTimeout(res, 20));
      return kind().length;
    };
    const base = held().length;
    const rigs = Array.from({ length: 6 }, () => new Movane(1));
    await Promise.all(rigs.map((r) => r.open()));
    await Promise.all(rigs.map((r) => r.getFrequency()));
    const busy = held().length - base;
    await Promise.all(rigs.slice(0, 3).map((r) => r.close()));
    await Promise.all(rigs.slice(3, 5).map((r) => r.destroy()));
    const left = (await settled(held, base + 1, 1000)) - base;
    const kept = held();
    const waiting = spare();
    // A new object's first call takes one of them: no thread is made.
    const next = new Movane(1);
    await next.open();
    const taken = held().filter((t) => !kept.includes(t));
    await next.destroy();
    const idle = (await settled(held, base, 6000)) - base;
    const sparesEnd = await settled(spare, 0, 6000);
    await rigs[5].getFrequency();
    return { busy, left, waiting: waiting.length, reused: taken.length === 1 && waiting.includes(taken[0]), idle, sparesEnd, again: held().length - base };
  `);
  assert.strictEqual(code, 0, stderr);
  assert.deepStrictEqual(result, { busy: 6, left: 1, waiting: 5, reused: true, idle: 0, sparesEnd: 0, again: 1 });
});

test('a never-opened object is released without a thread, also after other calls; when another object\'s open holds the port, its release waits on a thread, not on the JavaScript thread', async () => {
  const { result, code, stderr } = await runWithFaults({ rig_open: { delay: 1500, times: 1 } }, `
    const fs = require('fs');
    const threads = () => fs.readdirSync('/proc/self/task')
      .filter((t) => { try { return fs.readFileSync('/proc/self/task/' + t + '/comm', 'utf8').trim().startsWith('movane'); } catch (_) { return false; } }).length;
    const base = threads();
    const released = [];
    for (let i = 0; i < 20; i++) released.push(await new Movane(1).destroy());
    const configured = new Movane(1);
    await configured.setPttType('RIG');
    const afterSettings = await configured.destroy();
    const made = threads() - base;
    // Made on this thread, it is settled before the event loop turns.
    let atOnce = false;
    new Movane(1).destroy().then(() => { atOnce = true; });
    for (let i = 0; i < 5; i++) await null;
    const again = await configured.setPttType('DTR').then(() => 'resolved', (e) => e.message);
    // The port lock is held for 1.5 s by another object's open.
    const opening = new Movane(1);
    const open = opening.open();
    await new Promise((res) => setTimeout(res, 200));
    let ticks = 0;
    const ticker = setInterval(() => { ticks++; }, 10);
    const waited = new Movane(1);
    const status = await waited.destroy();
    clearInterval(ticker);
    await open;
    await opening.destroy();
    return { released: [...new Set(released)], afterSettings, made, atOnce, again, status, ticking: ticks > 5 };
  `);
  assert.strictEqual(code, 0, stderr);
  assert.deepStrictEqual(result, {
    released: [0], afterSettings: 0, made: 1, atOnce: true, again: 'RIG is not initialized or has been destroyed', status: 0, ticking: true,
  });
});
