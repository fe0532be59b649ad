// The last resort for a keyed transmitter when the process dies of a fatal
// signal: a segmentation fault or a bus error, an illegal instruction, an
// abort (V8 out of heap aborts too). Neither JavaScript nor Hamlib can run
// then, so while a radio is keyed its handle's unkey is prepared as bytes
// for its port (the backend's own PTT-off command on a Kenwood-family serial
// line, rigctld's on a daemon connection), and a handler on an alternate
// stack only writes them with write(2). The signal then goes on as it would
// have: to the handler installed before (Node's, which turns a WebAssembly
// bounds trap into an exception, and which this one lets decide first), or
// to its default action, so a crash stays a crash, with its core dump and
// exit status. Radios whose unkey cannot be written so (another backend's
// CAT, RTS/DTR and the other PTT lines) have none prepared.
#ifndef MOVANE_CRASH_UNKEY_H
#define MOVANE_CRASH_UNKEY_H

#include <napi.h>
#include <hamlib/rig.h>

// After a keying call that may have reached the radio, on the object's
// thread with its call lock held: prepares the handle's unkey, when it can
// be written, and makes sure the handlers are the process's.
void ArmCrashUnkey(RIG* rig);

// Before the handle's port closes, and once the radio is unkeyed.
void DisarmCrashUnkey(RIG* rig);

// When the module loads into an environment: an alternate signal stack for
// its JavaScript thread, unless the thread has one, given up when the
// environment ends.
void InitCrashUnkey(Napi::Env env);

#endif
