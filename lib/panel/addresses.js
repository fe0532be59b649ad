'use strict';
// The addresses a listener can be reached at, as a phone on the same
// network would type them: a wildcard listener (0.0.0.0, ::) is reached at
// each of the machine's own addresses, never at the wildcard itself.
const net = require('net');
const os = require('os');

const WILDCARDS = new Set(['0.0.0.0', '::']);

const shown = (address, family) => (family === 'IPv6' || net.isIPv6(address) ? `[${address}]` : address);

// The hosts of a listener bound to address (of family 'IPv4' or 'IPv6'),
// most useful first: the machine's external addresses (IPv4 before IPv6,
// without IPv6's link-local ones, which need a zone), else loopback.
function reachableHosts(address, family, interfaces = os.networkInterfaces()) {
  if (!WILDCARDS.has(address)) return [shown(address, family)];
  const found = [];
  for (const list of Object.values(interfaces)) {
    for (const a of list || []) {
      if (a.internal) continue;
      if (a.family === 'IPv6' && (address === '0.0.0.0' || /^fe80:/i.test(a.address))) continue;
      found.push(a);
    }
  }
  found.sort((a, b) => (a.family === b.family ? 0 : a.family === 'IPv4' ? -1 : 1));
  if (found.length === 0) return [address === '::' ? '[::1]' : '127.0.0.1'];
  return found.map((a) => shown(a.address, a.family));
}

module.exports = { reachableHosts };
