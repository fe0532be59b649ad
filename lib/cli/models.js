'use strict';
// movane models [TEXT]: the rig models Hamlib supports, those TEXT names
// (as --model reads names: any case, blanks and dashes left out, with or
// without the maker) when it is given.
const { JSON_OPTION } = require('./options');
const { matchModels } = require('./model');
const { print } = require('./print');

const COLUMNS = [['model', 'rigModel'], ['maker', 'mfgName'], ['name', 'modelName'], ['type', 'rigType'], ['status', 'status']];

// A header row, then a row a rig, each column as wide as its widest text.
function modelTable(rigs) {
  const rows = [COLUMNS.map(([label]) => label), ...rigs.map((rig) => COLUMNS.map(([, key]) => String(rig[key])))];
  const widths = COLUMNS.map((_, i) => Math.max(...rows.map((row) => row[i].length)));
  return rows.map((row) => row.map((cell, i) => (i === 0 ? cell.padStart(widths[i])
    : i === row.length - 1 ? cell : cell.padEnd(widths[i]))).join('  ')).join('\n');
}

function run(values, positionals) {
  const rigs = matchModels(positionals[0]);
  if (rigs.length === 0) {
    if (values.json) print(values, rigs);
    throw new Error(`no model matches "${positionals[0]}" (movane models lists them all)`);
  }
  print(values, rigs, modelTable);
}

module.exports = {
  synopsis: 'models [TEXT]',
  summary: 'list the rig models Hamlib supports; TEXT keeps those whose maker or name contains it '
    + '(in any case; blanks, dashes and underscores do not count)',
  help: {
    examples: ['models', 'models kenwood', 'models ic7300 --json'],
  },
  options: JSON_OPTION,
  positionals: 1,
  run,
};
