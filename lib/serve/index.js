'use strict';
// serve(radio, options): one open Radio shared with every program of the
// station, over rigctld's protocol, flrig's and the panel, through one hub
// (hub.js), and beside it an open Rotator over rotctld's protocol. The
// application keeps using its Radio and Rotator meanwhile.
const { Hub, DEFAULT_POLL_MS } = require('./hub');
const { isLoopback, parseAddress, parseAllow } = require('./addresses');
const { serveRigctld } = require('./rigctld/server');

const DEFAULTS = { rigctld: '127.0.0.1:4532', flrig: '127.0.0.1:12345', rotctld: '127.0.0.1:4533' };
// What a client beyond the loopback could do through each protocol.
const REACH = { rigctld: 'key the transmitter', flrig: 'key the transmitter', rotctld: 'turn the antenna' };
const LIMITS = {
  // Clients of one protocol at once.
  clients: 32,
  // A client silent this long is closed.
  idleMs: 10 * 60 * 1000,
  // The longest rigctld line, the largest flrig request.
  lineBytes: 4096,
  requestBytes: 64 * 1024,
  // flrig requests one connection may have unanswered (its client waits
  // for each answer; one that sends more is closed).
  pipelined: 8,
};

// An address option: undefined for the default (none for the panel),
// false for off, "HOST:PORT" or { host, port }.
function addressOption(value, name) {
  if (value === false || value === null) return null;
  if (value === undefined) return DEFAULTS[name] ? parseAddress(DEFAULTS[name], `--${name}`) : null;
  if (typeof value === 'string') return parseAddress(value, `--${name}`);
  if (typeof value === 'object' && typeof value.port === 'number') return { host: value.host || '127.0.0.1', port: value.port };
  throw new TypeError(`${name} must be "HOST:PORT", { host, port } or false`);
}

function readLimits(limits = {}) {
  const read = { ...LIMITS };
  for (const [key, value] of Object.entries(limits)) {
    if (!Object.prototype.hasOwnProperty.call(LIMITS, key)) throw new TypeError(`unknown limit "${key}"`);
    if (!Number.isInteger(value) || value <= 0) throw new TypeError(`limits.${key} must be a positive integer`);
    read[key] = value;
  }
  return read;
}

// The options checked and read, before anything listens or opens.
function readOptions(options = {}) {
  if (options === null || typeof options !== 'object') throw new TypeError('serve options must be an object');
  const { rotator } = options;
  if (rotator !== undefined && (rotator === null || typeof rotator.getCapabilities !== 'function')) {
    throw new TypeError('rotator must be a Rotator');
  }
  const wanted = { rigctld: addressOption(options.rigctld, 'rigctld'), flrig: addressOption(options.flrig, 'flrig'),
    panel: addressOption(options.panel, 'panel'),
    // rotctld's protocol serves the rotator, when there is one.
    rotctld: rotator === undefined ? null : addressOption(options.rotctld, 'rotctld') };
  const allowed = options.allow === undefined || options.allow.length === 0 ? null : parseAllow(options.allow);
  for (const [name, address] of Object.entries(wanted)) {
    // The panel guards itself with its token.
    if (address && name !== 'panel' && !isLoopback(address.host) && allowed === null) {
      throw new Error(`--${name} ${address.host}:${address.port} would let anyone who reaches this machine ${REACH[name]}:`
        + ' name the addresses or networks that may connect with --allow');
    }
  }
  const poll = options.poll === undefined ? DEFAULT_POLL_MS : options.poll;
  if (typeof poll !== 'number' || !(poll > 0)) throw new TypeError('poll must be a positive number of milliseconds');
  return { wanted, allowed, poll, limits: readLimits(options.limits), vfoMode: options.vfoMode === true, title: options.title,
    rotator };
}

/**
 * Serves an open Radio. options: { rigctld, flrig, panel (addresses, see
 * addressOption), allow (addresses and networks besides the loopback that
 * may connect; needed to listen beyond it), poll (ms a read stays fresh),
 * vfoMode (rigctld's VFO argument form), limits, title, rotator (an open
 * Rotator to serve over rotctld's protocol, on rotctld), open (for a Radio
 * not open yet: a function that opens it, called once the protocols'
 * ports are bound, so a port in use fails before the radio is opened;
 * clients' requests wait for it) }. Resolves { addresses, hub, station(),
 * close() } once every server listens (and the radio is open).
 */
async function serve(radio, options = {}) {
  const { wanted, allowed, poll, limits, vfoMode, title, rotator } = readOptions(options);
  if (options.open !== undefined && typeof options.open !== 'function') throw new TypeError('open must be a function');
  const hub = new Hub(radio, { poll });
  const servers = {};
  const closeAll = async () => {
    await Promise.all(Object.values(servers).map((s) => s.close().catch(() => {})));
    await hub.close();
  };
  try {
    if (wanted.rigctld) servers.rigctld = await serveRigctld(hub, wanted.rigctld, { allowed, limits, vfoMode });
    if (wanted.flrig) servers.flrig = await require('./flrig/server').serveFlrig(hub, wanted.flrig, { allowed, limits });
    if (wanted.rotctld) {
      const { serveRotctld } = require('./rotctld/server');
      servers.rotctld = await serveRotctld(hub, rotator, wanted.rotctld, { allowed, limits, poll });
    }
    // The panel's page needs the open radio: its port is bound after the open.
    if (options.open) await hub.after(Promise.resolve().then(options.open));
    if (wanted.panel) {
      const { servePanel } = require('./panel');
      servers.panel = await servePanel(hub, wanted.panel, { title, rotator });
    }
  } catch (err) {
    await closeAll();
    throw err;
  }
  const addresses = {};
  for (const [name, server] of Object.entries(servers)) addresses[name] = server.url || server.address;
  let closing = null;
  return {
    addresses,
    hub,
    station: () => hub.station(),
    // Stops every server, releases every PTT hold and unkeys; the Radio stays open.
    close() {
      if (!closing) closing = closeAll();
      return closing;
    },
  };
}

module.exports = { serve, checkOptions: readOptions };
