// The shared argument vocabularies: VFO names and texts, mode names, the
// frequency range; the worker whose only argument is a VFO.
#ifndef MOVANE_VFO_MODE_ARGS_H
#define MOVANE_VFO_MODE_ARGS_H

#include <napi.h>
#include <hamlib/rig.h>

#include <string>

#include "rig_connection.h"

// "VFO-A" / "VFO-B" at the position, else the default (never throws).
vfo_t parseVfoParameter(const Napi::CallbackInfo& info, int position, vfo_t defaultVfo);

// "VFO-A", "VFO-B", "VFO-MEM", or "VFO-CURR" for any other VFO.
const char* VfoText(vfo_t vfo);

// The transmit VFO of a split: "VFO-A" for VFO A, "VFO-B" for any other.
const char* SplitTxVfoText(vfo_t vfo);

// Hamlib's mode for a name already checked to be a string; throws
// Error "Invalid mode: NAME" and returns false when Hamlib does not know it.
bool ParseModeArgument(Napi::Env env, Napi::Value name, rmode_t* mode);

// Hamlib's name of a mode.
Napi::String ModeText(Napi::Env env, rmode_t mode);

// The range rule 1 kHz..10 GHz (NaN passes); throws Error and returns false
// outside it.
bool CheckFrequencyRange(Napi::Env env, double frequency);

// Queues a worker whose only argument is an optional VFO at the position.
template <class Worker>
Napi::Value StartVfoWorker(NodeMovane* owner, const Napi::CallbackInfo& info, int position) {
  vfo_t vfo = parseVfoParameter(info, position, RIG_VFO_CURR);
  return StartWorker<Worker>(owner, info.Env(), [&](auto& w) { w.vfo = vfo; });
}

#endif
