'use strict';
// The panel's server: the static page in static/, the radio's state pushed to
// it as Server-Sent Events (streams.js), and a few JSON commands
// (commands.js). A page that can key a transmitter is guarded: on any
// address but loopback every request needs the token, requests from other
// sites and other host names are refused (requests.js), connections are
// bounded (connections.js), and PTT is held only by a page whose event
// stream is open, while its release is never refused (transmit.js).
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { Refusal, isLoopback, parseListen, requestCheck, readCommand } = require('./requests');
const { ConnectionGuard } = require('./connections');
const { EventStreams } = require('./streams');
const { Transmit } = require('./transmit');
const { COMMANDS, offers } = require('./commands');
const { reachableHosts } = require('./addresses');
const { panelRotator } = require('./rotator');

const STATIC_DIR = path.join(__dirname, 'static');
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };
const HEADERS = {
  'Cache-Control': 'no-store',
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'X-Frame-Options': 'DENY',
  'Content-Security-Policy': "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'",
};
const TIMEOUT_MESSAGE = 'Transmit timeout: PTT released';

// The page's files, read once; the page's own links carry the token.
function readStatic(secret) {
  const files = new Map();
  for (const name of fs.readdirSync(STATIC_DIR)) {
    const type = TYPES[path.extname(name)];
    if (!type) continue;
    let body = fs.readFileSync(path.join(STATIC_DIR, name));
    if (name === 'index.html') body = Buffer.from(body.toString('utf8').replace(/__QUERY__/g, secret ? `?token=${secret}` : ''));
    files.set(`/${name}`, { type, body });
  }
  files.set('/', files.get('/index.html'));
  return files;
}

/**
 * Serves the panel of a `Radio` (open, or opened after) on host:port. Resolves with
 * { url, urls, token, address, close() } once listening: url is the first
 * of urls, the addresses it can be reached at; `token` is null on loopback
 * unless one is given. rotator: an open Rotator served beside the radio,
 * whose compass the page shows.
 */
