'use strict';
// The benchmarks' one output shape: a heading naming the machine, then a
// Markdown table.
const os = require('os');

function printTable(title, rows, heading = ['Measure', 'Figure', 'Target']) {
  const cpus = os.cpus();
  const head = `${title}; ${cpus.length} cores (${cpus[0] ? cpus[0].model.trim() : 'unknown'}), Node ${process.version}`;
  const width = heading.map((_, i) => Math.max(...[heading, ...rows].map((r) => r[i].length)));
  const line = (r) => `| ${r.map((c, i) => c.padEnd(width[i])).join(' | ')} |`;
  console.log(`\n${head}\n`);
  console.log(line(heading));
  console.log(`|${width.map((w) => '-'.repeat(w + 2)).join('|')}|`);
  for (const r of rows) console.log(line(r));
}

module.exports = { printTable };
