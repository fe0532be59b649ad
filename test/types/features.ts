// Compiled by the type-check test with --strict: the radio feature
// declarations must accept every use below.
import {
  Movane, LevelName, FunctionName, MemoryChannel, MemoryChannelData, AntennaInfo, ScanType, VfoOperation, ResetType,
} from 'movane';

async function features(): Promise<void> {
  const rig = new Movane(1);
  await rig.open();

  const set: number = await rig.setLevel('AF', 0.5);
  const af: number = await rig.getLevel('AF');
  const swr: number = await rig.getLevel('SWR');
  const levels: LevelName[] = rig.getSupportedLevels();
  const strength: number = await rig.getStrength();
  const strengthB: number = await rig.getStrength('VFO-B');

  const on: number = await rig.setFunction('NB', true);
  const nb: boolean = await rig.getFunction('NB');
  const functions: FunctionName[] = rig.getSupportedFunctions();
  const parm: number = await rig.setParm('BACKLIGHT', 0.5);
  const apo: number = await rig.getParm('APO');

  const data: MemoryChannelData = { frequency: 145500000, mode: 'FM', description: 'Calling', txFrequency: 144900000, ctcssTone: 885 };
  const written: number = await rig.setMemoryChannel(1, data);
  const channel: MemoryChannel = await rig.getMemoryChannel(1);
  const again: number = await rig.setMemoryChannel(2, await rig.getMemoryChannel(1, false));
  const desc: string | undefined = channel.description;
  const selected: number = await rig.selectMemoryChannel(1);
  const mem: number = await rig.getMem('VFO-A');
  const bank: number = await rig.setBank(1, 'VFO-B');
  const count: number = await rig.memCount();

  const scan: ScanType = 'MEM';
  const started: number = await rig.startScan(scan, 5);
  const stopped: number = await rig.stopScan();
  const op: VfoOperation = 'XCHG';
  const swapped: number = await rig.vfoOperation(op);
  const antennaSet: number = await rig.setAntenna(2, 'VFO-A');
  const antenna: AntennaInfo = await rig.getAntenna();
  const powerSet: number = await rig.setPowerstat(1);
  const power: number = await rig.getPowerstat();
  const resetType: ResetType = 'SOFT';
  const reset: number = await rig.reset(resetType);

  const mw: number = await rig.power2mW(0.5, 14200000, 'USB');
  const rel: number = await rig.mW2power(25000, 14200000, 'USB');

  void [set, af, swr, levels, strength, strengthB, on, nb, functions, parm, apo, written, again, desc, selected, mem,
    bank, count, started, stopped, swapped, antennaSet, antenna.currentAntenna, powerSet, power, reset, mw, rel];
}
void features;
