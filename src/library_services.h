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

// The last catalogue handed out, kept per environment.
struct CatalogueCache {
  std::string json;
  Napi::ObjectReference rigs;
  Napi::FunctionReference copy;
};

#endif
