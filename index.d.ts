// Type declarations for movane: Hamlib rig control from Node.js.

/** How the radio is reached, as reported by `getConnectionInfo()`. */
export interface ConnectionInfo {
  connectionType: 'serial' | 'network';
  portPath: string;
  isOpen: boolean;
  originalModel: number;
  currentModel: number;
}

/** The third argument of `new Movane(model, port, options)`. */
export interface MovaneOptions {
  /** How a host:port address is reached: through rigctld (the default) or by the model's own backend. */
  network?: 'rigctld' | 'direct';
}

/** Hamlib's rig type names, as reported in the model catalogue. */
export type RigType =
  | 'Other'
  | 'Receiver'
  | 'Transceiver'
  | 'Scanner'
  | 'Mobile'
  | 'Handheld'
  | 'PC Receiver'
  | 'Computer'
  | 'Trunk Scanner'
  | 'Unknown';

/** One entry of `Movane.getSupportedRigs()`. */
export interface RigModelInfo {
  rigModel: number;
  modelName: string;
  mfgName: string;
  version: string;
  status: string;
  rigType: RigType;
}

/** The names of Hamlib's statuses: the `code` of a failure Hamlib reported. */
export type HamlibErrorCode =
  | 'RIG_EINVAL' | 'RIG_ECONF' | 'RIG_ENOMEM' | 'RIG_ENIMPL' | 'RIG_ETIMEOUT' | 'RIG_EIO' | 'RIG_EINTERNAL'
  | 'RIG_EPROTO' | 'RIG_ERJCTED' | 'RIG_ETRUNC' | 'RIG_ENAVAIL' | 'RIG_ENTARGET' | 'RIG_BUSERROR'
  | 'RIG_BUSBUSY' | 'RIG_EARG' | 'RIG_EVFO' | 'RIG_EDOM' | 'RIG_EDEPRECATED' | 'RIG_ESECURITY' | 'RIG_EPOWER'
  | 'RIG_ELIMIT' | 'RIG_EACCESS'
  /** A status outside Hamlib's table. */
  | 'MOVANE_UNKNOWN_STATUS';
/** Hamlib's statuses as its calls return them, -1 (RIG_EINVAL) to -22 (RIG_EACCESS). */
export type HamlibStatus =
  | -1 | -2 | -3 | -4 | -5 | -6 | -7 | -8 | -9 | -10 | -11 | -12 | -13 | -14 | -15 | -16 | -17 | -18 | -19
  | -20 | -21 | -22;
/** The module's own codes, for failures that are not a Hamlib status. */
export type MovaneRefusalCode =
  | 'MOVANE_NOT_OPEN' | 'MOVANE_DESTROYED' | 'MOVANE_INVALID_ARGUMENT' | 'MOVANE_OUT_OF_RANGE'
  | 'MOVANE_UNKNOWN_MODEL' | 'MOVANE_NOT_SUPPORTED' | 'MOVANE_SYSTEM' | 'MOVANE_OFFLINE' | 'MOVANE_LOAD_FAILED'
  /** Hamlib's Morse queue (4.6 and later) has no room for the text, or is not there yet. */
  | 'MOVANE_BUSY';
/** Every code a movane error carries. */
export type MovaneErrorCode = HamlibErrorCode | MovaneRefusalCode;

/** A failure that Hamlib reported: the status's name and the status (what rigctld answers as `RPRT`). */
export interface HamlibFailure extends Error {
  code: HamlibErrorCode;
  /** As the Hamlib call returned it: negative as a rule, positive from a few backends, any number from a daemon. */
  status: HamlibStatus | (number & {});
}
/** A refusal of the module's own: no status. */
export interface MovaneRefusal extends Error {
  code: MovaneRefusalCode;
  status?: undefined;
}
/**
 * What every throw and rejection of the module is (an Error, TypeError or
 * RangeError with these keys); `code` tells the two kinds apart.
 */
export type MovaneError = HamlibFailure | MovaneRefusal;

/** Hamlib's debug levels: 0 NONE, 1 BUG, 2 ERR, 3 WARN, 4 VERBOSE, 5 TRACE. */
export type DebugLevel = 0 | 1 | 2 | 3 | 4 | 5;

/** The VFO names a program can give. */
export type VfoName = 'VFO-A' | 'VFO-B';
/** The VFO texts results report. */
export type VfoText = 'VFO-A' | 'VFO-B' | 'VFO-MEM' | 'VFO-CURR';
/** Passband words of `setMode`; no word asks for the normal width. */
export type PassbandWord = 'narrow' | 'wide';
/**
 * The mode names results report: Hamlib's first name for each mode, or ""
 * for a mode Hamlib has no name for. LSBD1 to USBD3 exist from Hamlib 4.7.
 */
export type ModeText =
  | 'AM' | 'AM-D' | 'CW' | 'USB' | 'LSB' | 'RTTY' | 'FM' | 'FM-D' | 'WFM' | 'CWR' | 'RTTYR' | 'AMS' | 'PKTLSB'
  | 'PKTUSB' | 'PKTFMN' | 'ECSSUSB' | 'ECSSLSB' | 'FAX' | 'SAM' | 'SAL' | 'SAH' | 'DSB' | 'FMN' | 'P25' | 'D-STAR'
  | 'DPMR' | 'NXDN-VN' | 'NXDN-N' | 'DCR' | 'AMN' | 'PSK' | 'PSKR' | 'C4FM' | 'SPEC' | 'CWN' | 'IQ' | 'ISBUSB'
  | 'ISBLSB' | 'LSBD1' | 'LSBD2' | 'LSBD3' | 'USBD1' | 'USBD2' | 'USBD3' | '';
/**
 * The mode names a mode argument takes (case-sensitive, as Hamlib reads
 * them): the names results report and Hamlib's other spellings of the same
 * modes. Another name throws "Invalid mode: NAME".
 */
