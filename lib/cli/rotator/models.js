'use strict';
// movane rotator models [TEXT]: the rotator models Hamlib supports,
// filtered by maker or name.
const { Rotator } = require('../../rotator');
const { print } = require('../print');

function run(values, positionals) {
  const filter = (positionals[0] || '').toLowerCase();
  const models = Rotator.getSupportedRotators().filter((r) => !filter
    || r.mfgName.toLowerCase().includes(filter) || r.modelName.toLowerCase().includes(filter));
  if (models.length === 0 && !values.json) {
    console.error(`no rotator model matches "${positionals[0]}"`);
    return;
  }
  print(values, models, (list) => list.map((r) => `${String(r.rotModel).padStart(6)}  ${r.mfgName.padEnd(16)} `
    + `${r.modelName.padEnd(24)} ${r.rotType.padEnd(10)} ${r.status}`).join('\n'));
}

module.exports = {
  usage: `  rotator models [TEXT]  list the rotator models Hamlib supports (TEXT filters by maker or name)
`,
  options: ['json'],
  positionals: 1,
  run,
};
