// The codes every error of the module carries, so that a program can branch
// on a failure without reading its text (Hamlib words the same failure
// differently from version to version). A failure Hamlib reported carries
// its status's name ("RIG_ETIMEOUT") and the status itself (-5), which is
// what rigctld answers; the module's own refusals carry a MOVANE_ code and
// no status.
#ifndef MOVANE_ERROR_CODES_H
#define MOVANE_ERROR_CODES_H

#include <napi.h>

enum class ErrorCode {
  kNotOpen,          // the object is not open
  kDestroyed,        // the handle was released by destroy()
  kInvalidArgument,  // an argument missing, of the wrong type, or a name or text refused
  kOutOfRange,       // a number outside the range the call takes
  kUnknownModel,     // Hamlib has no such model
  kNotSupported,     // the call cannot be made with this Hamlib
  kSystem,           // the system refused what the call needed (a thread)
  kBusy,             // what the call needs is taken for now (Hamlib's Morse queue)
  kLoadFailed,       // the module cannot be used in this process
};

// The name of a status a Hamlib call returned ("RIG_EIO" for -6 or 6), or
// "MOVANE_UNKNOWN_STATUS" for one outside Hamlib's table.
const char* HamlibStatusName(int status);

// Sets `code` (and, for a Hamlib status, `status`) on an error object.
void SetErrorCode(Napi::Error& error, ErrorCode code);
void SetHamlibStatus(Napi::Error& error, int status);

// Every code the module's native side gives, for the JavaScript side's
// checks and documentation.
Napi::Array ErrorCodeNames(Napi::Env env);

#endif
