'use strict';
// listPorts() on a copy of /dev and /sys laid out as the kernel and udev lay
// them out (relative links included), and `movane ports` on this machine.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { listPorts } = require('..');

// file -> its text, or { link } for a relative symbolic link.
const USB = 'sys/devices/pci0000:00/0000:00:14.0/usb1';
const TREE = {
  // An FTDI cable (usb-serial: the tty's device is a port below the interface).
  'dev/ttyUSB0': '',
  'dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0': { link: '../../ttyUSB0' },
  [`${USB}/1-2/idVendor`]: '0403\n',
  [`${USB}/1-2/idProduct`]: '6001\n',
  [`${USB}/1-2/manufacturer`]: 'FTDI\n',
  [`${USB}/1-2/product`]: 'FT232R USB UART\n',
  [`${USB}/1-2/serial`]: 'A50285BI\n',
  [`${USB}/1-2/1-2:1.0/driver`]: { link: '../../../../../../bus/usb/drivers/ftdi_sio' },
  [`${USB}/1-2/1-2:1.0/ttyUSB0/driver`]: { link: '../../../../../../../bus/usb-serial/drivers/ftdi_sio' },
  'sys/class/tty/ttyUSB0/device': { link: `../../../../${USB}/1-2/1-2:1.0/ttyUSB0` },
  // A radio speaking CDC ACM, with no serial number; no by-id link.
  'dev/ttyACM0': '',
  [`${USB}/1-4/idVendor`]: '0c26\n',
  [`${USB}/1-4/idProduct`]: '0036\n',
  [`${USB}/1-4/manufacturer`]: 'Icom Inc.\n',
  [`${USB}/1-4/product`]: 'IC-705\n',
  [`${USB}/1-4/1-4:1.0/driver`]: { link: '../../../../../../bus/usb/drivers/cdc_acm' },
  'sys/class/tty/ttyACM0/device': { link: `../../../../${USB}/1-4/1-4:1.0` },
  // A second cable numbered past 9, to be sorted after ttyUSB0 by number.
  'dev/ttyUSB10': '',
  [`${USB}/1-3/idVendor`]: '10c4\n',
  [`${USB}/1-3/idProduct`]: 'ea60\n',
  [`${USB}/1-3/1-3:1.0/ttyUSB10/driver`]: { link: '../../../../../../../bus/usb-serial/drivers/cp210x' },
  'sys/class/tty/ttyUSB10/device': { link: `../../../../${USB}/1-3/1-3:1.0/ttyUSB10` },
  // A motherboard UART behind the serial-base bus, and a placeholder name.
  'dev/ttyS0': '',
  'sys/devices/pnp0/00:01/driver': { link: '../../../bus/pnp/drivers/serial' },
  'sys/devices/pnp0/00:01/00:01:0/driver': { link: '../../../../bus/serial-base/drivers/ctrl' },
  'sys/devices/pnp0/00:01/00:01:0/00:01:0.0/driver': { link: '../../../../../bus/serial-base/drivers/port' },
  'sys/class/tty/ttyS0/device': { link: '../../../devices/pnp0/00:01/00:01:0/00:01:0.0' },
  'sys/class/tty/ttyS0/type': '4\n',
  'dev/ttyS1': '',
  'sys/devices/platform/serial8250/driver': { link: '../../../bus/platform/drivers/serial8250' },
  'sys/class/tty/ttyS1/device': { link: '../../../devices/platform/serial8250' },
  'sys/class/tty/ttyS1/type': '0\n',
  // Not serial ports, and a link to a device that is gone.
  'dev/tty0': '',
  'dev/ttyprintk': '',
  'dev/serial/by-id/usb-Gone_Cable-if00': { link: '../../ttyUSB7' },
};

function build(root, tree) {
  for (const [file, content] of Object.entries(tree)) {
    const full = path.join(root, file);
    fs.mkdirSync(path.dirname(full), { recursive: true });
    if (typeof content === 'string') fs.writeFileSync(full, content);
    else fs.symlinkSync(content.link, full);
  }
  for (const dir of ['sys/bus/usb/drivers/ftdi_sio', 'sys/bus/usb/drivers/cdc_acm', 'sys/bus/usb-serial/drivers/ftdi_sio',
    'sys/bus/usb-serial/drivers/cp210x', 'sys/bus/pnp/drivers/serial', 'sys/bus/serial-base/drivers/ctrl',
    'sys/bus/serial-base/drivers/port', 'sys/bus/platform/drivers/serial8250']) {
    fs.mkdirSync(path.join(root, dir), { recursive: true });
  }
}

test('listPorts reads the ports, their by-id links and their USB hardware', async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'movane-ports-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  build(root, TREE);
  assert.deepStrictEqual(await listPorts({ root }), [
    {
      path: '/dev/ttyACM0', device: '/dev/ttyACM0', byId: [], driver: 'cdc_acm',
      vendorId: '0c26', productId: '0036', manufacturer: 'Icom Inc.', product: 'IC-705',
    },
    {
      path: '/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0',
      device: '/dev/ttyUSB0',
      byId: ['/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0'],
      driver: 'ftdi_sio', vendorId: '0403', productId: '6001', manufacturer: 'FTDI', product: 'FT232R USB UART',
      serialNumber: 'A50285BI',
    },
    { path: '/dev/ttyUSB10', device: '/dev/ttyUSB10', byId: [], driver: 'cp210x', vendorId: '10c4', productId: 'ea60' },
    { path: '/dev/ttyS0', device: '/dev/ttyS0', byId: [], driver: 'serial' },
  ]);
  assert.deepStrictEqual(await listPorts({ root: path.join(root, 'sys') }), [], 'no /dev at all');
});

test('movane ports prints the same list', async () => {
  const bin = path.join(__dirname, '..', 'bin', 'movane.js');
  const json = JSON.parse(execFileSync(process.execPath, [bin, 'ports', '--json'], { encoding: 'utf8' }));
  assert.deepStrictEqual(json, await listPorts());
  const text = execFileSync(process.execPath, [bin, 'ports'], { encoding: 'utf8' });
  for (const port of json) assert.ok(text.includes(port.device), `${port.device} in:\n${text}`);
});