export type ModeName = Exclude<ModeText, ''> | 'CW-R' | 'RTTY-R' | 'LSB-D' | 'USB-D' | 'PKTFM' | 'PKTAM';
/** Repeater shift words accepted by `setRepeaterShift`. */
export type RepeaterShiftWord = 'NONE' | 'none' | 'MINUS' | 'minus' | '-' | 'PLUS' | 'plus' | '+';
/** Repeater shift texts reported by `getRepeaterShift`. */
export type RepeaterShiftText = 'None' | '-' | '+';

/** Result of `getMode()`. */
export interface ModeInfo {
  mode: ModeText;
  /** Passband width in Hz. */
  bandwidth: number;
}

/** Result of `getSplitMode()`. */
export interface SplitModeInfo {
  mode: ModeText;
  /** Transmit passband width in Hz. */
  width: number;
}

/** Result of `getSplit()`. */
export interface SplitInfo {
  enabled: boolean;
  txVfo: 'VFO-A' | 'VFO-B';
}
/** Levels that `setLevel` accepts. */
export type SettableLevel =
  | 'AF' | 'RF' | 'SQL' | 'RFPOWER' | 'MICGAIN' | 'IF' | 'APF' | 'NR' | 'PBT_IN' | 'PBT_OUT'
  | 'CWPITCH' | 'KEYSPD' | 'NOTCHF' | 'COMP' | 'AGC' | 'BKINDL' | 'BALANCE' | 'VOXGAIN'
  | 'VOXDELAY' | 'ANTIVOX';
/** Levels and meters that `getLevel` reads. */
export type ReadableLevel =
  | 'AF' | 'RF' | 'SQL' | 'RFPOWER' | 'MICGAIN' | 'SWR' | 'ALC' | 'STRENGTH' | 'RAWSTR'
  | 'RFPOWER_METER' | 'COMP_METER' | 'VD_METER' | 'ID_METER' | 'TEMP_METER';
/** Every level name `getSupportedLevels` can report. */
export type LevelName = SettableLevel | ReadableLevel;

/** On/off functions of the current VFO. */
export type FunctionName =
  | 'FAGC' | 'NB' | 'COMP' | 'VOX' | 'TONE' | 'TSQL' | 'SBKIN' | 'FBKIN' | 'ANF' | 'NR' | 'AIP'
  | 'APF' | 'TUNER' | 'XIT' | 'RIT' | 'LOCK' | 'MUTE' | 'VSC' | 'REV' | 'SQL' | 'ABM' | 'BC'
  | 'MBC' | 'AFC' | 'SATMODE' | 'SCOPE' | 'RESUME' | 'TBURST';

/**
 * Hamlib's parameter names (`rig_parse_parm`, case-sensitive); AFIF to
 * AFIF_ACC exist from Hamlib 4.6 (before, they throw "Invalid parameter name").
 */
export type ParmName =
  | 'ANN' | 'APO' | 'BACKLIGHT' | 'BEEP' | 'TIME' | 'BAT' | 'KEYLIGHT' | 'SCREENSAVER'
  | 'AFIF' | 'BANDSELECT' | 'KEYERTYPE' | 'AFIF_LAN' | 'AFIF_WLAN' | 'AFIF_ACC';

/** A memory channel as `setMemoryChannel` writes it; every key is optional. */
export interface MemoryChannelData {
  /** Receive frequency in Hz. */
  frequency?: number;
  /** Hamlib mode name ("USB", "FM", ...); "" stores no mode. */
  mode?: ModeName | '';
  /** Passband width in Hz. */
  bandwidth?: number;
  /**
   * Name of the channel; cut at 29 bytes of UTF-8. Printable characters but
   * ";" and "\\"; a control character or either of those throws a TypeError.
   */
  description?: string;
  /** Transmit frequency in Hz; its presence turns split on. */
  txFrequency?: number;
  /** CTCSS tone in Hamlib's unit (tenths of Hz: 885 is 88.5 Hz). */
  ctcssTone?: number;
}

/** A memory channel as `getMemoryChannel` reads it; it can be written back. */
export interface MemoryChannel extends MemoryChannelData {
  channelNumber: number;
  frequency: number;
  bandwidth: number;
}

/** Scan types that `startScan` starts. */
export type ScanType = 'VFO' | 'MEM' | 'PROG' | 'DELTA' | 'PRIO';

/** VFO operations. */
export type VfoOperation =
  | 'CPY' | 'XCHG' | 'FROM_VFO' | 'TO_VFO' | 'MCL' | 'UP' | 'DOWN' | 'BAND_UP' | 'BAND_DOWN'
  | 'LEFT' | 'RIGHT' | 'TUNE' | 'TOGGLE';

/** Reset types. */
export type ResetType = 'NONE' | 'SOFT' | 'VFO' | 'MCALL' | 'MASTER';

/** Antennas as `getAntenna` reports them (Hamlib's antenna bits, unsigned). */
export interface AntennaInfo {
  currentAntenna: number;
  txAntenna: number;
  rxAntenna: number;
  option: number;
}

/** Hamlib's power states: 0 off, 1 on, 2 standby, 4 operate, 8 unknown. */
export type PowerStatus = 0 | 1 | 2 | 4 | 8;
/** Names of the serial line and I/O timing settings of `setSerialConfig`/`getSerialConfig`. */
export type SerialConfigName =
  | 'data_bits'
  | 'stop_bits'
  | 'serial_parity'
  | 'serial_handshake'
  | 'rts_state'
  | 'dtr_state'
  | 'rate'
  | 'timeout'
  | 'retry'
  | 'write_delay'
  | 'post_write_delay'
  | 'flushx';

/** The settings that take a decimal integer (as a string). */
export type SerialNumericConfigName =
  | 'data_bits'
  | 'stop_bits'
  | 'rate'
  | 'timeout'
  | 'retry'
  | 'write_delay'
  | 'post_write_delay';

