// Compiled by the type-check test with --strict.
import { listPorts, SerialPortInfo } from 'movane';

async function ports(): Promise<void> {
  const all: SerialPortInfo[] = await listPorts();
  const fake: SerialPortInfo[] = await listPorts({ root: '/tmp/root' });
  const port = all[0];
  const where: string = port.path;
  const usb: string | undefined = port.vendorId;
  const links: string[] = port.byId;
  void [fake, where, usb, links];
}
void ports;
