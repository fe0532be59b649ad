'use strict';
// What the panel's server asks of every request before it serves it: the
// token off loopback, a loopback name on loopback, no other site's origin;
// and a command's JSON body, bounded.
const crypto = require('crypto');
const net = require('net');

const MAX_BODY = 4096;

// A refusal with its HTTP status, the text the page shows and, for what the
// radio or the module refused, its error code.
class Refusal extends Error {
  constructor(status, message, code) {
    super(message);
    this.status = status;
    if (code) this.code = code;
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

// The check of one listener: with a token (off loopback, or when one is
// given) every request carries it, compared in constant time; without one,
// only requests addressed to a loopback name pass, so that a site whose name
// is made to resolve to 127.0.0.1 gets nothing. Throws a Refusal.
function requestCheck(secret) {
  const expected = secret === null ? null : digest(secret);
  return (req, url) => {
    if (expected) {
      const bearer = /^Bearer (.+)$/.exec(req.headers.authorization || '');
      const given = bearer ? bearer[1] : url.searchParams.get('token');
      if (given === null || !crypto.timingSafeEqual(digest(given), expected)) throw new Refusal(401, 'Token missing or wrong');
    } else if (!isLoopback((req.headers.host || '').replace(/:\d+$/, ''))) {
      throw new Refusal(403, 'Host not allowed');
    }
    const { origin } = req.headers;
    if (origin !== undefined && origin !== `http://${req.headers.host}`) throw new Refusal(403, 'Cross-origin request refused');
  };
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

// A command's body: a JSON object.
async function readCommand(req) {
  if (!/^application\/json(;|$)/.test(req.headers['content-type'] || '')) throw new Refusal(415, 'Content-Type must be application/json');
  const text = await readBody(req);
  let body;
  try {
    body = JSON.parse(text);
  } catch (err) {
    throw new Refusal(400, `Malformed JSON: ${err.message}`);
  }
  if (body === null || typeof body !== 'object' || Array.isArray(body)) throw new Refusal(400, 'The request must be a JSON object');
  return body;
}

module.exports = { Refusal, isLoopback, parseListen, requestCheck, readCommand };
