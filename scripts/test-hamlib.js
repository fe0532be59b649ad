#!/usr/bin/env node
'use strict';
// Builds the module against the Hamlib that the environment names
// (PKG_CONFIG_PATH finds its headers; LD_LIBRARY_PATH its library, PATH its
// rigctl and rigctld) in a copy of the package of its own,
// build-hamlib-VERSION/, so that builds for several versions stand side by
// side, and runs the suite there.
//   eval "$(bash ../shared/hamlib/install.sh 4.6.2)"
//   npm run test:hamlib [-- test/file.test.js ...]
const { execFileSync } = require('child_process');
const { makeMirror, buildMirror, testFiles, runTests } = require('./mirror');

const version = execFileSync('pkg-config', ['--modversion', 'hamlib'], { encoding: 'utf8' }).trim();
const mirror = makeMirror(`build-hamlib-${version}`);
console.log(`movane: building against Hamlib ${version} in ${mirror}`);
if (!buildMirror(mirror, process.env)) process.exit(1);
process.exit(runTests(mirror, testFiles(mirror, process.argv.slice(2)), process.env));
