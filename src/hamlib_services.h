// What every handle takes from Hamlib's process-wide services, whatever its
// kind: the locks that guard Hamlib's shared state, its error texts, the
// debug log that the module replaces, and the check that the loaded library
// is the one the headers describe.
#ifndef MOVANE_HAMLIB_SERVICES_H
#define MOVANE_HAMLIB_SERVICES_H

#include <napi.h>
#include <hamlib/rig.h>

#include <mutex>
#include <string>

// Hamlib's process-wide tables (backend registry, catalogue, debug level,
// handle creation and release) have no lock of their own.
std::mutex& HamlibGlobalLock();
// rig_open and rig_close (also inside rig_cleanup) of different handles
// corrupt each other when they run at once: they are made one at a time.
// Taken before HamlibGlobalLock when both are needed.
std::mutex& HamlibPortLock();
// Serialises every Hamlib call of every object, used only where Hamlib's
// debug log could not be kept out of the way of parallel calls.
std::mutex& HamlibCallLock();

// Hamlib's message for a status, without its trailing newline.
std::string HamlibErrorText(int code);

// Sets Hamlib's process-wide debug level under the global lock.
void SetHamlibDebug(enum rig_debug_level_e level);

// True once Hamlib's debug calls have reached the module's own definitions,
// which keep Hamlib's unlocked debug log out of the way of parallel calls.
bool HamlibDebugLogReplaced();

// How many threads Hamlib has reported, on the calling thread, that it could
// not start (its debug log says so whatever the level). A handle whose open
// hit one keeps that thread in its books, and closing it joins it: a crash or
// a hang.
unsigned HamlibThreadStartFailures();

// The Hamlib version of the headers the module was compiled with.
const char* HamlibHeadersVersion();

// False, with a JavaScript Error thrown, when the loaded libhamlib.so.4 is
// of another major.minor than the headers: its RIG structure is laid out
// differently, so no handle may be made with it.
bool HamlibMatchesHeaders(Napi::Env env);

#endif