async function startPanel(radio, { host = '127.0.0.1', port = 8073, token, title = '', holdMs, station = null,
  rotator = null } = {}) {
  const needsToken = !isLoopback(host) || token !== undefined;
  const secret = needsToken ? token || crypto.randomBytes(24).toString('base64url') : null;
  const check = requestCheck(secret);
  const files = readStatic(secret);
  const guard = new ConnectionGuard();
  // What the radio offers the page; asked again once it is open, when it
  // was not yet at the start, and when it comes back (a daemon may serve
  // another radio then).
  let known = false;
  let asking = null;
  const capabilities = () => Promise.resolve().then(() => radio.getCapabilities())
    .then((c) => { known = true; return c; }, () => undefined);
  let offered = offers(radio, await capabilities());
  const learn = () => {
    asking = asking || capabilities().then((c) => {
      asking = null;
      if (c === undefined) return;
      offered = offers(radio, c);
      streams.send('offers', offered);
    });
  };
  let offlineError = null;
  let onAirSince = null;
  // A rotator served beside the radio: its compass on the page.
  const rot = rotator ? panelRotator(rotator, (event, data) => streams.send(event, data)) : null;
  const commandOf = (name) => (Object.prototype.hasOwnProperty.call(COMMANDS, name)
    ? (body) => COMMANDS[name](radio, body, { offers: offered, state: radio.state })
    : rot && Object.prototype.hasOwnProperty.call(rot.commands, name) ? rot.commands[name] : null);
  // The radio's readings pushed so far: a command's answer says how many
  // came before the radio had it (its queue runs one job at a time, and a
  // reading reaches this server before a command queued after it resolves).
  let readings = 0;

  // The whole picture of the radio as a page shows it.
  const picture = () => ({
    online: radio.online,
    error: offlineError,
    state: radio.state,
    reading: readings,
    onAirMs: onAirSince === null ? null : Date.now() - onAirSince,
    // movane serve's clients, when the panel is one of its protocols.
    ...(station ? { station: station.station() } : {}),
    ...(rot ? { rotator: rot.picture() } : {}),
  });
  const streams = new EventStreams({
    picture: () => ({ event: 'state', data: picture() }),
    gone: (client) => transmit.streamGone(client),
  });
  const transmit = new Transmit(radio, { holdMs, hasStream: (client) => streams.has(client) });
  const onStation = (clients) => streams.send('station', { clients });
  if (station) station.on('station', onStation);

  const listeners = {
    change: (changed, state) => {
      readings += 1;
      if (!known) learn();
      if (state.ptt !== true) onAirSince = null;
      else if (onAirSince === null) onAirSince = Date.now();
      streams.send('state', { ...picture(), changed });
    },
    offline: (err) => {
      offlineError = err.message;
      transmit.offline();
      streams.send('offline', { online: false, error: offlineError });
    },
    online: () => {
      offlineError = null;
      transmit.online();
      streams.send('online', { online: true });
      learn();
    },
    'transmit-timeout': () => {
      transmit.timedOut(TIMEOUT_MESSAGE);
      streams.send('transmit-timeout', { message: TIMEOUT_MESSAGE });
    },
  };
  for (const [event, fn] of Object.entries(listeners)) radio.on(event, fn);

  async function command(req, name) {
    const body = await readCommand(req);
    // A release the radio has not yet taken goes before anything else.
    if (name !== 'ptt') await transmit.settled();
    let pending;
    try {
      pending = name === 'ptt' ? transmit.request(body) : commandOf(name)(body);
    } catch (err) {
      throw err instanceof Refusal ? err : new Refusal(400, err.message);
    }
    try {
      const result = await pending;
      // The readings made before the radio had it: a page shows only later
      // ones. A reading settled in the same batch as the command reaches the
      // 'change' listener only after this continuation: counted a turn later.
      await new Promise((resolve) => setImmediate(resolve));
      const after = readings;
      return result !== null && typeof result === 'object' ? { ...result, after } : { status: result, after };
    } catch (err) {
      if (err instanceof Refusal) throw err;
      throw new Refusal(err.code === 'MOVANE_OFFLINE' ? 503 : 502, err.message, err.code);
    }
  }

  function reply(res, status, data) {
    res.writeHead(status, { ...HEADERS, 'Content-Type': 'application/json; charset=utf-8' });
    res.end(JSON.stringify(data));
  }

  async function handle(req, res) {
    const url = new URL(req.url, 'http://panel');
    try {
      check(req, url);
      guard.trust(req.socket);
      if (req.method === 'GET' && url.pathname === '/events') {
        streams.open(req, res, HEADERS, (client) => ({
          client, title, holdMs: transmit.holdMs, offers: offered, ...(rot ? { rotatorOffers: rot.offer } : {}), ...picture(),
        }));
        return undefined;
      }
      const api = /^\/api\/(\w+)$/.exec(url.pathname);
      if (api) {
        if (!commandOf(api[1]) && api[1] !== 'ptt') throw new Refusal(404, 'No such command');
        if (req.method !== 'POST') throw new Refusal(405, 'Use POST');
        const result = await command(req, api[1]);
        // A release the radio could not take now is accepted, and owed.
        return reply(res, result.pending ? 202 : 200, result);
      }
      const file = files.get(url.pathname);
      if (!file) throw new Refusal(404, 'Not found');
      if (req.method !== 'GET' && req.method !== 'HEAD') throw new Refusal(405, 'Use GET');
      res.writeHead(200, { ...HEADERS, 'Content-Type': file.type, 'Content-Length': file.body.length });
      return res.end(req.method === 'HEAD' ? undefined : file.body);
    } catch (err) {
      if (!(err instanceof Refusal)) throw err;
      if (res.headersSent) return res.destroy();
      if (err.status === 413) res.setHeader('Connection', 'close');
      return reply(res, err.status, err.code ? { error: err.message, code: err.code } : { error: err.message });
    }
  }

  const server = http.createServer((req, res) => {
    handle(req, res).catch((err) => {
      if (!res.headersSent) reply(res, 500, { error: err.message });
      else res.destroy();
    });
  });
  server.on('connection', (socket) => guard.admit(socket));
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve();
    });
  });
  // Out of descriptors for a moment (accept fails): the connection is lost,
  // the server goes on.
  server.on('error', () => {});
  const address = server.address();
  const query = secret ? `?token=${secret}` : '';
  const urls = reachableHosts(address.address, address.family).map((h) => `http://${h}:${address.port}/${query}`);

  return {
    url: urls[0],
    urls,
    token: secret,
    address,
    // Stops listening, ends the pages' streams and unkeys a held PTT.
    async close() {
      for (const [event, fn] of Object.entries(listeners)) radio.off(event, fn);
      if (station) station.off('station', onStation);
      if (rot) rot.close();
      streams.end();
      await transmit.close();
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

module.exports = { startPanel, parseListen, isLoopback };
