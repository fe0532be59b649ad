#!/usr/bin/env node
'use strict';
// Tune a radio and read it back: node examples/tune.js [MODEL] [PORT]
// With no arguments it uses Hamlib's dummy rig, which needs no hardware.
const { Movane } = require('..');

async function main() {
  const model = Number(process.argv[2] || 1);
  const rig = process.argv[3] ? new Movane(model, process.argv[3]) : new Movane(model);
  try {
    await rig.open();
    await rig.setFrequency(14074000, 'VFO-A');
    await rig.setMode('USB', 'wide');
    console.log('frequency', await rig.getFrequency('VFO-A'));
    console.log('mode', await rig.getMode());
    console.log('strength', await rig.getStrength());
    await rig.close();
  } finally {
    await rig.destroy();
  }
}

main().catch((err) => {
  console.error(err.message);
  process.exitCode = 1;
});