/** Words of the worded serial settings. */
export type SerialParity = 'None' | 'Even' | 'Odd';
export type SerialHandshake = 'None' | 'Hardware' | 'Software';
export type SerialLineState = 'ON' | 'OFF';
/** The 24 baud rates that "rate" accepts, as strings. */
export type SerialBaudRate =
  | '150' | '300' | '600' | '1200' | '2400' | '4800' | '9600' | '19200' | '38400' | '57600'
  | '115200' | '230400' | '460800' | '500000' | '576000' | '921600' | '1000000' | '1152000'
  | '1500000' | '2000000' | '2500000' | '3000000' | '3500000' | '4000000';

/** PTT line types of `setPttType`; `getPttType` may also read "Unknown". */
export type PttType = 'RIG' | 'DTR' | 'RTS' | 'PARALLEL' | 'CM108' | 'GPIO' | 'GPION' | 'NONE';
/** DCD line types of `setDcdType`; `getDcdType` may also read "Unknown". */
export type DcdType = 'RIG' | 'DSR' | 'CTS' | 'CD' | 'PARALLEL' | 'CM108' | 'GPIO' | 'GPION' | 'NONE';

/** The catalogue returned by `getSupportedSerialConfigs()`. */
export interface SerialConfigCatalogue {
  serial: {
    data_bits: Array<'5' | '6' | '7' | '8'>;
    stop_bits: Array<'1' | '2'>;
    serial_parity: SerialParity[];
    serial_handshake: SerialHandshake[];
    /** The same array object as `dtr_state`. */
    rts_state: SerialLineState[];
    dtr_state: SerialLineState[];
  };
  ptt_type: PttType[];
  dcd_type: DcdType[];
}

/** What `recvDtmf` resolves with. */
export interface DtmfReceived {
  /** The digits received (at most the maximum asked for, plus one byte). */
  digits: string;
  /** The count Hamlib reported. */
  length: number;
}

export declare class Movane {
  /**
   * One radio. `port` is a serial device path (default "/dev/ttyUSB0") or a
   * rigctld address "host:port" (then Hamlib's network model 2 is used):
   * a host name of at most 253 characters, a dotted IPv4 address or an IPv6
   * address ("[::1]:4532", "::1:4532", with an optional "%zone" of at most 15
   * characters) and a port from 1 to 65535.
   * Throws a TypeError for an unknown model or an address of another form.
   * `options.network`: how a host:port is reached, `'rigctld'` (the default:
   * Hamlib's network model 2) or `'direct'` (the model's own backend, as for a
   * serial line served over TCP or Hamlib's flrig client, model 4).
   */
  constructor(model: number, port?: string, options?: MovaneOptions);

  // Lifecycle
  /** Opens the connection; resolves 0 (also when already open). */
  open(): Promise<number>;
  /** Closes the connection; throws "Rig is not open!" when it is not open. */
  close(): Promise<number>;
  /** Releases the Hamlib handle for good; later calls reject or throw. */
  destroy(): Promise<number>;
  /** How the radio is reached; answers in every state. */
  getConnectionInfo(): ConnectionInfo;

  // Tuning and VFO control
  /** Sets the frequency in Hz (1 kHz to 10 GHz). */
  setFrequency(frequency: number, vfo?: VfoName): Promise<number>;
  /** Reads the frequency in Hz; rejects "Radio reported a value that is not a number" for NaN or infinity. */
  getFrequency(vfo?: VfoName): Promise<number>;
  /** Selects VFO A or B. */
  setVfo(vfo: VfoName): Promise<number>;
  /** The current VFO; "VFO-CURR" for one that is neither A, B nor the memory. */
  getVfo(): Promise<VfoText>;
  /** Sets the mode, with the normal, narrow or wide passband of the mode. */
  setMode(mode: ModeName, passband?: PassbandWord | VfoName, vfo?: VfoName): Promise<number>;
  /** Mode and passband width of the current VFO; rejects "Radio reported no mode" for a mode Hamlib does not know. */
  getMode(): Promise<ModeInfo>;
  /** Keys (true) or unkeys (false) the transmitter. */
  setPtt(ptt: boolean): Promise<number>;
  /** Hamlib's names of the modes of the model; answers in every state. */
  getSupportedModes(): Exclude<ModeText, ''>[];

  // Split
  /** Sets the transmit frequency in Hz (1 kHz to 10 GHz). */
  setSplitFreq(txFrequency: number, vfo?: VfoName): Promise<number>;
  /** Reads the transmit frequency in Hz. */
  getSplitFreq(vfo?: VfoName): Promise<number>;
  /** Sets the transmit mode, optionally with a width in Hz (0 normal). */
  setSplitMode(txMode: ModeName, vfo?: VfoName): Promise<number>;
  setSplitMode(txMode: ModeName, txWidth: number, vfo?: VfoName): Promise<number>;
  /** Transmit mode and width. */
  getSplitMode(vfo?: VfoName): Promise<SplitModeInfo>;
  /** Switches split on or off; the transmit VFO is B unless "VFO-A" is named after the VFO addressed. */
  setSplit(enabled: boolean, vfo?: VfoName, txVfo?: VfoName): Promise<number>;
  /** Split state and transmit VFO. */
  getSplit(vfo?: VfoName): Promise<SplitInfo>;
  /** Not available: always rejects; use setSplitFreq and setSplitMode. */
  setSplitFreqMode(txFrequency: number, txMode: ModeName, txWidth: number, vfo?: VfoName): Promise<never>;
  /** Not available: always rejects; use getSplitFreq and getSplitMode. */
  getSplitFreqMode(vfo?: VfoName): Promise<never>;

