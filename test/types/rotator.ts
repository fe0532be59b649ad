// Compiled by the type-check test with --strict: the declarations must
// accept every use below.
import { Radio, serve, Rotator, RotatorState, RotatorChange, RotatorOptions, RotatorPosition, RotatorCapabilities, RotatorModelInfo, RotatorStatusFlag } from 'movane';

async function rotator(): Promise<void> {
  const options: RotatorOptions = { poll: 500, reconnect: { first: 500 }, resolution: 0.5 };
  const r = new Rotator(601, '/dev/ttyUSB1', options);
  const dummy = new Rotator(1);
  const remote = new Rotator(1, { reconnect: false });
  const direct = new Rotator(601, '192.168.1.20:4001', { network: 'direct' }).unref();
  const models: RotatorModelInfo[] = Rotator.getSupportedRotators();
  await r.open();
  const status: number = await r.setPosition(180, 30);
  await r.setPosition(90);
  const where: RotatorPosition = await r.getPosition();
  await r.move('CW', 50);
  await r.move('UP_LEFT');
  await r.stop();
  await r.park();
  await r.reset();
  const flags: RotatorStatusFlag[] = await r.getStatus();
  const info: string = await r.getInfo();
  const caps: RotatorCapabilities = r.getCapabilities();
  const limit: number = caps.maxAzimuth;
  await r.setConfig('serial_speed', 9600);
  const timeout: string = await r.getConfig('timeout');
  const state: RotatorState = await r.getState();
  const az: number | undefined = state.azimuth;
  const last: RotatorState | null = r.state;
  const target: RotatorPosition | null = r.target;
  r.on('change', (changed: RotatorChange, whole: RotatorState) => { void [changed.azimuth, whole.time]; });
  r.once('arrived', (position: RotatorPosition, set: RotatorPosition) => { void [position.azimuth, set.elevation]; });
  r.on('offline', (err: Error) => { void err.message; });
  r.off('online', () => {});
  await r.close();
  await r.destroy();
  void [dummy, remote, direct, models, status, where, flags, info, limit, timeout, az, last, target];
}
void rotator;

async function serveRotator(radio: Radio, rotator: Rotator): Promise<void> {
  const served = await serve(radio, { rotator, rotctld: '127.0.0.1:4533', rigctld: false });
  const address: string | undefined = served.addresses.rotctld;
  const pointing = served.station().filter((c) => c.protocol === 'rotctld').length;
  await served.close();
  void [address, pointing];
}
void serveRotator;
