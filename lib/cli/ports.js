'use strict';
// movane ports: the serial ports a radio may be on.
const { listPorts } = require('../ports');
const { JSON_OPTION } = require('./options');
const { print } = require('./print');

function portText(ports) {
  if (ports.length === 0) return 'no serial ports found';
  const width = Math.max(...ports.map((p) => p.device.length));
  return ports.map((p) => {
    const usb = p.vendorId === undefined ? [] : [`${p.vendorId}:${p.productId}`,
      [p.manufacturer, p.product].filter(Boolean).join(' '),
      p.serialNumber === undefined ? '' : `serial ${p.serialNumber}`];
    const line = [p.device.padEnd(width), p.driver || '', ...usb].filter(Boolean).join('  ');
    return [line, ...p.byId.map((link) => `${' '.repeat(width)}  --port ${link}`)].join('\n');
  }).join('\n');
}

async function run(values) {
  print(values, await listPorts(), portText);
}

module.exports = {
  synopsis: 'ports',
  summary: 'list the serial ports a radio may be on, with the USB hardware behind each',
  help: { examples: ['ports', 'ports --json'] },
  options: JSON_OPTION,
  run,
};
