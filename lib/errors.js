'use strict';
// The codes of the errors the JavaScript side makes itself; the native
// module gives its own (Hamlib's status names, and its MOVANE_ refusals).
// A program branches on `err.code`, never on the text.
const CODES = Object.freeze({
  // A Radio that is offline refuses calls at once until it is back.
  OFFLINE: 'MOVANE_OFFLINE',
  // An argument refused (a Radio's options, the constructor's).
  INVALID_ARGUMENT: 'MOVANE_INVALID_ARGUMENT',
  // A number outside its range (a Radio's timer options).
  OUT_OF_RANGE: 'MOVANE_OUT_OF_RANGE',
  // movane.node could not be loaded, or not with the installed Hamlib.
  LOAD_FAILED: 'MOVANE_LOAD_FAILED',
});

// The error, with its code.
function withCode(error, code) {
  error.code = code;
  return error;
}

module.exports = { CODES, withCode };
