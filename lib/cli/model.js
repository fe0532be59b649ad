'use strict';
// Models by number or by name, through Hamlib's catalogue. A name is matched
// ignoring case, blanks, dashes and underscores, with or without its maker:
// "IC-7300", "ic7300", "Icom IC 7300" and "ts2000" are all names.
const { Movane } = require('../native');
const { UsageError } = require('./options');

let rigs;
const catalogue = () => (rigs = rigs || Movane.getSupportedRigs());

const squash = (text) => text.toLowerCase().replace(/[\s_-]+/g, '');
// The squashed forms a rig answers to: its name, and its maker and name.
const forms = (rig) => [squash(rig.modelName), squash(`${rig.mfgName}${rig.modelName}`)];

const describe = (rig) => `${rig.mfgName} ${rig.modelName} (${rig.rigModel})`;
const LIST_HINT = 'movane models lists the models Hamlib supports';

// The rigs TEXT names in the way `movane models TEXT` filters: every rig
// whose name, or maker and name, contains it.
function matchModels(text) {
  const wanted = squash(text || '');
  return catalogue().filter((rig) => forms(rig).some((form) => form.includes(wanted)));
}

// Levenshtein distance, for suggestions.
function distance(a, b) {
  let previous = Array.from({ length: b.length + 1 }, (_, i) => i);
  for (let i = 1; i <= a.length; i++) {
    const row = [i];
    for (let j = 1; j <= b.length; j++) {
      row[j] = Math.min(previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    }
    previous = row;
  }
  return previous[b.length];
}

// The few names closest to an unknown one: those that contain it first, then
// by distance.
function nearest(wanted, count = 5) {
  const scored = catalogue().map((rig) => {
    const [name, full] = forms(rig);
    const contains = name.includes(wanted) || full.includes(wanted);
    return { rig, score: contains ? -1 : Math.min(distance(wanted, name), distance(wanted, full)) };
  });
  return scored.filter((s) => s.score <= Math.max(2, Math.floor(wanted.length / 2)))
    .sort((a, b) => a.score - b.score || a.rig.rigModel - b.rig.rigModel)
    .slice(0, count).map((s) => s.rig);
}

const SHOWN = 8;
const listed = (found) => found.slice(0, SHOWN).map(describe).join(', ')
  + (found.length > SHOWN ? ` and ${found.length - SHOWN} more` : '');

// --model's text -> the catalogue's entry; the dummy rig when there is none.
// A name must be whole: one that several models answer to, or that is part
// of several names, is refused with them; an unknown one with the nearest.
function resolveModel(text) {
  if (text === undefined) return catalogue().find((rig) => rig.rigModel === 1);
  if (/^\d+$/.test(text)) {
    const rig = catalogue().find((r) => r.rigModel === Number(text));
    if (!rig) throw new UsageError(`unknown model ${text} (${LIST_HINT})`);
    return rig;
  }
  const wanted = squash(text);
  if (wanted === '') throw new UsageError('--model needs a model number or name');
  const found = catalogue().filter((rig) => forms(rig).includes(wanted));
  if (found.length === 1) return found[0];
  const partly = found.length > 1 ? found : matchModels(text);
  if (partly.length > 1) {
    throw new UsageError(`--model "${text}" could be any of ${listed(partly)}; give the whole name or the number`);
  }
  const near = nearest(wanted);
  throw new UsageError(`unknown model "${text}"${near.length ? `; the nearest: ${listed(near)}` : ''} (${LIST_HINT})`);
}

// A model number -> "Maker Name", as the catalogue has it.
function modelName(model) {
  const rig = catalogue().find((r) => r.rigModel === model);
  return rig ? `${rig.mfgName} ${rig.modelName}` : `model ${model}`;
}

module.exports = { resolveModel, matchModels, modelName };
