'use strict';
// The panel's server: the static page in static/, the radio's state pushed to
// it as Server-Sent Events, and a few JSON commands. A page that can key a
// transmitter is guarded: on any address but loopback every request needs
// the token; requests from other sites and other host names are refused;
// PTT is held only by a page whose event stream is open, and dropped when
// that stream goes away.
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');

const STATIC_DIR = path.join(__dirname, 'static');
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };
const MAX_BODY = 4096;
const HEARTBEAT_MS = 15000;
// A page holding PTT says so again every third of this; silence for this
// long (a network gone without a word) unkeys.
const HOLD_MS = 3000;
const HEADERS = {
  'Cache-Control': 'no-store',
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'X-Frame-Options': 'DENY',
  'Content-Security-Policy': "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'",
};

// A refusal with its HTTP status and the text the page shows.
class Refusal extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

function isLoopback(host) {
  if (host === 'localhost') return true;
  const address = host.replace(/^\[|\]$/g, '');
  if (net.isIPv4(address)) return address.startsWith('127.');
  return address === '::1';
}

/** "127.0.0.1:8073", "[::1]:8073", "0.0.0.0:80", ":8073" -> { host, port }. */
function parseListen(text) {
  const m = /^(?:\[([0-9a-fA-F:.]+)\]|([^:[\]]*)):(\d{1,5})$/.exec(text);
  const port = m ? Number(m[3]) : NaN;
  if (!m || port > 65535) throw new TypeError(`--listen takes HOST:PORT, not "${text}"`);
  return { host: m[1] || m[2] || '127.0.0.1', port };
}

const digest = (text) => crypto.createHash('sha256').update(String(text)).digest();

// The commands of the page. The module's own argument checks throw before
// anything is queued, so a bad request reaches no radio; the words it would
// take silently as "the current VFO" are checked here.
function oneOf(value, words, what) {
  if (!words.includes(value)) throw new TypeError(`${what} must be ${words.join(', ')}`);
  return value;
}
const COMMANDS = {
  frequency: (radio, body) => radio.setFrequency(body.frequency),
  mode: (radio, body) => {
    const passband = oneOf(body.passband === undefined ? 'normal' : body.passband, ['normal', 'narrow', 'wide'], 'passband');
    return passband === 'normal' ? radio.setMode(body.mode) : radio.setMode(body.mode, passband);
  },
  vfo: (radio, body) => radio.setVfo(body.vfo),
  split: (radio, body) => (body.txVfo === undefined ? radio.setSplit(body.enabled)
    : radio.setSplit(body.enabled, 'VFO-CURR', oneOf(body.txVfo, ['VFO-A', 'VFO-B'], 'txVfo'))),
};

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
 * Serves the panel of an open `Radio` on host:port. Resolves with
 * { url, token, address, close() } once listening; `token` is null on
 * loopback unless one is given.
 */
