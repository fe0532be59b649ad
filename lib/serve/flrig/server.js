'use strict';
// flrig's XML-RPC protocol over HTTP on a TCP port, for programs that
// speak flrig (Hamlib's "FLRig" model 4 among them). Each TCP connection
// is one client of the hub: its PTT hold lasts while it is open.
const http = require('http');
const { listen } = require('../listener');
const { statusOf } = require('../status');
const { parseCall, response, fault, BadRequest } = require('./xmlrpc');
const { METHODS } = require('./methods');

const HEADERS = { Server: 'XMLRPC++ 0.8', 'Content-Type': 'text/xml' };

function serveFlrig(hub, address, { allowed, limits }) {
  const clients = new WeakMap();
  // socket -> its requests not answered yet.
  const unanswered = new WeakMap();
  const server = http.createServer({ maxHeaderSize: 8192 }, (req, res) => {
    const client = clients.get(req.socket);
    // Node reads and hands over pipelined requests without waiting for the
    // answers: a connection that piles them up is closed.
    const { socket } = req;
    const count = (unanswered.get(socket) || 0) + 1;
    if (count > limits.pipelined) {
      socket.destroy();
      return;
    }
    unanswered.set(socket, count);
    res.once('close', () => unanswered.set(socket, unanswered.get(socket) - 1));
    const answer = (status, body) => {
      res.sendDate = false;
      res.writeHead(status, { ...HEADERS, 'Content-length': Buffer.byteLength(body) });
      res.end(body);
    };
    if (req.method !== 'POST') {
      answer(405, fault(-1, 'XML-RPC takes POST'));
      return;
    }
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > limits.requestBytes) {
        // Too large: answered once, and the connection goes.
        res.shouldKeepAlive = false;
        answer(413, fault(-1, 'request too large'));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', async () => {
      if (size > limits.requestBytes || !client) return;
      let call;
      try {
        call = parseCall(Buffer.concat(chunks).toString('utf8'));
      } catch (err) {
        if (!(err instanceof BadRequest)) throw err;
        // What flrig answers to a request it cannot read.
        answer(200, fault(-1, ': unknown method name'));
        return;
      }
      const method = Object.prototype.hasOwnProperty.call(METHODS, call.method) ? METHODS[call.method] : null;
      hub.note(client, `${call.method}${call.params.map((p) => ` ${Array.isArray(p.value) ? '[…]' : p.value}`).join('')}`);
      if (!method) {
        // Hamlib's client takes any answer with "unknown" for a method that is not there.
        answer(200, fault(-1, `${call.method}: unknown method name`));
        return;
      }
      try {
        answer(200, response(await method({ hub, client, radio: hub.radio }, call.params)));
      } catch (err) {
        answer(200, fault(statusOf(err), err.message));
      }
    });
  });
  // A client keeps its connection for its whole session.
  server.keepAliveTimeout = limits.idleMs;
  server.headersTimeout = Math.min(limits.idleMs, 60000);
  server.requestTimeout = 0;
  return listen(server, address, {
    hub,
    protocol: 'flrig',
    allowed,
    limits,
    accept: (socket, client) => clients.set(socket, client),
  });
}

module.exports = { serveFlrig };
