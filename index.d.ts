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

  // Modes
  /** The model's mode names (Hamlib's spelling), in bit order; [] after destroy. */
  getSupportedModes(): string[];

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

