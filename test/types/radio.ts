// Compiled by the type-check test with --strict: the declarations must
// accept every use below.
import { Movane, Radio, RadioState, RadioChange, RadioOptions, RadioCapabilities } from 'movane';

async function radio(): Promise<void> {
  const options: RadioOptions = { poll: 100, reconnect: { first: 500, max: 10000 }, maxTransmitMs: 180000 };
  const r = new Radio(2014, '/dev/ttyUSB0', options);
  const dummy = new Radio(1, { reconnect: false });
  const panel = new Radio(1, { controls: true });
  const direct = new Radio(2014, '127.0.0.1:4600', { network: 'direct', poll: 250 });
  const plain: Movane = r;
  await r.open();
  const state: RadioState = await r.getState();
  const frequency: number | undefined = state.frequency;
  const settings: (number | undefined)[] = [state.afGain, state.rfGain, state.squelch, state.rfPower, state.rit, state.xit];
  const meters: (number | undefined)[] = [state.powerMeter, state.swr, state.alc];
  const can: RadioCapabilities = await r.getCapabilities();
  const bands: number[] = can.receiveRanges.map((range) => range.end - range.start);
  const copies: boolean = can.vfoOperations.includes('CPY') && can.targetable.frequency && can.maxRit > 0;
  const last: RadioState | null = r.state;
  const online: boolean = r.online;
  r.on('change', (changed: RadioChange, whole: RadioState) => {
    const f: number | null | undefined = changed.frequency;
    void [f, whole.time];
  });
  r.once('offline', (err: Error) => { void err.message; });
  r.on('online', () => {});
  r.off('transmit-timeout', () => {});
  r.on('unkey-failed', (err, attempt: number) => {
    const code: string | undefined = err.code;
    void [code, err.message, attempt];
  });
  const n: number = r.listenerCount('change');
  await r.setPtt(false);
  const same: Radio = r.unref().ref();
  await r.close();
  void [plain, dummy, panel, frequency, settings, meters, bands, copies, last, online, n, same, direct];
}
void radio;
