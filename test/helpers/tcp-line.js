'use strict';
// A device's serial line served on a loopback port for one connection, as
// ser2net or a serial server serves it: socat between the port and the line.
const { spawn } = require('child_process');
const { freePort } = require('./rigctld');

// Serves the line at `device` until the test `t` ends; resolves to its
// HOST:PORT once socat listens.
async function serveLine(t, device) {
  const port = await freePort();
  const socat = spawn('socat', ['-d', '-d', `TCP-LISTEN:${port},bind=127.0.0.1,reuseaddr`, `FILE:${device},raw,echo=0`],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => socat.once('exit', resolve));
  t.after(async () => {
    socat.kill('SIGTERM');
    await exited;
  });
  let log = '';
  await new Promise((resolve, reject) => {
    socat.stderr.on('data', (d) => { log += d; if (/listening on/.test(log)) resolve(); });
    socat.once('exit', () => reject(new Error(`socat ended: ${log}`)));
  });
  return `127.0.0.1:${port}`;
}

module.exports = { serveLine };
