// Compiled by the type-check test with --strict: the declarations must
// accept every use below.
import { Movane, ConnectionInfo, RigModelInfo, RigType } from 'movane';

async function core(): Promise<void> {
  const rig = new Movane(1);
  const net = new Movane(1035, '127.0.0.1:4532');
  const direct = new Movane(2014, '127.0.0.1:4600', { network: 'direct' });
  const rigctld = new Movane(2014, '127.0.0.1:4532', { network: 'rigctld' });
  // @ts-expect-error: not a way to reach an address
  const tcp = new Movane(2014, '127.0.0.1:4600', { network: 'tcp' });
  const opened: number = await rig.open();
  const info: ConnectionInfo = net.getConnectionInfo();
  const kind: 'serial' | 'network' = info.connectionType;
  const closed: number = await rig.close();
  const released: number = await rig.destroy();
  const rigs: RigModelInfo[] = Movane.getSupportedRigs();
  const type: RigType = rigs[0].rigType;
  const version: string = Movane.getHamlibVersion();
  Movane.setDebugLevel(0);
  void [opened, kind, closed, released, type, version, direct, rigctld, tcp];
}
void core;
