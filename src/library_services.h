// The static calls: model catalogue, Hamlib version, debug level.
#ifndef MOVANE_LIBRARY_SERVICES_H
#define MOVANE_LIBRARY_SERVICES_H

#include <napi.h>
#include <hamlib/rig.h>

#include <string>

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

// The last catalogue handed out, kept per environment.
struct CatalogueCache {
  std::string json;
  Napi::ObjectReference rigs;
  Napi::FunctionReference copy;
};

#endif
