'use strict';
// The serial ports a radio may be on, with what the kernel knows of the
// hardware behind each, so that a user can tell which cable is the radio.
const fs = require('fs/promises');
const path = require('path');

const TTY_NAME = /^tty(USB|ACM|S)\d+$/;
// The USB device's attributes -> the keys of a port entry.
const USB_ATTRIBUTES = [
  ['idVendor', 'vendorId'],
  ['idProduct', 'productId'],
  ['manufacturer', 'manufacturer'],
  ['product', 'product'],
  ['serial', 'serialNumber'],
];

async function tryRead(file) {
  try {
    return (await fs.readFile(file, 'utf8')).trim();
  } catch (_) {
    return undefined;
  }
}

async function tryRealpath(file) {
  try {
    return await fs.realpath(file);
  } catch (_) {
    return undefined;
  }
}

async function tryReaddir(dir) {
  try {
    return await fs.readdir(dir);
  } catch (_) {
    return [];
  }
}

// Walks up from the tty's device: the driver is the first one not of the
// serial-base bus (which newer kernels put between every UART and its
// driver), the USB attributes are those of the first USB device above it.
async function hardware(sys, name) {
  const info = {};
  const device = await tryRealpath(path.join(sys, 'class', 'tty', name, 'device'));
  if (!device) return info;
  for (let dir = device; dir.startsWith(sys + path.sep); dir = path.dirname(dir)) {
    if (info.driver === undefined) {
      const driver = await tryRealpath(path.join(dir, 'driver'));
      if (driver && path.basename(path.dirname(path.dirname(driver))) !== 'serial-base') {
        info.driver = path.basename(driver);
      }
    }
    const vendor = await tryRead(path.join(dir, 'idVendor'));
    if (vendor !== undefined) {
      for (const [file, key] of USB_ATTRIBUTES) {
        const value = await tryRead(path.join(dir, file));
        if (value !== undefined) info[key] = value;
      }
      break;
    }
  }
  return info;
}

/**
 * The serial ports: every /dev/serial/by-id link and every ttyUSB*, ttyACM*
 * and ttyS* device that exists (a ttyS* the kernel found no UART behind is
 * left out), USB ones first. `root` replaces "/" (for a copy of /dev and /sys).
 */
async function listPorts({ root = '/' } = {}) {
  const top = await fs.realpath(root);
  const dev = path.join(top, 'dev');
  const sys = path.join(top, 'sys');
  const shown = (file) => path.join('/', path.relative(top, file));

  const links = new Map(); // device -> its by-id links
  for (const name of (await tryReaddir(dev)).filter((n) => TTY_NAME.test(n))) links.set(path.join(dev, name), []);
  const byId = path.join(dev, 'serial', 'by-id');
  for (const name of (await tryReaddir(byId)).sort()) {
    const device = await tryRealpath(path.join(byId, name));
    if (!device) continue;
    if (!links.has(device)) links.set(device, []);
    links.get(device).push(path.join(byId, name));
  }

  const ports = [];
  for (const [device, byIdLinks] of links) {
    const name = path.basename(device);
    // A legacy serial port name with no UART (type 0) is only a placeholder.
    if (name.startsWith('ttyS') && await tryRead(path.join(sys, 'class', 'tty', name, 'type')) === '0') continue;
    const shownLinks = byIdLinks.map(shown);
    ports.push({
      path: shownLinks[0] || shown(device),
      device: shown(device),
      byId: shownLinks,
      ...await hardware(sys, name),
    });
  }
  return ports.sort((a, b) => (a.vendorId === undefined) - (b.vendorId === undefined)
    || a.device.localeCompare(b.device, 'en', { numeric: true }));
}

module.exports = { listPorts };
