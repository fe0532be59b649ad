'use strict';
// movane models [TEXT]: the rig models Hamlib supports, filtered by maker or name.
const { Movane } = require('../native');
const { JSON_OPTION } = require('./options');
const { print } = require('./print');

function run(values, positionals) {
  const filter = (positionals[0] || '').toLowerCase();
  const rigs = Movane.getSupportedRigs().filter((r) => !filter
    || r.mfgName.toLowerCase().includes(filter) || r.modelName.toLowerCase().includes(filter));
  if (rigs.length === 0 && !values.json) {
    console.error(`no model matches "${positionals[0]}"`);
    return;
  }
  print(values, rigs, (list) => list.map((r) => `${String(r.rigModel).padStart(6)}  ${r.mfgName.padEnd(16)} `
    + `${r.modelName.padEnd(24)} ${r.rigType.padEnd(12)} ${r.status}`).join('\n'));
}

module.exports = {
  usage: `  models [TEXT]          list the rig models Hamlib supports (TEXT filters by maker or name)
`,
  options: JSON_OPTION,
  positionals: 1,
  run,
};
