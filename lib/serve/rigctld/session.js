'use strict';
// One client of the rigctld protocol: its lines, one at a time, each
// command answered as rigctld answers it, in the plain form or the extended
// one. rotctld's clients are sessions too, with rotctld's commands and what
// they work with (findCommand, context). A client is read only while its
// answers are being taken: one that never reads them stops being read, and
// waits for itself.
const { parseLine } = require('./parser');
const { VFO_OF_NAME, unaddressable } = require('./commands');
const { statusOf, RIG_EINVAL } = require('../status');

// Input kept waiting for its turn before the client is no longer read.
const MAX_PENDING = 64 * 1024;
// A line with a control character or a byte beyond ASCII is no command:
// refused whole, so no part of it reaches the radio.
const FOREIGN = /[\x00-\x08\x0a-\x1f\x7f-\xff]/; // eslint-disable-line no-control-regex

class Session {
  #socket;
  #hub;
  #client;
  #lineBytes;
  #chunks = [];
  #pending = 0;
  // Bytes of the line being received (after the last line break).
  #partial = 0;
  // Bytes of an overlong line are dropped up to its end.
  #discarding = false;
  #busy = false;
  #ended = false;
  #inputEnded = false;
  // The separator of the extended form asked for and not yet used.
  #separator = null;
  #findCommand;
  #makeContext;
  #unknown;

