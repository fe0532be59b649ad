/*
 * Implements the basic tuning calls: frequency, VFO, mode and PTT. Each method stops if
 * RequireOpen fails, then turns its arguments into Hamlib types on the JavaScript thread and
 * starts a worker that holds its own copies. Setting the mode may also consult the handle directly
 * to find a width, and setting PTT registers the object with the transmit guard before its worker
 * starts.
 */
#include "tuning.h"

// GetVfoAsyncWorker calls this for a failed query. The fallback prints the status with the sign it
// came with, so -1 ends in "code -1".
std::string VfoQueryFailure(int status) {
  // Hamlib reports failures negated; either sign names the same error.
  switch (status < 0 ? -status : status) {
    case RIG_ETIMEOUT:
      return "Timeout during VFO query";
    case RIG_EIO:
      return "I/O error during VFO query";
    case RIG_EPROTO:
      return "Protocol error during VFO query";
    case RIG_ENAVAIL:
      return "VFO query not supported by this radio";
    default:
      return "VFO query failed with code " + std::to_string(status);
  }
}

Napi::Value NodeMovane::SetFrequency(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1) return ThrowTypeError(env, "Must specify frequency");
  if (!info[0].IsNumber()) return ThrowTypeError(env, "Frequency must be specified as a number");
  double frequency = info[0].As<Napi::Number>().DoubleValue();
  if (!CheckFrequencyRange(env, frequency)) return env.Null();
  // Unlike in SetVFO, a missing or unknown name is no error here: the frequency then goes to the
  // current VFO.
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SetFrequencyAsyncWorker>(this, env, [&](auto& w) {
    w.frequency = frequency;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::GetFrequency(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  vfo_t vfo = parseVfoParameter(info, 0, RIG_VFO_CURR);
  return StartWorker<GetFrequencyAsyncWorker>(this, env, [&](auto& w) { w.vfo = vfo; });
}

Napi::Value NodeMovane::SetVFO(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1) return ThrowTypeError(env, "Must specify VFO");
  if (!info[0].IsString()) return ThrowTypeError(env, "Must specify VFO-A or VFO-B as a string");
  // Strict: only the two names, never the current VFO.
  vfo_t vfo = parseVfoParameter(info, 0, RIG_VFO_NONE);
  // RIG_VFO_NONE was passed as the default, so getting it back means the name matched neither VFO.
  // Matching is exact: "vfo-a" is refused.
  if (vfo == RIG_VFO_NONE) return ThrowTypeError(env, "Invalid VFO name");
  return StartWorker<SetVfoAsyncWorker>(this, env, [&](auto& w) { w.vfo = vfo; });
}

Napi::Value NodeMovane::GetVFO(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartWorker<GetVfoAsyncWorker>(this, env);
}

Napi::Value NodeMovane::SetMode(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1) return ThrowTypeError(env, "Must specify mode");
  if (!info[0].IsString()) return ThrowTypeError(env, "Must specify mode as string");
  rmode_t mode;
  // The mode must be known before the second argument is read, because the narrow and wide widths
  // depend on it.
  if (!ParseModeArgument(env, info[0], &mode)) return env.Null();

  pbwidth_t width = RIG_PASSBAND_NORMAL;
  vfo_t vfo = RIG_VFO_CURR;
  // A string here is either a width word or a VFO name. A second argument that is not a string
  // changes nothing, so a number leaves the normal width in place.
  if (info.Length() >= 2 && info[1].IsString()) {
    std::string word = info[1].As<Napi::String>().Utf8Value();
    if (word == "narrow") {
      // The lookup goes through WithHandle, and the lambda must allow for a null handle, for which
      // the width stays normal.
      width = WithHandle([&](RIG* rig) { return rig ? rig_passband_narrow(rig, mode) : RIG_PASSBAND_NORMAL; });
    } else if (word == "wide") {
      width = WithHandle([&](RIG* rig) { return rig ? rig_passband_wide(rig, mode) : RIG_PASSBAND_NORMAL; });
    } else {
      // Reached by (mode, "VFO-B"). With (mode, "VFO-B", "VFO-A") the A wins, and an unrecognised
      // third argument resets the choice to the current VFO.
      vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
    }
  }
  // A third argument decides the VFO, whatever came before.
  if (info.Length() >= 3) vfo = parseVfoParameter(info, 2, RIG_VFO_CURR);

  return StartWorker<SetModeAsyncWorker>(this, env, [&](auto& w) {
    w.mode = mode;
    w.width = width;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::GetMode(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartWorker<GetModeAsyncWorker>(this, env);
}

Napi::Value NodeMovane::SetPtt(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1) return ThrowTypeError(env, "Must specify PTT state");
  if (!info[0].IsBoolean()) return ThrowTypeError(env, "PTT state must be boolean");
  ptt_t ptt = info[0].As<Napi::Boolean>().Value() ? RIG_PTT_ON : RIG_PTT_OFF;
  // This has to come before the worker starts: KeyTransmitter records the keyed state only on an
  // existing watch, so without one the exit paths would not know to send PTT off. For PTT off it
  // returns without adding a watch.
  WatchTransmitter(this, ptt);
  return StartWorker<SetPttAsyncWorker>(this, env, [&](auto& w) { w.ptt = ptt; });
}
