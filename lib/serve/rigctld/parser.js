'use strict';
// One line of rigctld's protocol as the commands it holds. As rigctld reads
// them: a command is a letter or a backslash and a long name, after an
// optional "+" or other punctuation that asks for the extended answer (the
// punctuation is then its separator); in the VFO form a VFO name follows
// every command that takes one; then its arguments, separated by blanks,
// Morse text taking the rest of the line; several commands may share a
// line; "#" starts a comment. Unlike rigctld, a command never reads its
// arguments from the next line: a line is a unit, and one that lacks an
// argument is refused. rotctld reads its lines the same way: findCommand
// says whose commands they are (rigctld's by default).
const { findCommand: rigctldCommand } = require('./commands');

const BLANK = new Set([' ', '\t']);
// Punctuation that is part of a command rather than a separator.
const NOT_SEPARATORS = new Set(['\\', '_', '#', '(', ')']);
const PUNCTUATION = /[!-/:-@[-`{-~]/;

class Cursor {
  constructor(text) {
    this.text = text;
    this.at = 0;
  }

  skipBlanks() {
    while (this.at < this.text.length && BLANK.has(this.text[this.at])) this.at++;
  }

  get done() { return this.at >= this.text.length; }

  // The next blank-separated word, or undefined at the end.
  word() {
    this.skipBlanks();
    if (this.done) return undefined;
    const start = this.at;
    while (this.at < this.text.length && !BLANK.has(this.text[this.at])) this.at++;
    return this.text.slice(start, this.at);
  }

  // The rest of the line, without the one blank that separates it.
  rest() {
    if (BLANK.has(this.text[this.at])) this.at++;
    const rest = this.text.slice(this.at);
    this.at = this.text.length;
    return rest;
  }
}

// -> [{ command, name, separator (null: the plain answer), vfo, args,
// query, fault }] where fault is 'unknown' (no such command) or 'missing'
// (an argument lacks), and the last entry may be { quit: true }.
function parseLine(line, { vfoMode, findCommand = rigctldCommand }) {
  const cursor = new Cursor(line);
  const parsed = [];
  for (;;) {
    cursor.skipBlanks();
    if (cursor.done || cursor.text[cursor.at] === '#') break;
    let separator = null;
    let c = cursor.text[cursor.at];
    if (c === '+') {
      separator = '\n';
      c = cursor.text[++cursor.at];
    }
    if (c !== undefined && PUNCTUATION.test(c) && !NOT_SEPARATORS.has(c)) {
      separator = c;
      c = cursor.text[++cursor.at];
    }
    if (c === undefined || BLANK.has(c)) continue;
    let name;
    if (c === '\\') {
      cursor.at++;
      name = cursor.word() || '';
    } else {
      name = c;
      cursor.at++;
    }
    if (name === 'q' || name === 'Q') {
      parsed.push({ quit: true });
      break;
    }
    const command = findCommand(name);
    const entry = { command, name, separator, vfo: null, args: [], query: false, fault: null };
    parsed.push(entry);
    if (!command) {
      // What follows an unknown command is not taken for commands.
      entry.fault = 'unknown';
      break;
    }
    if (vfoMode && command.vfo) {
      entry.vfo = cursor.word();
      if (entry.vfo === undefined) {
        entry.fault = 'missing';
        break;
      }
    }
    for (let i = 0; i < command.in.length; i++) {
      const arg = command.line && i === command.in.length - 1 ? cursor.rest() : cursor.word();
      if (arg === undefined || arg === '') {
        entry.fault = 'missing';
        break;
      }
      entry.args.push(arg);
      if (i === 0 && arg === '?' && command.query) {
        entry.query = true;
        break;
      }
    }
    if (entry.fault) break;
  }
  return parsed;
}

module.exports = { parseLine };