async function startPanel(radio, { host = '127.0.0.1', port = 8073, token, title = '', holdMs = HOLD_MS, station = null } = {}) {
  const needsToken = !isLoopback(host) || token !== undefined;
  const secret = needsToken ? token || crypto.randomBytes(24).toString('base64url') : null;
  const expected = needsToken ? digest(secret) : null;
  const files = readStatic(secret);
  const clients = new Map(); // id -> the event stream's response
  let pttHolder = null;
  let holdTimer = null;

  function send(res, event, data) {
    res.write(`event: ${event}\ndata: ${JSON.stringify(data)}\n\n`);
  }
  function broadcast(event, data) {
    for (const res of clients.values()) send(res, event, data);
  }
  const info = () => ({
    title,
    holdMs,
    modes: radio.getSupportedModes(),
    online: radio.online,
    state: radio.state,
    // movane serve's clients, when the panel is one of its protocols.
    ...(station ? { station: station.station() } : {}),
  });
  const onStation = (clients) => broadcast('station', { clients });
  if (station) station.on('station', onStation);

  const listeners = {
    change: (changed, state) => broadcast('state', { online: true, state, changed }),
    offline: (err) => broadcast('offline', { online: false, error: err.message }),
    online: () => broadcast('online', { online: true }),
    'transmit-timeout': () => broadcast('transmit-timeout', { message: 'Transmit timeout: PTT released' }),
  };
  for (const [event, fn] of Object.entries(listeners)) radio.on(event, fn);

  function letGo() {
    pttHolder = null;
    clearTimeout(holdTimer);
    holdTimer = null;
  }
  function unkeyFor(client) {
    if (pttHolder !== client) return;
    letGo();
    radio.setPtt(false).catch(() => {});
  }

  // Loopback listeners have no token: refuse any Host but the loopback
  // names, so that a site whose name is made to resolve to 127.0.0.1 gets nothing.
  function checkRequest(req, url) {
    if (needsToken) {
      const bearer = /^Bearer (.+)$/.exec(req.headers.authorization || '');
      const given = bearer ? bearer[1] : url.searchParams.get('token');
      if (given === null || !crypto.timingSafeEqual(digest(given), expected)) throw new Refusal(401, 'Token missing or wrong');
    } else if (!isLoopback((req.headers.host || '').replace(/:\d+$/, ''))) {
      throw new Refusal(403, 'Host not allowed');
    }
    const origin = req.headers.origin;
    if (origin !== undefined && origin !== `http://${req.headers.host}`) throw new Refusal(403, 'Cross-origin request refused');
  }

  function readBody(req) {
    return new Promise((resolve, reject) => {
      let size = 0;
      const chunks = [];
      req.on('data', (chunk) => {
        size += chunk.length;
        if (size > MAX_BODY) {
          // The rest is read and dropped; the answer closes the connection.
          req.removeAllListeners('data');
          req.resume();
          reject(new Refusal(413, 'Request too large'));
        } else {
          chunks.push(chunk);
        }
      });
      req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
      req.on('error', reject);
    });
  }

  async function command(req, name) {
    if (!/^application\/json(;|$)/.test(req.headers['content-type'] || '')) throw new Refusal(415, 'Content-Type must be application/json');
    const text = await readBody(req);
    let body;
    try {
      body = JSON.parse(text);
    } catch (err) {
      throw new Refusal(400, `Malformed JSON: ${err.message}`);
    }
    if (body === null || typeof body !== 'object' || Array.isArray(body)) throw new Refusal(400, 'The request must be a JSON object');
    let pending;
    try {
      pending = name === 'ptt' ? ptt(body) : COMMANDS[name](radio, body);
    } catch (err) {
      throw err instanceof Refusal ? err : new Refusal(400, err.message);
    }
    try {
      return { status: await pending };
    } catch (err) {
      throw new Refusal(err.code === 'MOVANE_OFFLINE' ? 503 : 502, err.message);
    }
  }

  // Keying needs the page's open event stream, so that its loss unkeys, and
  // a renewal from the page every so often; a hold that has lapsed is not
  // taken up again by a late renewal.
  function ptt(body) {
    if (typeof body.ptt !== 'boolean') throw new TypeError('ptt must be true or false');
    if (!body.ptt) {
      letGo();
      return radio.setPtt(false);
    }
    if (!clients.has(body.client)) throw new Refusal(409, 'No event stream for this page: reload it');
    if (body.renew === true && pttHolder !== body.client) throw new Refusal(409, 'PTT was released');
    const keying = pttHolder !== body.client;
    pttHolder = body.client;
    clearTimeout(holdTimer);
    holdTimer = setTimeout(() => unkeyFor(body.client), holdMs);
    return keying ? radio.setPtt(true) : Promise.resolve(0);
  }

  function events(req, res) {
    const id = crypto.randomUUID();
    res.writeHead(200, { ...HEADERS, 'Content-Type': 'text/event-stream', Connection: 'keep-alive' });
    clients.set(id, res);
    send(res, 'hello', { client: id, ...info() });
    const heartbeat = setInterval(() => res.write(': \n\n'), HEARTBEAT_MS);
    const gone = () => {
      clearInterval(heartbeat);
      if (clients.get(id) !== res) return;
      clients.delete(id);
      unkeyFor(id);
    };
    res.on('close', gone);
    req.on('close', gone);
  }

  function reply(res, status, data) {
    res.writeHead(status, { ...HEADERS, 'Content-Type': 'application/json; charset=utf-8' });
    res.end(JSON.stringify(data));
  }

  async function handle(req, res) {
    const url = new URL(req.url, 'http://panel');
    try {
      checkRequest(req, url);
      if (req.method === 'GET' && url.pathname === '/events') return events(req, res);
      const api = /^\/api\/(\w+)$/.exec(url.pathname);
      if (api) {
        if (!Object.prototype.hasOwnProperty.call(COMMANDS, api[1]) && api[1] !== 'ptt') throw new Refusal(404, 'No such command');
        if (req.method !== 'POST') throw new Refusal(405, 'Use POST');
        return reply(res, 200, await command(req, api[1]));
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
      return reply(res, err.status, { error: err.message });
    }
  }

  const server = http.createServer((req, res) => {
    handle(req, res).catch((err) => {
      if (!res.headersSent) reply(res, 500, { error: err.message });
      else res.destroy();
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve();
    });
  });
  const address = server.address();
  const shownHost = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  const url = `http://${shownHost}:${address.port}/${secret ? `?token=${secret}` : ''}`;

  return {
    url,
    token: secret,
    address,
    // Stops listening, ends the pages' streams and unkeys a held PTT.
    async close() {
      for (const [event, fn] of Object.entries(listeners)) radio.off(event, fn);
      if (station) station.off('station', onStation);
      const holder = pttHolder;
      for (const res of clients.values()) res.end();
      clients.clear();
      if (holder !== null) {
        letGo();
        await radio.setPtt(false).catch(() => {});
      }
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

module.exports = { startPanel, parseListen, isLoopback };
