'use strict';
// The one shape of a daemon protocol's commands (rigctld's, rotctld's): rows
// of [letter (a number for the commands without one), name, options, run]
// as Hamlib's rigctl_parse.c and rotctl_parse.c list them, looked up by
// letter or by long name.
//   options: in (argument labels), out (answer labels), answers (values
//   without "RPRT 0" after them; by default when there are out labels),
//   vfo (false: no VFO in rigctld's VFO form), line (the last argument is
//   the rest of the line), bare (the extended form prints the values
//   without labels), query ("?" as the first argument asks for a list).

// rows -> findCommand(token): the command of a letter (a one-character
// string) or of a long name, or undefined.
function commandTable(rows) {
  const byLetter = new Map();
  const byName = new Map();
  for (const [letter, name, options, run] of rows) {
    const command = {
      letter, name, run,
      in: options.in || [], out: options.out || [],
      answers: options.answers !== undefined ? options.answers : options.out !== undefined,
      vfo: options.vfo !== false, line: options.line === true, bare: options.bare === true, query: options.query,
    };
    byLetter.set(letter, command);
    byName.set(name, command);
  }
  return (token) => (token.length === 1 ? byLetter.get(token) || byLetter.get(token.charCodeAt(0)) : byName.get(token));
}

module.exports = { commandTable };