  // RIT, XIT, tuning step and repeater offsets
  /** Sets the RIT offset in Hz (a 32-bit integer) on the current VFO. */
  setRit(ritOffset: number): Promise<number>;
  /** The RIT offset in Hz. */
  getRit(): Promise<number>;
  /** Sets the XIT offset in Hz (a 32-bit integer) on the current VFO. */
  setXit(xitOffset: number): Promise<number>;
  /** The XIT offset in Hz. */
  getXit(): Promise<number>;
  /** Sets RIT and XIT to 0 (XIT is cleared even when clearing RIT fails). */
  clearRitXit(): Promise<number>;
  /** Sets the tuning step in Hz (a 32-bit integer). */
  setTuningStep(step: number, vfo?: VfoName): Promise<number>;
  /** The tuning step in Hz. */
  getTuningStep(vfo?: VfoName): Promise<number>;
  /** Sets the repeater shift direction. */
  setRepeaterShift(shift: RepeaterShiftWord, vfo?: VfoName): Promise<number>;
  /** The repeater shift: "None", "-" or "+". */
  getRepeaterShift(vfo?: VfoName): Promise<RepeaterShiftText>;
  /** Sets the repeater offset in Hz (a 32-bit integer). */
  setRepeaterOffset(offset: number, vfo?: VfoName): Promise<number>;
  /** The repeater offset in Hz. */
  getRepeaterOffset(vfo?: VfoName): Promise<number>;
  // Levels and signal strength
  /** Sets a level of the current VFO (as a float; Hamlib's integer levels such as KEYSPD or AGC as a 32-bit integer). */
  setLevel(levelType: SettableLevel, value: number): Promise<number>;
  /** Reads a level or meter of the current VFO; a float level that is NaN or infinite rejects. */
  getLevel(levelType: ReadableLevel): Promise<number>;
  /** The level names the model declares, at once; [] after destroy. */
  getSupportedLevels(): LevelName[];
  /** Signal strength (an integer, dB relative to S9). */
  getStrength(vfo?: VfoName): Promise<number>;

  // Functions and parameters
  /** Switches a function of the current VFO. */
  setFunction(functionType: FunctionName, enable: boolean): Promise<number>;
  /** Whether a function of the current VFO is on. */
  getFunction(functionType: FunctionName): Promise<boolean>;
  /** The function names the model declares, at once; [] after destroy. */
  getSupportedFunctions(): FunctionName[];
  /** Sets a radio parameter (as a float; integer parameters such as APO as a 32-bit integer). */
  setParm(parm: ParmName, value: number): Promise<number>;
  /** Reads a radio parameter. */
  getParm(parm: ParmName): Promise<number>;

  // Memory channels and banks
  /** Writes a memory channel; absent keys are written as zero. */
  setMemoryChannel(channelNumber: number, channelData: MemoryChannelData): Promise<number>;
  /** Reads a memory channel; keys without a value are absent. */
  getMemoryChannel(channelNumber: number, readOnly?: boolean): Promise<MemoryChannel>;
  /** Makes a memory channel the current one. */
  selectMemoryChannel(channelNumber: number): Promise<number>;
  /** The current memory channel. */
  getMem(vfo?: VfoName): Promise<number>;
  /** Selects a memory bank. */
  setBank(bank: number, vfo?: VfoName): Promise<number>;
  /** How many memory channels the model has. */
  memCount(): Promise<number>;

  // Scanning, VFO operations, antennas, power state and reset
  /** Starts a scan; `channel` is for memory scans (default 0). */
  startScan(scanType: ScanType, channel?: number): Promise<number>;
  /** Stops scanning. */
  stopScan(): Promise<number>;
  /** Performs a VFO operation. */
  vfoOperation(operation: VfoOperation): Promise<number>;
  /** Selects an antenna (Hamlib's antenna value). */
  setAntenna(antenna: number, vfo?: VfoName): Promise<number>;
  /** Reads the antennas. */
  getAntenna(vfo?: VfoName): Promise<AntennaInfo>;
  /**
   * Sets the power state: 0 off, 1 on, 2 standby or 4 operate; any other
   * value (NaN, a fraction, 8) throws a TypeError before anything is sent.
   */
  setPowerstat(status: Exclude<PowerStatus, 8>): Promise<number>;
  /** Reads the power state. */
  getPowerstat(): Promise<PowerStatus | number>;
  /** Resets the radio (default "SOFT"). */
  reset(resetType?: ResetType): Promise<number>;

  // Transmit power conversion
  /** Relative power (0.0 to 1.0) to milliwatts for a frequency (Hz) and mode. */
  power2mW(power: number, frequency: number, mode: ModeName): Promise<number>;
  /** Milliwatts (0 to 10,000,000) to relative power for a frequency (Hz) and mode. */
  mW2power(milliwatts: number, frequency: number, mode: ModeName): Promise<number>;
  // Serial port configuration
  /**
   * Sets one serial or timing setting from a string, open or not; the line
   * settings reach the line at the next `open`. Rejects "Unknown serial
   * configuration parameter" or the setting's own message for a refused value.
   */
  setSerialConfig(name: 'serial_parity', value: SerialParity): Promise<number>;
  setSerialConfig(name: 'serial_handshake', value: SerialHandshake): Promise<number>;
  setSerialConfig(name: 'rts_state' | 'dtr_state', value: SerialLineState): Promise<number>;
  setSerialConfig(name: 'flushx', value: 'true' | '1' | 'false' | '0'): Promise<number>;
  setSerialConfig(name: 'rate', value: SerialBaudRate | (string & {})): Promise<number>;
  setSerialConfig(name: SerialNumericConfigName, value: string): Promise<number>;
  /** Reads one setting as text: digits, a word, "Unknown", or "true"/"false" for flushx. */
  getSerialConfig(name: 'serial_parity'): Promise<SerialParity | 'Unknown'>;
  getSerialConfig(name: 'serial_handshake'): Promise<SerialHandshake | 'Unknown'>;
  getSerialConfig(name: 'rts_state' | 'dtr_state'): Promise<SerialLineState | 'Unknown'>;
  getSerialConfig(name: 'flushx'): Promise<'true' | 'false'>;
  getSerialConfig(name: SerialConfigName): Promise<string>;
  /** The setting names and words, and the PTT/DCD type names (a new object each call). */
  getSupportedSerialConfigs(): SerialConfigCatalogue;

