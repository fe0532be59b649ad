'use strict';
// The command line's option parsing: util.parseArgs with each command's
// options, its refusals in this command line's words, and the checks of
// values shared by several commands. A refusal is a UsageError (exit 2).
const util = require('util');
const { LONGEST_TIMER_MS } = require('../radio/options');

// The command line, or a value in it, refused: exit status 2.
class UsageError extends Error {
  constructor(message, { showUsage = false } = {}) {
    super(message);
    this.showUsage = showUsage;
  }
}

// The options of every command that works on a radio (the radio, and the
// line it is reached through: lib/cli/line.js), and of those that can print JSON.
const RADIO_OPTIONS = {
  model: { type: 'string' },
  port: { type: 'string' },
  set: { type: 'string', multiple: true },
  'ptt-type': { type: 'string' },
  'dcd-type': { type: 'string' },
  network: { type: 'string' },
};
const JSON_OPTION = { json: { type: 'boolean' } };

// parseArgs's own texts, in the words of this command line.
function usageMessage(err, name) {
  const quoted = /'([^']*)'/.exec(err.message);
  const what = quoted ? quoted[1] : '';
  switch (err.code) {
    case 'ERR_PARSE_ARGS_UNKNOWN_OPTION': return `unknown option ${what} for ${name}`;
    case 'ERR_PARSE_ARGS_UNEXPECTED_POSITIONAL': return `unexpected argument "${what}" for ${name}`;
    case 'ERR_PARSE_ARGS_INVALID_OPTION_VALUE': {
      const option = /--[\w-]+/.exec(err.message)[0];
      return /does not take an argument/.test(err.message) ? `${option} takes no value` : `${option} needs a value`;
    }
    default: return err.message;
  }
}

// The arguments after the command's name -> { values, positionals }.
function parse(name, command, args) {
  let parsed;
  try {
    parsed = util.parseArgs({
      args,
      options: { ...command.options, help: { type: 'boolean', short: 'h' } },
      strict: true,
      allowPositionals: true,
    });
  } catch (err) {
    throw new UsageError(usageMessage(err, name), { showUsage: true });
  }
  const allowed = command.positionals || 0;
  if (parsed.positionals.length > allowed) {
    throw new UsageError(`unexpected argument "${parsed.positionals[allowed]}" for ${name}`, { showUsage: true });
  }
  return parsed;
}

// --network: how a host:port is reached (undefined: the module's default, rigctld).
function parseNetwork(text) {
  if (text === undefined || text === 'rigctld' || text === 'direct') return text;
  throw new UsageError(`--network must be rigctld or direct, not "${text}"`);
}

function positiveCount(text, option, unit) {
  if (text === undefined) return undefined;
  if (!/^\d+$/.test(text) || Number(text) === 0) throw new UsageError(`${option} must be a number of ${unit}, not "${text}"`);
  return Number(text);
}

// A count of milliseconds or seconds that a timer can wait (Node fires a
// longer one after 1 ms: a watchdog at once, a poll without pause).
const UNIT_MS = { milliseconds: 1, seconds: 1000 };
function timerCount(text, option, unit) {
  const count = positiveCount(text, option, unit);
  const longest = Math.floor(LONGEST_TIMER_MS / UNIT_MS[unit]);
  if (count > longest) throw new UsageError(`${option} must be at most ${longest} ${unit}, not "${text}"`);
  return count;
}

// A word of a closed set, as given or with the case of its entry in words.
function oneOf(text, option, words) {
  if (words.includes(text)) return text;
  const folded = words.find((word) => word.toLowerCase() === text.toLowerCase());
  if (folded !== undefined) return folded;
  throw new UsageError(`${option} must be one of ${words.join(', ')}, not "${text}"`);
}

module.exports = { UsageError, RADIO_OPTIONS, JSON_OPTION, parse, parseNetwork, positiveCount, timerCount, oneOf };
