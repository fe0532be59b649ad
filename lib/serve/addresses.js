'use strict';
// Where the servers listen and who may connect: "HOST:PORT" addresses, the
// loopback, and the --allow list of addresses and networks.
const net = require('net');

const LOOPBACK = new net.BlockList();
LOOPBACK.addSubnet('127.0.0.0', 8, 'ipv4');
LOOPBACK.addAddress('::1', 'ipv6');

// An IPv4 client of a dual-stack listener shows as ::ffff:a.b.c.d.
function plainAddress(address) {
  const mapped = /^::ffff:(\d+\.\d+\.\d+\.\d+)$/i.exec(address);
  return mapped ? mapped[1] : address;
}

function familyOf(address) {
  return net.isIPv6(address) ? 'ipv6' : 'ipv4';
}

function isLoopback(host) {
  if (host === 'localhost') return true;
  const address = plainAddress(host.replace(/^\[|\]$/g, ''));
  return net.isIP(address) !== 0 && LOOPBACK.check(address, familyOf(address));
}

// "127.0.0.1:4532", "[::1]:4532", "0.0.0.0:4532", ":4532" -> { host, port }.
function parseAddress(text, what) {
  const bracketed = /^\[([0-9a-fA-F:.]+)\]:(\d{1,5})$/.exec(text);
  const plain = /^([^:[\]]*):(\d{1,5})$/.exec(text);
  const m = bracketed || plain;
  const port = m ? Number(m[2]) : NaN;
  if (!m || port > 65535) throw new TypeError(`${what} takes HOST:PORT, not "${text}"`);
  return { host: m[1] || '127.0.0.1', port };
}

// "192.168.1.0/24,10.0.0.5,fd00::/8" (or an array of them) -> a BlockList
// of the clients that may connect besides the loopback.
function parseAllow(list) {
  const allowed = new net.BlockList();
  const items = Array.isArray(list) ? list : String(list).split(',');
  for (const raw of items) {
    const item = String(raw).trim();
    const m = /^([^/]+)(?:\/(\d{1,3}))?$/.exec(item);
    const address = m && plainAddress(m[1]);
    const family = m && net.isIP(address);
    const bits = m && m[2] !== undefined ? Number(m[2]) : undefined;
    if (!family || (bits !== undefined && bits > (family === 4 ? 32 : 128))) {
      throw new TypeError(`--allow takes addresses and networks (192.168.1.0/24, fd00::/8), not "${item}"`);
    }
    if (bits === undefined) allowed.addAddress(address, familyOf(address));
    else allowed.addSubnet(address, bits, familyOf(address));
  }
  return allowed;
}

// Whether a client at this address may connect.
function mayConnect(allowed, address) {
  const plain = plainAddress(address || '');
  if (net.isIP(plain) === 0) return false;
  return LOOPBACK.check(plain, familyOf(plain)) || (allowed !== null && allowed.check(plain, familyOf(plain)));
}

const shown = ({ host, port }) => `${host.includes(':') ? `[${host}]` : host}:${port}`;

module.exports = { isLoopback, parseAddress, parseAllow, mayConnect, shown };
