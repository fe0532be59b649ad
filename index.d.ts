// Type declarations for movane: Hamlib rig control from Node.js.

/** How the radio is reached, as reported by `getConnectionInfo()`. */
export interface ConnectionInfo {
  connectionType: 'serial' | 'network';
  portPath: string;
  isOpen: boolean;
  originalModel: number;
  currentModel: number;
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

/** Hamlib's debug levels: 0 NONE, 1 BUG, 2 ERR, 3 WARN, 4 VERBOSE, 5 TRACE. */
export type DebugLevel = 0 | 1 | 2 | 3 | 4 | 5;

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

/** VFO names a program can give; any other value means the current VFO. */
export type VfoArgument = 'VFO-A' | 'VFO-B';

export declare class Movane {
  /**
   * One radio. `port` is a serial device path (default "/dev/ttyUSB0") or a
   * rigctld address "host:port" (then Hamlib's network model 2 is used).
   * Throws a TypeError for an unknown model.
   */
  constructor(model: number, port?: string);

  // Lifecycle
  /** Opens the connection; resolves 0 (also when already open). */
  open(): Promise<number>;
  /** Closes the connection; throws "Rig is not open!" when it is not open. */
  close(): Promise<number>;
  /** Releases the Hamlib handle for good; later calls reject or throw. */
  destroy(): Promise<number>;
  /** How the radio is reached; answers in every state. */
  getConnectionInfo(): ConnectionInfo;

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
  setCtcssTone(tone: number, vfo?: VfoArgument): Promise<number>;
  getCtcssTone(vfo?: VfoArgument): Promise<number>;
  setDcsCode(code: number, vfo?: VfoArgument): Promise<number>;
  getDcsCode(vfo?: VfoArgument): Promise<number>;
  /** CTCSS squelch tone in tenths of a hertz. */
  setCtcssSql(tone: number, vfo?: VfoArgument): Promise<number>;
  getCtcssSql(vfo?: VfoArgument): Promise<number>;
  setDcsSql(code: number, vfo?: VfoArgument): Promise<number>;
  getDcsSql(vfo?: VfoArgument): Promise<number>;
  /** True only while Hamlib reports plain PTT on (not mic-only or data-only). */
  getPtt(vfo?: VfoArgument): Promise<boolean>;
  /** True while the squelch is open. */
  getDcd(vfo?: VfoArgument): Promise<boolean>;

  // DTMF, Morse and voice memory
  sendDtmf(digits: string, vfo?: VfoArgument): Promise<number>;
  /**
   * Receives up to `maxLength` digits (default 32); throws a TypeError for a
   * maximum outside 0 to 65535.
   */
  recvDtmf(maxLength?: number, vfo?: VfoArgument): Promise<DtmfReceived>;
  sendMorse(message: string, vfo?: VfoArgument): Promise<number>;
  stopMorse(vfo?: VfoArgument): Promise<number>;
  /** Resolves once the radio's keyer has sent everything. */
  waitMorse(vfo?: VfoArgument): Promise<number>;
  sendVoiceMem(channel: number, vfo?: VfoArgument): Promise<number>;
  /** Always rejects: this Hamlib has no call for it. */
  stopVoiceMem(): Promise<never>;

  // Catalogue, version and debug level
  /** Every rig model the installed Hamlib supports, in model-number order. */
  static getSupportedRigs(): RigModelInfo[];
  /** Hamlib's version string. */
  static getHamlibVersion(): string;
  /** Sets Hamlib's process-wide debug level (0 to 5). */
  static setDebugLevel(level: DebugLevel | number): void;
  /** Always throws: Hamlib cannot report its debug level. */
  static getDebugLevel(): never;
}

