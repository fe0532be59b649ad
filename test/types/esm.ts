// Compiled by the type-check test with --strict: the default export beside
// the named ones, and the closed lists of names as literal types.
import movane, { Movane, Radio, listPorts, ModeName, ModeText } from 'movane';

async function esm(): Promise<void> {
  const rig: Movane = new movane.Movane(1);
  const radio: Radio = new movane.Radio(1, { poll: 250 });
  const same: typeof listPorts = movane.listPorts;
  await rig.open();
  await rig.setMode('USB');
  await rig.setMode('PKTUSB', 'narrow', 'VFO-B');
  const mode: ModeText = (await rig.getMode()).mode;
  const usb: ModeName = 'CW-R';
  // @ts-expect-error: Hamlib's mode names are upper case
  await rig.setMode('usb');
  // @ts-expect-error: not a VFO name
  await rig.setVfo('VFO-C');
  // @ts-expect-error: not a level
  await rig.setLevel('VOLUME', 0.5);
  // @ts-expect-error: a meter cannot be set
  await rig.setLevel('SWR', 1);
  // @ts-expect-error: not a function
  await rig.setFunction('NOISE', true);
  // @ts-expect-error: not a parameter
  await rig.setParm('CONTRAST', 1);
  // @ts-expect-error: not a mode
  await rig.power2mW(0.5, 14074000, 'SSB');
  void [radio, same, mode, usb];
}
void esm;