  // PTT and DCD line types
  /** Sets how Hamlib keys the transmitter; rejects "Invalid PTT type" for another name. */
  setPttType(type: PttType): Promise<number>;
  getPttType(): Promise<PttType | 'Unknown'>;
  /** Sets how Hamlib senses carrier; rejects "Invalid DCD type" for another name. */
  setDcdType(type: DcdType): Promise<number>;
  getDcdType(): Promise<DcdType | 'Unknown'>;

  // Tone squelch and line status
  /** CTCSS tone in tenths of a hertz (885 is 88.5 Hz), sent as an unsigned 32-bit value. */
  setCtcssTone(tone: number, vfo?: VfoName): Promise<number>;
  getCtcssTone(vfo?: VfoName): Promise<number>;
  setDcsCode(code: number, vfo?: VfoName): Promise<number>;
  getDcsCode(vfo?: VfoName): Promise<number>;
  /** CTCSS squelch tone in tenths of a hertz. */
  setCtcssSql(tone: number, vfo?: VfoName): Promise<number>;
  getCtcssSql(vfo?: VfoName): Promise<number>;
  setDcsSql(code: number, vfo?: VfoName): Promise<number>;
  getDcsSql(vfo?: VfoName): Promise<number>;
  /** True only while Hamlib reports plain PTT on (not mic-only or data-only). */
  getPtt(vfo?: VfoName): Promise<boolean>;
  /** True while the squelch is open. */
  getDcd(vfo?: VfoName): Promise<boolean>;

  // DTMF, Morse and voice memory
  /**
   * Sends DTMF digits "0"-"9", "A"-"D", "*" and "#", one to 64; others throw a
   * TypeError naming the first, and so does an empty string.
   */
  sendDtmf(digits: string, vfo?: VfoName): Promise<number>;
  /**
   * Receives up to `maxLength` digits (default 32); throws a TypeError for a
   * maximum outside 0 to 65535.
   */
  recvDtmf(maxLength?: number, vfo?: VfoName): Promise<DtmfReceived>;
  /**
   * Sends text from the keyer: letters, digits, space, `. , : ? ' - / ( ) " = + @ ! &`
   * and the prosign marks `< > ^`, one to 256 characters; others throw a
   * TypeError naming the first character refused or the limit, and so does an
   * empty string. With Hamlib 4.6 and later the text goes only into a Morse
   * queue that is there and has room for all of it, else the call rejects
   * with code 'MOVANE_BUSY' ("Morse queue is full", "Morse queue is not
   * running") after the port's timeout.
   */
  sendMorse(message: string, vfo?: VfoName): Promise<number>;
  stopMorse(vfo?: VfoName): Promise<number>;
  /**
   * Resolves once the radio reports PTT off (its keyer has sent everything),
   * or at the latest once the texts sent have had their time at the keyer's
   * speed, plus the port's timeout and a second.
   */
  waitMorse(vfo?: VfoName): Promise<number>;
  sendVoiceMem(channel: number, vfo?: VfoName): Promise<number>;
  /** Always rejects: this Hamlib has no call for it. */
  stopVoiceMem(): Promise<never>;

  // Catalogue, version and debug level
  /** Every rig model the installed Hamlib supports, in Hamlib's iteration order (not sorted by the module). */
  static getSupportedRigs(): RigModelInfo[];
  /** Hamlib's version string. */
  static getHamlibVersion(): string;
  /** Sets Hamlib's process-wide debug level (0 to 5). */
  static setDebugLevel(level: DebugLevel | number): void;
  /** Always throws: Hamlib cannot report its debug level. */
  static getDebugLevel(): never;
}


/** Options of `new Radio(model, port, options)`; `network` as for `Movane`. */
export interface RadioOptions extends MovaneOptions {
  /**
   * Milliseconds between snapshots (default 250). Given, the radio is polled
   * while open even without a 'change' listener; otherwise only while one is
   * registered.
   */
  poll?: number;
  /**
   * Reopening after the radio went offline: the first delay and the longest
   * one in ms (default { first: 500, max: 10000 }, doubling), or false to
   * stay offline until `open()` is called again.
   */
  reconnect?: { first?: number; max?: number } | false;
  /**
   * Unkeys the transmitter once PTT has been on this long, in ms, and emits
   * 'transmit-timeout' once a read of PTT shows it receiving. A delay of
   * 2^31 ms or more (here, in `poll` and in `reconnect`) throws a RangeError.
   */
  maxTransmitMs?: number;
  /**
   * Snapshots also read what a control panel shows (default false): AF and
   * RF gain, squelch and RF power where the model reads and sets them, RIT
   * and XIT, and while transmitting the power, SWR and ALC meters. Each is
   * one more command to the radio per snapshot.
   */
  controls?: boolean;
}

/**
 * One reading of the radio, made by `getState()` as a single queued job. A
 * field the model cannot report (judged from its Hamlib capabilities) is
 * absent; the transmit fields are present only while split is on.
 */
