'use strict';
// A serial line for a device emulator: socat makes a pseudo-terminal whose
// other side is a loopback TCP connection to the emulator's responder, so
// that Hamlib's serial backends talk to it as to the device.
//
//   const line = await startLine('ttyGS232', () => (text, write) => { ... });
//   line.path     // the pty's link, the port to give Hamlib
//   line.device   // the pty device itself (the link's target), for stty
//   await line.unplug(); await line.plug()   // the line goes away, comes back
//   await line.stop()
//
// connection() is called for each connection the line makes and gives its
// receiver: receive(text, write), text as latin1, write(reply) answers on it.
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

function waitFor(what, check, ms = 5000) {
  return new Promise((resolve, reject) => {
    const deadline = Date.now() + ms;
    const poll = () => {
      let value;
      try { value = check(); } catch (_) { value = undefined; }
      if (value) return resolve(value);
      if (Date.now() > deadline) return reject(new Error(`serial line: ${what} not ready after ${ms} ms`));
      setTimeout(poll, 10);
    };
    poll();
  });
}

async function startLine(name, connection) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'movane-pty-'));
  const link = path.join(dir, name);
  let socket = null;

  const server = net.createServer((s) => {
    if (socket) { s.destroy(); return; }
    socket = s;
    s.on('close', () => { if (socket === s) socket = null; });
    s.setEncoding('latin1');
    const receive = connection();
    const write = (reply) => { if (!s.destroyed) s.write(reply, 'latin1'); };
    s.on('data', (chunk) => receive(chunk, write));
    s.on('error', () => {});
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();

  // socat is the serial line: stopping it takes the device away (the link
  // goes with it), starting it again brings a new one up under the same path.
  let socat = null;
  let exited = null;
  let socatErr = '';
  // The slave side closes whenever Hamlib closes the port; holding it open
  // keeps socat from seeing the end of the line, so the port can be reopened.
  let holder = null;
  const unplug = async () => {
    if (holder !== null) {
      try { fs.closeSync(holder); } catch (_) { /* closed */ }
      holder = null;
    }
    if (socat && socat.exitCode === null && socat.signalCode === null) {
      socat.kill('SIGTERM');
      const t = setTimeout(() => socat.kill('SIGKILL'), 2000);
      await exited;
      clearTimeout(t);
    }
    if (socket) socket.destroy();
    socket = null;
  };
  const stop = async () => {
    await unplug();
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(dir, { recursive: true, force: true });
  };
  const plug = async () => {
    socatErr = '';
    socat = spawn('socat', [`PTY,link=${link},raw,echo=0`, `TCP:127.0.0.1:${port}`], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    socat.stderr.on('data', (d) => { socatErr += d; });
    const proc = socat;
    exited = new Promise((resolve) => proc.once('exit', resolve));
    await waitFor('socat', () => {
      if (proc.exitCode !== null) throw new Error(socatErr);
      return fs.existsSync(link) && socket;
    });
    holder = fs.openSync(link, fs.constants.O_RDWR | fs.constants.O_NOCTTY | fs.constants.O_NONBLOCK);
  };

  try {
    await plug();
  } catch (err) {
    await stop();
    throw new Error(`socat did not start: ${socatErr || err.message}`);
  }

  return {
    path: link,
    device: fs.realpathSync(link),
    get socat() { return socat; },
    unplug,
    plug,
    stop,
  };
}

module.exports = { startLine };
