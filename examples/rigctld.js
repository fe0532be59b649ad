#!/usr/bin/env node
'use strict';
// Follow a radio served by rigctld: node examples/rigctld.js HOST:PORT
// (for a try: rigctld -m 1 -T 127.0.0.1 -t 4532, then node examples/rigctld.js 127.0.0.1:4532)
const { Movane } = require('..');

async function main() {
  const address = process.argv[2] || '127.0.0.1:4532';
  const rig = new Movane(2, address);   // an address always means Hamlib's network model
  await rig.open();
  let last;
  const timer = setInterval(async () => {
    try {
      const frequency = await rig.getFrequency();
      if (frequency !== last) console.log(new Date().toISOString(), frequency);
      last = frequency;
    } catch (err) {
      console.error('read failed:', err.message);
    }
  }, 1000);
  process.once('SIGINT', async () => {
    clearInterval(timer);
    await rig.close().catch(() => {});
    await rig.destroy();
  });
}

main().catch((err) => {
  console.error(err.message);
  process.exitCode = 1;
});
