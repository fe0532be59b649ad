// Compiled by the type-check test with --strict: every tuning, split and
// offset method, as a program uses it.
import { Movane, VfoText, ModeInfo, SplitModeInfo, SplitInfo, RepeaterShiftText, VfoName } from 'movane';

async function tuning(): Promise<void> {
  const rig = new Movane(1);
  const vfo: VfoName = 'VFO-B';
  const set: number[] = [
    await rig.setFrequency(14074000),
    await rig.setFrequency(7074000, vfo),
    await rig.setVfo('VFO-A'),
    await rig.setMode('USB'),
    await rig.setMode('USB', 'narrow'),
    await rig.setMode('CW', 'wide', 'VFO-B'),
    await rig.setMode('LSB', 'VFO-A'),
    await rig.setPtt(true),
    await rig.setSplitFreq(14076000, 'VFO-B'),
    await rig.setSplitMode('CW'),
    await rig.setSplitMode('CW', 'VFO-B'),
    await rig.setSplitMode('CW', 500, 'VFO-B'),
    await rig.setSplit(true),
    await rig.setSplit(true, 'VFO-A', 'VFO-B'),
    await rig.setRit(-500),
    await rig.setXit(200),
    await rig.clearRitXit(),
    await rig.setTuningStep(100, 'VFO-A'),
    await rig.setRepeaterShift('+'),
    await rig.setRepeaterShift('MINUS', 'VFO-B'),
    await rig.setRepeaterOffset(600000),
  ];
  const frequency: number = await rig.getFrequency('VFO-A');
  const current: VfoText = await rig.getVfo();
  const mode: ModeInfo = await rig.getMode();
  const bandwidth: number = mode.bandwidth;
  const modes: string[] = rig.getSupportedModes();
  const txFrequency: number = await rig.getSplitFreq();
  const txMode: SplitModeInfo = await rig.getSplitMode('VFO-B');
  const txWidth: number = txMode.width;
  const split: SplitInfo = await rig.getSplit();
  const txVfo: 'VFO-A' | 'VFO-B' = split.txVfo;
  const enabled: boolean = split.enabled;
  const offsets: number[] = [await rig.getRit(), await rig.getXit(), await rig.getTuningStep(), await rig.getRepeaterOffset('VFO-B')];
  const shift: RepeaterShiftText = await rig.getRepeaterShift();
  await rig.setSplitFreqMode(14076000, 'USB', 2400).catch((e: Error) => e.message);
  await rig.getSplitFreqMode().catch((e: Error) => e.message);
  void [set, frequency, current, bandwidth, modes, txFrequency, txWidth, txVfo, enabled, offsets, shift];
}
void tuning;