  // findCommand: the protocol's commands (rigctld's by default); context(base,
  // vfoToken): what a command's run() works with, from the base every
  // protocol has ({ hub, client, session, extended, separator }); unknown:
  // the answer to a command the protocol does not know (rigctld answers
  // nothing, rotctld "RPRT -4").
  constructor(socket, hub, client, { vfoMode = false, lineBytes, findCommand, context = rigctldContext, unknown = '' }) {
    this.#socket = socket;
    this.#hub = hub;
    this.#client = client;
    this.#lineBytes = lineBytes;
    this.#findCommand = findCommand;
    this.#makeContext = context;
    this.#unknown = unknown;
    // What rigctld keeps for each client.
    this.state = { vfoMode, checkedVfo: false, separator: '\n', clientVersion: null };
    socket.on('data', (chunk) => this.#take(chunk));
    socket.on('drain', () => this.#pump());
    // The client has sent its last line: answer what is left, then close.
    socket.on('end', () => {
      this.#inputEnded = true;
      this.#pump();
    });
  }

  #take(chunk) {
    let start = 0;
    if (this.#discarding) {
      const end = chunk.indexOf(10);
      if (end < 0) return;
      this.#discarding = false;
      start = end + 1;
    }
    const part = start === 0 ? chunk : chunk.subarray(start);
    const newline = part.lastIndexOf(10);
    this.#partial = newline < 0 ? this.#partial + part.length : part.length - newline - 1;
    this.#chunks.push(part);
    this.#pending += part.length;
    if (this.#partial > this.#lineBytes) this.#dropPartial();
    if (this.#pending > MAX_PENDING) this.#socket.pause();
    this.#pump();
  }

  // The line being received grew past the limit: the complete lines are
  // kept, the overlong one is answered as refused and dropped up to its end.
  #dropPartial() {
    const all = Buffer.concat(this.#chunks);
    const kept = all.subarray(0, all.length - this.#partial);
    this.#chunks = kept.length > 0 ? [kept, Buffer.from('\x00\n')] : [Buffer.from('\x00\n')];
    this.#pending = kept.length + 2;
    this.#partial = 0;
    this.#discarding = true;
  }

  #nextLine() {
    // All that is pending is the line being received.
    if (this.#pending === this.#partial) return undefined;
    let all = this.#chunks.length === 1 ? this.#chunks[0] : Buffer.concat(this.#chunks);
    const end = all.indexOf(10);
    const line = all.subarray(0, end).toString('latin1');
    all = all.subarray(end + 1);
    this.#chunks = all.length > 0 ? [all] : [];
    this.#pending = all.length;
    if (this.#pending <= MAX_PENDING && this.#socket.isPaused()) this.#socket.resume();
    return line.endsWith('\r') ? line.slice(0, -1) : line;
  }

  async #pump() {
    if (this.#busy) return;
    this.#busy = true;
    try {
      while (!this.#ended && !this.#socket.destroyed && !this.#socket.writableNeedDrain) {
        const line = this.#nextLine();
        if (line === undefined) {
          if (this.#inputEnded) {
            this.#ended = true;
            this.#socket.end();
          }
          break;
        }
        await this.#line(line);
      }
    } finally {
      this.#busy = false;
    }
  }

  async #line(line) {
    if (FOREIGN.test(line)) {
      this.#write(`RPRT ${RIG_EINVAL}\n`);
      return;
    }
    for (const entry of parseLine(line, { vfoMode: this.state.vfoMode, findCommand: this.#findCommand })) {
      if (entry.quit) {
        this.#write('RPRT 0\n');
        this.#ended = true;
        // Closed, as rigctld closes it, whether or not the client ends its side.
        this.#socket.end(() => this.#socket.destroy());
        return;
      }
      this.#write(await this.#answer(entry));
      if (this.#socket.destroyed) return;
    }
  }

  // The whole answer to one command.
  async #answer({ command, name, separator: asked, vfo, args, query, fault }) {
    // As in rigctld, the extended form asked for lasts until a command is
    // answered: past one it does not know (which it answers nothing) and
    // past \chk_vfo.
    if (asked !== null) this.#separator = asked;
    if (fault === 'unknown') return this.#unknown;
    const checkVfo = fault === null && command.name === 'chk_vfo';
    const separator = this.#separator;
    if (!checkVfo) this.#separator = null;
    const extended = separator !== null;
    const sep = extended ? separator : '\n';
    if (fault === 'missing') return `RPRT ${RIG_EINVAL}\n`;
    const vfoText = this.state.vfoMode ? ` ${vfo === null ? 'currVFO' : vfo}` : '';
    const argText = args.length === 0 ? '' : ` ${args.join(' ')}`;
    const header = extended && !checkVfo ? `${command.name}:${vfoText}${argText}${sep}` : '';
    this.#hub.note(this.#client, argText === '' ? command.name : `${command.name}${argText}`);
    let result;
    try {
      const base = { hub: this.#hub, client: this.#client, session: this.state, extended, separator: sep };
      result = query ? await this.#list(command) : await command.run(this.#makeContext(base, vfo), args);
    } catch (err) {
      return `${header}RPRT ${statusOf(err)}\n`;
    }
    let body = '';
    if (Array.isArray(result)) {
      body = result.map((value, i) => `${extended && !command.bare ? `${command.out[i]}: ` : ''}${value}${sep}`).join('');
    } else if (result && typeof result.text === 'string') {
      body = result.text;
    }
    const status = !checkVfo && (extended || !command.answers) ? 'RPRT 0\n' : '';
    // rigctld ends the answer with a line break when its separator is another.
    return `${header}${body}${status}${checkVfo && sep !== '\n' ? '\n' : ''}`;
  }

  async #list(command) {
    const description = await this.#hub.describe(this.#client);
    return { text: `${description[command.query]}\n` };
  }

  #write(text) {
    if (!this.#socket.destroyed && text) this.#socket.write(text, 'latin1');
  }
}

// What a rigctld command's run() works with: the radio, the VFO addressed,
// and the hub's reads, writes and PTT holds in the client's name.
function rigctldContext(base, vfoToken) {
  const { hub, client } = base;
  const moduleVfo = (name) => {
    if (name === null || name === 'currVFO' || name === 'VFO' || name === 'RX' || name === 'TX') return undefined;
    if (VFO_OF_NAME[name]) return VFO_OF_NAME[name];
    // The radio's own name for its current VFO ("Main") is the current VFO.
    if (name === hub.vfoName) return undefined;
    return unaddressable(name);
  };
  const vfo = moduleVfo(vfoToken);
  return {
    ...base,
    radio: hub.radio,
    vfo,
    // Hamlib's name of the VFO addressed, for the requests in its terms.
    vfoName: vfoToken === null ? 'currVFO' : vfoToken,
    moduleVfo,
    read: (key, call, fromState) => hub.read(client, key, call, fromState),
    write: (call) => hub.write(client, call),
    call: (fn) => hub.call(client, fn),
    ptt: (on) => hub.ptt(client, on),
    describe: () => hub.describe(client),
  };
}

module.exports = { Session };
