#!/usr/bin/env node
'use strict';
// Radio's rows of the benchmark (bench/run.js): getState against one read,
// polling's CPU, a slow radio's CPU, setPtt behind polling.
//   npm run bench:radio   (MOVANE_BENCH_* as for npm run bench)
process.env.MOVANE_BENCH_ONLY = process.env.MOVANE_BENCH_ONLY || 'state,polling,slow,ptt';
require('./run');
