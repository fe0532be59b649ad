// Compiled by the type-check test with --strict: the serial settings, line
// types, tones, line status, DTMF, Morse and voice memory.
import {
  Movane, SerialConfigCatalogue, SerialConfigName, SerialParity, SerialHandshake, SerialLineState,
  PttType, DcdType, DtmfReceived,
} from 'movane';

async function signalling(): Promise<void> {
  const rig = new Movane(2014, '/dev/ttyUSB0');
  const set: number[] = [
    await rig.setSerialConfig('rate', '9600'),
    await rig.setSerialConfig('data_bits', '7'),
    await rig.setSerialConfig('stop_bits', '2'),
    await rig.setSerialConfig('serial_parity', 'Even'),
    await rig.setSerialConfig('serial_handshake', 'Hardware'),
    await rig.setSerialConfig('rts_state', 'ON'),
    await rig.setSerialConfig('dtr_state', 'OFF'),
    await rig.setSerialConfig('timeout', '200'),
    await rig.setSerialConfig('retry', '3'),
    await rig.setSerialConfig('write_delay', '0'),
    await rig.setSerialConfig('post_write_delay', '10'),
    await rig.setSerialConfig('flushx', 'true'),
  ];
  const parity: SerialParity | 'Unknown' = await rig.getSerialConfig('serial_parity');
  const handshake: SerialHandshake | 'Unknown' = await rig.getSerialConfig('serial_handshake');
  const rts: SerialLineState | 'Unknown' = await rig.getSerialConfig('rts_state');
  const flushx: 'true' | 'false' = await rig.getSerialConfig('flushx');
  const name: SerialConfigName = 'timeout';
  const text: string = await rig.getSerialConfig(name);
  const catalogue: SerialConfigCatalogue = rig.getSupportedSerialConfigs();
  const words: SerialParity[] = catalogue.serial.serial_parity;
  const bits: string[] = catalogue.serial.data_bits;

  const pttSet: number = await rig.setPttType('RTS');
  const ptt: PttType | 'Unknown' = await rig.getPttType();
  const dcdSet: number = await rig.setDcdType('CD');
  const dcd: DcdType | 'Unknown' = await rig.getDcdType();
  const firstPtt: PttType = catalogue.ptt_type[0];
  const firstDcd: DcdType = catalogue.dcd_type[0];

  const tones: number[] = [
    await rig.setCtcssTone(885), await rig.getCtcssTone(), await rig.getCtcssTone('VFO-A'),
    await rig.setDcsCode(23, 'VFO-B'), await rig.getDcsCode(),
    await rig.setCtcssSql(1000, 'VFO-B'), await rig.getCtcssSql('VFO-B'),
    await rig.setDcsSql(23), await rig.getDcsSql(),
  ];
  const transmitting: boolean = await rig.getPtt();
  const busy: boolean = await rig.getDcd('VFO-A');

  const sent: number = await rig.sendDtmf('123#', 'VFO-A');
  const got: DtmfReceived = await rig.recvDtmf(8, 'VFO-A');
  const fallback: DtmfReceived = await rig.recvDtmf();
  const digits: string = got.digits;
  const count: number = fallback.length;
  const keyed: number[] = [await rig.sendMorse('CQ'), await rig.stopMorse(), await rig.waitMorse('VFO-A')];
  const played: number = await rig.sendVoiceMem(1, 'VFO-A');
  const stopped: Promise<never> = rig.stopVoiceMem();
  stopped.catch((e: Error) => e.message);

  void [set, parity, handshake, rts, flushx, text, words, bits, pttSet, ptt, dcdSet, dcd, firstPtt, firstDcd,
    tones, transmitting, busy, sent, digits, count, keyed, played];
}

// Refused at compile time: a word the setting lacks, a type name of the
// other table.
async function refused(rig: Movane): Promise<void> {
  // @ts-expect-error "none" is not a parity word
  await rig.setSerialConfig('serial_parity', 'none');
  // @ts-expect-error "DSR" is a DCD type, not a PTT type
  await rig.setPttType('DSR');
  // @ts-expect-error "baud" is not a setting
  await rig.getSerialConfig('baud');
}
void signalling;
void refused;
