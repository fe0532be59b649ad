'use strict';
// A plain client of rigctld's protocol: writes lines, reads answer lines.
const net = require('net');

// Resolves { socket, ask(text, lines), closed } once connected.
function lineClient(port, host = '127.0.0.1') {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, host);
    let buffer = '';
    let waiting = null;
    const closed = new Promise((done) => socket.once('close', done));
    const check = () => {
      if (!waiting) return;
      const lines = buffer.split('\n');
      if (lines.length - 1 < waiting.count) return;
      const answer = lines.slice(0, waiting.count);
      buffer = lines.slice(waiting.count).join('\n');
      const { resolve: done } = waiting;
      waiting = null;
      done(answer);
    };
    socket.setEncoding('latin1');
    socket.on('data', (d) => { buffer += d; check(); });
    socket.on('error', () => {});
    socket.once('close', () => {
      if (waiting) waiting.reject(new Error(`connection closed before ${waiting.count} lines: ${JSON.stringify(buffer)}`));
    });
    socket.once('connect', () => {
      socket.off('error', reject);
      resolve({
        socket,
        closed,
        // Sends the text and resolves the next `lines` lines of answer.
        ask(text, lines = 1) {
          return new Promise((res, rej) => {
            waiting = { count: lines, resolve: res, reject: rej };
            socket.write(text);
            check();
          });
        },
      });
    });
    socket.once('error', reject);
  });
}

module.exports = { lineClient };