export interface RadioSnapshot {
  /** The current VFO's frequency in Hz. */
  frequency?: number;
  /** The current VFO's mode and passband width in Hz. */
  mode?: ModeText;
  passband?: number;
  /** The current VFO. */
  vfo?: VfoText;
  /** True while transmitting. */
  ptt?: boolean;
  /** Split operation, and while it is on the transmit VFO, frequency, mode and width. */
  split?: boolean;
  txVfo?: 'VFO-A' | 'VFO-B';
  txFrequency?: number;
  txMode?: ModeText;
  txPassband?: number;
  /** The other VFO (B when A is current, A when B is), where the model addresses it without switching. */
  otherFrequency?: number;
  otherMode?: ModeText;
  otherPassband?: number;
  /** Signal strength in dB relative to S9. */
  strength?: number;
  /** Power state as `getPowerstat` reports it: 0 off, 1 on, 2 standby, 4 operate. */
  powerstat?: number;
  /** With the `controls` option: AF gain, RF gain, squelch and RF power, 0 to 1. */
  afGain?: number;
  rfGain?: number;
  squelch?: number;
  rfPower?: number;
  /** With the `controls` option: the RIT and XIT offsets in Hz. */
  rit?: number;
  xit?: number;
  /** With the `controls` option, while transmitting: the power meter (0 to 1), SWR and ALC as the backend scales them. */
  powerMeter?: number;
  swr?: number;
  alc?: number;
}

/** What `getCapabilities()` resolves with: what the open radio can do beyond the methods' own lists. */
export interface RadioCapabilities {
  /** The frequency ranges it receives, in Hz. */
  receiveRanges: { start: number; end: number }[];
  /** The levels it reads, and those it sets. */
  levels: { read: LevelName[]; set: LevelName[] };
  /** The largest RIT and XIT offsets in Hz; 0 where it has none it can set and read. */
  maxRit: number;
  maxXit: number;
  /** The VFO operations it declares. */
  vfoOperations: VfoOperation[];
  /** Whether it reads and sets the other VFO's frequency and mode without switching VFOs. */
  targetable: { frequency: boolean; mode: boolean };
}

/** `radio.state` and what `getState()` resolves with. */
export interface RadioState extends RadioSnapshot {
  /** False from the 'offline' event until 'online'. */
  online: boolean;
  /** When the snapshot was read (milliseconds since the epoch). */
  time: number;
}

/** The fields a 'change' carries: those that changed; null for a field that is now absent. */
export type RadioChange = { [K in keyof RadioSnapshot]?: RadioSnapshot[K] | null };

/** The events of a `Radio` and their listeners' arguments. */
export interface RadioEvents {
  /**
   * Fields that changed since the previous snapshot (every field after open and after 'online'), and the whole new
   * state; also at once for each of Hamlib's frequency and PTT callbacks, where Hamlib calls them.
   */
  change: (changed: RadioChange, state: RadioState) => void;
  /** A hard failure (RIG_EIO: I/O error, lost daemon connection; RIG_ETIMEOUT three times in a row); calls reject with "Radio is offline" (MOVANE_OFFLINE) until 'online'. */
  offline: (error: MovaneError) => void;
  /** The radio was reopened after 'offline'. */
  online: () => void;
  /** PTT was on longer than `maxTransmitMs`; the radio has been unkeyed and reads as receiving. */
  'transmit-timeout': () => void;
  /**
   * An unkey of the watchdog, or of a radio keyed when it went offline,
   * failed: Hamlib's error, or "Radio still transmitting after PTT off"
   * (code 'MOVANE_STILL_TRANSMITTING') when PTT still reads on. attempt
   * counts from 1; the unkey is tried again, 1 s later and then up to every
   * 8 s, or once the radio is back when it is offline.
   */
  'unkey-failed': (error: Error & { code?: string }, attempt: number) => void;
}

/**
 * A `Movane` that follows its radio: snapshots of its state, 'change' events
 * while listened to, supervision with reopening, and a transmit watchdog. It
 * has every `Movane` method with the same behaviour and queue, and the
 * methods of Node's EventEmitter.
 */
export declare class Radio extends Movane {
  constructor(model: number, port?: string, options?: RadioOptions);
  constructor(model: number, options: RadioOptions);

  /** Reads the whole state as one queued job; rejects with Hamlib's text when the radio fails. */
  getState(): Promise<RadioState>;
  /** What the open radio can do (for a daemon, what it reported at open), as one queued job. */
  getCapabilities(): Promise<RadioCapabilities>;
  /** The last snapshot, or null before the first one. */
  readonly state: RadioState | null;
  /** False while offline. */
  readonly online: boolean;
  /** Lets the program end while the radio is followed (open, with a 'change' listener), which otherwise keeps it alive. */
  unref(): this;
  /** Undoes `unref()`. */
  ref(): this;

  on<E extends keyof RadioEvents>(event: E, listener: RadioEvents[E]): this;
  addListener<E extends keyof RadioEvents>(event: E, listener: RadioEvents[E]): this;
  prependListener<E extends keyof RadioEvents>(event: E, listener: RadioEvents[E]): this;
  once<E extends keyof RadioEvents>(event: E, listener: RadioEvents[E]): this;
  prependOnceListener<E extends keyof RadioEvents>(event: E, listener: RadioEvents[E]): this;
  off<E extends keyof RadioEvents>(event: E, listener: RadioEvents[E]): this;
  removeListener<E extends keyof RadioEvents>(event: E, listener: RadioEvents[E]): this;
  removeAllListeners(event?: keyof RadioEvents): this;
  emit<E extends keyof RadioEvents>(event: E, ...args: Parameters<RadioEvents[E]>): boolean;
  listenerCount(event: keyof RadioEvents): number;
  listeners<E extends keyof RadioEvents>(event: E): RadioEvents[E][];
  rawListeners<E extends keyof RadioEvents>(event: E): RadioEvents[E][];
  eventNames(): (keyof RadioEvents)[];
  setMaxListeners(n: number): this;
  getMaxListeners(): number;
}

/** Hamlib's rotator type names, as the catalogue and the capabilities give them. */
export type RotatorType = 'Other' | 'Azimuth' | 'Elevation' | 'AzEl';

/** One entry of `Rotator.getSupportedRotators()`, by model number. */
export interface RotatorModelInfo {
  rotModel: number;
  modelName: string;
  mfgName: string;
  version: string;
  status: string;
  rotType: RotatorType;
}

