'use strict';
// What the commands that set the rotator turning share: the command, then
// waiting while it turns, until it is there, the program is interrupted
// (SIGINT, SIGTERM: the rotator is stopped, as it would be at any exit) or
// the rotator fails; then where it is.
const { call } = require('../target');
const { readReport } = require('./report');

// A rotator whose position has not changed for this long has stopped; one
// still short of its target this long has stalled (at an end stop, or a
// position it cannot reach).
const STILL_MS = 1500;
const STALL_MS = 5000;
// One that does not say whether it is turning (rotctld's client does not
// ask) is within its resolution of the target before it gets there: it is
// there once its position has stood still this long.
const SETTLE_MS = 750;

// Resolves 'there' once the rotator is where the command sent it: at the
// position set ('arrived'; 'stalled' when it stops short of it), or, for a
// command with no target of its own (park), once it reports itself stopped
// or its position stands still. The states read before arm() (the
// command's return) say nothing of it.
function untilThere(rot, target) {
  let arm;
  let cancel;
  const there = new Promise((resolve, reject) => {
    let armed = false;
    let arrived = false;
    let still = null;
    const keepAlive = setInterval(() => {}, 60000);
    const end = (settle, value) => {
      clearInterval(keepAlive);
      clearTimeout(still);
      rot.off('arrived', onArrived).off('change', onChange).off('offline', onOffline);
      process.off('SIGINT', onSignal).off('SIGTERM', onSignal);
      settle(value);
    };
    const onArrived = () => {
      if (rot.state && Array.isArray(rot.state.status)) return end(resolve, 'there');
      arrived = true;
      return standStill();
    };
    const onOffline = (err) => end(reject, err);
    const onSignal = () => end(resolve, 'interrupted');
    const standStill = () => {
      clearTimeout(still);
      if (arrived) still = setTimeout(() => end(resolve, 'there'), SETTLE_MS);
      else if (target) still = setTimeout(() => end(resolve, 'stalled'), STALL_MS);
      else still = setTimeout(() => end(resolve, 'there'), STILL_MS);
    };
    const onChange = (changed, state) => {
      if (!armed) return;
      if (target || !state.status) standStill();
      else if (state.status.includes('MOVING')) clearTimeout(still);
      else end(resolve, 'there');
    };
    arm = () => {
      armed = true;
      // Also a rotator that does not move at all.
      standStill();
    };
    cancel = () => end(resolve, 'cancelled');
    rot.on('arrived', onArrived).on('change', onChange).on('offline', onOffline);
    process.on('SIGINT', onSignal).on('SIGTERM', onSignal);
  });
  return { there, arm, cancel };
}

// Sends command(rot) (what: what it does, for its failure), waits, and
// returns where the rotator is with how it ended ({ ..., interrupted } or
// { ..., stalled }).
async function turn(t, what, command, { target = false } = {}) {
  const { there, arm, cancel } = untilThere(t.rot, target);
  try {
    await call(t, `${t.where}: cannot ${what}`, () => command(t.rot));
  } catch (err) {
    cancel();
    throw err;
  }
  arm();
  const ended = await there.catch((err) => { throw new Error(`${t.where}: ${err.message}`); });
  if (ended === 'interrupted') await call(t, `${t.where}: cannot stop`, () => t.rot.stop());
  const report = await call(t, `${t.where}: cannot read the position`, () => readReport(t));
  return ended === 'there' ? report : { ...report, [ended]: true };
}

module.exports = { turn };
