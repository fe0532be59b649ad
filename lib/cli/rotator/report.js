'use strict';
// What the rotator commands print of a rotator: its position (and, where
// the model reports it, its status), as JSON or as lines a person reads.
const { table } = require('../print');

const degrees = (angle) => `${angle}°`;
const statusText = (flags) => (flags.length === 0 ? 'stopped' : flags.join(' '));

// The position and status, read as one job.
async function readReport(t) {
  const { azimuth, elevation, status } = await t.rot.getState();
  return { connection: t.rot.getConnectionInfo(), azimuth, elevation, ...(status === undefined ? {} : { status }) };
}

function reportText(title, report) {
  const rows = [['azimuth', degrees(report.azimuth)], ['elevation', degrees(report.elevation)]];
  if (report.status) rows.push(['status', statusText(report.status)]);
  return `${title}\n${table(rows)}`;
}

module.exports = { readReport, reportText, degrees, statusText };