/** Where a rotator points, in degrees (azimuth from north). */
export interface RotatorPosition {
  azimuth: number;
  elevation: number;
}

/**
 * The directions of `move()`, in Hamlib's words; LEFT and CCW are one, as are
 * RIGHT and CW. The diagonals need Hamlib 4.6 or later (earlier, they throw
 * as unknown).
 */
export type RotatorDirection =
  | 'UP' | 'DOWN' | 'LEFT' | 'CCW' | 'RIGHT' | 'CW'
  | 'UP_LEFT' | 'UP_CCW' | 'UP_RIGHT' | 'UP_CW' | 'DOWN_LEFT' | 'DOWN_CCW' | 'DOWN_RIGHT' | 'DOWN_CW';

/** Hamlib's rotator status flags. */
export type RotatorStatusFlag =
  | 'BUSY' | 'MOVING' | 'MOVING_AZ' | 'MOVING_LEFT' | 'MOVING_RIGHT' | 'MOVING_EL' | 'MOVING_UP' | 'MOVING_DOWN'
  | 'LIMIT_UP' | 'LIMIT_DOWN' | 'LIMIT_LEFT' | 'LIMIT_RIGHT' | 'OVERLAP_UP' | 'OVERLAP_DOWN' | 'OVERLAP_LEFT' | 'OVERLAP_RIGHT';

/** What `getCapabilities()` reports: the model, its limits as the handle has them now, and what it can do. */
export interface RotatorCapabilities extends RotatorModelInfo {
  /** The limits every position is checked against (a daemon's own once open; `setConfig` changes them). */
  minAzimuth: number;
  maxAzimuth: number;
  minElevation: number;
  maxElevation: number;
  /** Azimuth 0 is south. */
  southZero: boolean;
  canSetPosition: boolean;
  canGetPosition: boolean;
  canStop: boolean;
  canPark: boolean;
  canReset: boolean;
  canMove: boolean;
  canGetInfo: boolean;
  canGetStatus: boolean;
  /** The status flags the model can report. */
  statusFlags: RotatorStatusFlag[];
}

/** Options of `new Rotator(model, port, options)`. */
export interface RotatorOptions {
  /** Milliseconds between readings (default 250); given, it is polled while open even without a listener. */
  poll?: number;
  /** Reopening after the rotator went offline, as for a Radio; false to stay offline until `open()`. */
  reconnect?: { first?: number; max?: number } | false;
  /** Degrees within which a position set counts as reached ('arrived'; default 1). */
  resolution?: number;
  /** A host:port is rotctld's (the default), or the model's own controller on the network ('direct': ser2net, a serial server). */
  network?: 'rotctld' | 'direct';
}

/** One reading of the rotator by `getState()`: the status only where the model reports it. */
export interface RotatorSnapshot {
  azimuth?: number;
  elevation?: number;
  status?: RotatorStatusFlag[];
}

/** `rotator.state` and what `getState()` resolves with. */
export interface RotatorState extends RotatorSnapshot {
  /** False from the 'offline' event until 'online'. */
  online: boolean;
  /** When it was read (milliseconds since the epoch). */
  time: number;
}

/** The fields a 'change' carries: those that changed; null for a field that is now absent. */
export type RotatorChange = { [K in keyof RotatorSnapshot]?: RotatorSnapshot[K] | null };

/** The events of a `Rotator` and their listeners' arguments. */
export interface RotatorEvents {
  /** Fields that changed since the previous reading (every field after open and after 'online'), and the whole new state. */
  change: (changed: RotatorChange, state: RotatorState) => void;
  /** The position set last was reached (within the resolution, and no longer MOVING where the model says). */
  arrived: (position: RotatorPosition, target: RotatorPosition) => void;
  /** A hard failure (I/O error, lost daemon, three timeouts in a row); calls reject with "Rotator is offline" until 'online'. */
  offline: (error: Error) => void;
  /** The rotator was reopened after 'offline'. */
  online: () => void;
}

/**
 * An antenna rotator, through Hamlib's rotator backends: its own thread and
 * ordered queue, the open guard ("Rotator is not open!"), angles checked
 * against the model's limits before anything is sent (a RangeError), and
 * Hamlib's texts for its failures. It follows the rotator as a Radio follows
 * its radio (readings, 'change' while listened to, supervision with
 * reopening), tells when a position set is reached, and whatever it set
 * turning is stopped when the program ends, however it ends.
 */
export declare class Rotator {
  /** A port with host:port reaches rotctld through Hamlib's network model (2). */
  constructor(model: number, port?: string, options?: RotatorOptions);
  constructor(model: number, options: RotatorOptions);

  open(): Promise<number>;
  /** Stops a rotator this object set turning, then closes the port. */
  close(): Promise<number>;
  /** Stops a rotator this object set turning, then releases the handle. */
  destroy(): Promise<number>;
  getConnectionInfo(): ConnectionInfo;

  /** Turns to the position (elevation 0 when left out); throws a RangeError outside the model's limits. */
  setPosition(azimuth: number, elevation?: number): Promise<number>;
  getPosition(): Promise<RotatorPosition>;
  stop(): Promise<number>;
  park(): Promise<number>;
  /** Hamlib's one reset, 'ALL' (the default). */
  reset(type?: 'ALL'): Promise<number>;
  /** Turns until stopped; speed 1 to 100 (left out, the controller's own). */
  move(direction: RotatorDirection, speed?: number): Promise<number>;
  /** The status flags set now (an empty list when none is). */
  getStatus(): Promise<RotatorStatusFlag[]>;
  /** The controller's description of itself. */
  getInfo(): Promise<string>;
  getCapabilities(): RotatorCapabilities;
  /**
   * A setting of the handle by Hamlib's own name (timeout, retry,
   * serial_speed, data_bits, min_az, max_az, south_zero, a backend's own...),
   * as rotctl's --set-conf takes it; the port is the constructor's.
   */
  setConfig(name: string, value: string | number): Promise<number>;
  getConfig(name: string): Promise<string>;

