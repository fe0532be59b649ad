'use strict';
// What the running Hamlib does where its versions differ, asked of Hamlib
// itself (test/fixtures/probe, plain Hamlib calls on the dummy rig) rather
// than looked up by version number. Answered once per test process.
const { execFileSync } = require('child_process');
const path = require('path');
const { compileFixture } = require('./compile');

let answers;

function hamlib() {
  if (!answers) {
    const probe = compileFixture('probe', 'hamlib-probe', [], { linkHamlib: true });
    answers = JSON.parse(execFileSync(probe, { encoding: 'utf8' }));
    const { Movane } = require(path.join(__dirname, '..', '..'));
    // The probe must have run with the library the module loaded.
    if (answers.version !== Movane.getHamlibVersion()) {
      throw new Error(`the probe ran with ${answers.version}, the module with ${Movane.getHamlibVersion()}`);
    }
  }
  return answers;
}

// The module's name of a VFO that Hamlib names (rig_strvfo): VFO A, B and
// memory have names, anything else reads as the current VFO.
function moduleVfoName(hamlibName) {
  return { VFOA: 'VFO-A', VFOB: 'VFO-B', MEM: 'VFO-MEM' }[hamlibName] || 'VFO-CURR';
}

// What a method resolves with, or the message it rejects with, for an
// outcome of the probe: the status resolves, or Hamlib's text rejects.
function moduleOutcome({ status, text }) {
  return status === 0 ? { value: 0 } : { error: text };
}

module.exports = { hamlib, moduleVfoName, moduleOutcome };
