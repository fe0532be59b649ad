// What every handle takes from Hamlib's process-wide services: the locks
// that guard Hamlib's shared state, the port records wherever this version
// keeps them, its error texts, the debug log that the module replaces, and
// the check that the loaded library is the one the headers describe.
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

// The live port records of a handle. Hamlib 4.6 and later give accessors
// that find them wherever that version keeps them; 4.5 has only the fields.
inline hamlib_port_t* RigPort(RIG* rig) {
#ifdef HAMLIB_RIGPORT
  return HAMLIB_RIGPORT(rig);
#else
  return &rig->state.rigport;
#endif
}
inline hamlib_port_t* PttPort(RIG* rig) {
#ifdef HAMLIB_PTTPORT
  return HAMLIB_PTTPORT(rig);
#else
  return &rig->state.pttport;
#endif
}
inline hamlib_port_t* DcdPort(RIG* rig) {
#ifdef HAMLIB_DCDPORT
  return HAMLIB_DCDPORT(rig);
#else
  return &rig->state.dcdport;
#endif
}

// Hamlib's message for a status, without its trailing newline.
std::string HamlibErrorText(int code);

// Sets Hamlib's process-wide debug level under the global lock.
void SetHamlibDebug(enum rig_debug_level_e level);

// True once Hamlib's debug calls have reached the module's own definitions,
// which keep Hamlib's unlocked debug log out of the way of parallel calls.
bool HamlibDebugLogReplaced();

// The Hamlib version of the headers the module was compiled with.
const char* HamlibHeadersVersion();

// False, with a JavaScript Error thrown, when the loaded libhamlib.so.4 is
// of another major.minor than the headers: its RIG structure is laid out
// differently, so no handle may be made with it.
bool HamlibMatchesHeaders(Napi::Env env);

#endif