  /** Reads the position (and status) as one queued job. */
  getState(): Promise<RotatorState>;
  /** The last reading, or null before the first one. */
  readonly state: RotatorState | null;
  /** False while offline. */
  readonly online: boolean;
  /** The position set last and not yet reached, or null. */
  readonly target: RotatorPosition | null;
  /** A followed rotator (open, listened to) keeps the program alive, as a Radio does; unref() lets it end anyway. */
  ref(): this;
  unref(): this;

  on<E extends keyof RotatorEvents>(event: E, listener: RotatorEvents[E]): this;
  addListener<E extends keyof RotatorEvents>(event: E, listener: RotatorEvents[E]): this;
  prependListener<E extends keyof RotatorEvents>(event: E, listener: RotatorEvents[E]): this;
  once<E extends keyof RotatorEvents>(event: E, listener: RotatorEvents[E]): this;
  prependOnceListener<E extends keyof RotatorEvents>(event: E, listener: RotatorEvents[E]): this;
  off<E extends keyof RotatorEvents>(event: E, listener: RotatorEvents[E]): this;
  removeListener<E extends keyof RotatorEvents>(event: E, listener: RotatorEvents[E]): this;
  removeAllListeners(event?: keyof RotatorEvents): this;
  emit<E extends keyof RotatorEvents>(event: E, ...args: Parameters<RotatorEvents[E]>): boolean;
  listenerCount(event: keyof RotatorEvents): number;
  listeners<E extends keyof RotatorEvents>(event: E): RotatorEvents[E][];
  rawListeners<E extends keyof RotatorEvents>(event: E): RotatorEvents[E][];
  eventNames(): (keyof RotatorEvents)[];
  setMaxListeners(n: number): this;
  getMaxListeners(): number;

  /** Every rotator model the installed Hamlib supports, by model number. */
  static getSupportedRotators(): RotatorModelInfo[];
}

/** One serial port of `listPorts()`; the USB keys are present for USB ports whose device reports them. */
export interface SerialPortInfo {
  /** What to give as the port: the first /dev/serial/by-id link (stable across replugging), else the device. */
  path: string;
  /** The device node, e.g. "/dev/ttyUSB0". */
  device: string;
  /** Its /dev/serial/by-id links. */
  byId: string[];
  /** The kernel driver, e.g. "ftdi_sio", "cp210x", "cdc_acm". */
  driver?: string;
  /** USB vendor and product ids, four hex digits. */
  vendorId?: string;
  productId?: string;
  manufacturer?: string;
  product?: string;
  serialNumber?: string;
}

/**
 * The serial ports a radio may be on: /dev/serial/by-id links and the
 * ttyUSB*, ttyACM* and ttyS* devices that exist, USB ports first.
 * `root` stands for "/" (a copy of /dev and /sys).
 */
export function listPorts(options?: { root?: string }): Promise<SerialPortInfo[]>;

/** An address to listen on: "HOST:PORT", { host, port }, or false for none. */
export type ServeAddress = string | { host?: string; port: number } | false;

/** Options of `serve()`. */
export interface ServeOptions {
  /** rigctld's protocol (Hamlib's "NET rigctl", model 2); default "127.0.0.1:4532". */
  rigctld?: ServeAddress;
  /** flrig's XML-RPC protocol (Hamlib's "FLRig", model 4); default "127.0.0.1:12345". */
  flrig?: ServeAddress;
  /** The browser panel; none by default. */
  panel?: ServeAddress;
  /** Addresses and networks besides the loopback that may connect ("192.168.1.0/24"); needed to listen beyond it. */
  allow?: string | string[];
  /** How long, in ms, a value read from the radio answers every client (default 1000). */
  poll?: number;
  /** rigctld's VFO argument form (rigctld -o). */
  vfoMode?: boolean;
  /** Per protocol: clients at once, idle ms before a client is closed, longest rigctld line, largest flrig request. */
  limits?: { clients?: number; idleMs?: number; lineBytes?: number; requestBytes?: number };
  /** The panel's title. */
  title?: string;
  /** An open Rotator served beside the radio over rotctld's protocol; none by default. */
  rotator?: Rotator;
  /** rotctld's protocol for the rotator (Hamlib's "NET rotctl", model 2); default "127.0.0.1:4533" when there is one. */
  rotctld?: ServeAddress;
  /** For a Radio not open yet: opens it once the ports are bound (a port in use fails first); clients' requests wait for it. */
  open?: () => Promise<unknown>;
}

/** A client of the served radio, as the station shows it. */
export interface StationClient {
  id: number;
  protocol: 'rigctld' | 'flrig' | 'panel' | 'rotctld';
  /** "127.0.0.1:40000" */
  address: string;
  /** When it connected (ms since the epoch). */
  since: number;
  /** What it did last ("set_freq 14074000", "rig.get_vfoA"), null before its first request. */
  action: string | null;
  time: number | null;
  /** It holds PTT. */
  ptt: boolean;
}

/** A radio being served. */
export interface Served {
  /** Where each protocol listens ("127.0.0.1:4532"; the panel's URL). */
  addresses: { rigctld?: string; flrig?: string; panel?: string; rotctld?: string };
  /** The clients connected now. */
  station(): StationClient[];
  /** Stops every server, releases every PTT hold and unkeys; the Radio stays open. */
  close(): Promise<void>;
}

/** Shares an open Radio with the station's other programs over rigctld's and flrig's protocols (and the panel), and a Rotator over rotctld's. */
export function serve(radio: Radio, options?: ServeOptions): Promise<Served>;

/** The default export, `import movane from 'movane'`: the same as the named exports (and as `require('movane')`). */
declare const movane: {
  Movane: typeof Movane;
  Radio: typeof Radio;
  listPorts: typeof listPorts;
  serve: typeof serve;
};
export default movane;
