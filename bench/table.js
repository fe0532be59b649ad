'use strict';
// The benchmarks' one output shape: a heading naming the machine, then a
// Markdown table of measure, figure and target.
const os = require('os');

function printTable(title, rows) {
  const cpus = os.cpus();
  const head = `${title}; ${cpus.length} cores (${cpus[0] ? cpus[0].model.trim() : 'unknown'}), Node ${process.version}`;
  const width = [0, 1, 2].map((i) => Math.max(...[['Measure', 'Figure', 'Target'], ...rows].map((r) => r[i].length)));
  const line = (r) => `| ${r.map((c, i) => c.padEnd(width[i])).join(' | ')} |`;
  console.log(`\n${head}\n`);
  console.log(line(['Measure', 'Figure', 'Target']));
  console.log(`|${width.map((w) => '-'.repeat(w + 2)).join('|')}|`);
  for (const r of rows) console.log(line(r));
}

module.exports = { printTable };
