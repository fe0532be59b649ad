'use strict';
// A Rotator on Hamlib's dummy rotator, opened, and released after the test.
const path = require('path');

const { Rotator } = require(path.join(__dirname, '..', '..'));

async function openDummy(t, options) {
  const rot = new Rotator(1, options);
  t.after(async () => {
    if (rot.getConnectionInfo().isOpen) await rot.close();
    await rot.destroy();
  });
  await rot.open();
  return rot;
}

module.exports = { openDummy };
