/*
 * Turns JavaScript calls for split operation into background Hamlib work. The methods that reach
 * the radio check RequireOpen first, then their arguments, and then hand plain C values to a
 * worker type from the header, whose Call does the Hamlib work and whose Result, where it has one,
 * builds the answer. Bad arguments therefore throw at once, while a radio failure shows only in
 * the worker's outcome. The two combined frequency-and-mode methods end in workers that make no
 * Hamlib call.
 */
#include "split.h"

// The header's extern declarations must be seen before these definitions: a const pointer at
// namespace scope is otherwise local to its source file, and the workers that name it elsewhere
// would not link.
const char* const kSetSplitFreqModeMessage =
    "rig_set_split_freq_mode not available - use setSplitFreq and setSplitMode separately";
const char* const kGetSplitFreqModeMessage =
    "rig_get_split_freq_mode not available - use getSplitFreq and getSplitMode separately";

Napi::Value NodeMovane::SetSplitFreq(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected TX frequency");
  double frequency = info[0].As<Napi::Number>().DoubleValue();
  // The limits are in hertz, so 14250000 passes while 14.25, meant as megahertz, is refused before
  // a worker exists.
  if (!CheckFrequencyRange(env, frequency)) return env.Null();
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  // The lambda captures locals by reference, so it has to run before this method returns; the
  // worker keeps its own copies in its fields.
  return StartWorker<SetSplitFreqAsyncWorker>(this, env, [&](auto& w) {
    w.txFrequency = frequency;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::GetSplitFreq(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartVfoWorker<GetSplitFreqAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SetSplitMode(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected TX mode string");
  rmode_t mode;
  if (!ParseModeArgument(env, info[0], &mode)) return env.Null();

  // (mode), (mode, vfo), (mode, width) or (mode, width, vfo); any other shape
  // falls back to the normal width on the current VFO.
  pbwidth_t width = RIG_PASSBAND_NORMAL;
  vfo_t vfo = RIG_VFO_CURR;
  if (info.Length() == 2) {
    // The type of the second argument decides its meaning: "VFO-B" selects a VFO and keeps the
    // normal width, while 2400 sets the width and keeps the current VFO.
    if (info[1].IsString()) {
      vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
    } else if (info[1].IsNumber()) {
      width = info[1].As<Napi::Number>().Int32Value();
    }
  } else if (info.Length() == 3 && info[1].IsNumber() && info[2].IsString()) {
    width = info[1].As<Napi::Number>().Int32Value();
    vfo = parseVfoParameter(info, 2, RIG_VFO_CURR);
  }

  return StartWorker<SetSplitModeAsyncWorker>(this, env, [&](auto& w) {
    w.txMode = mode;
    w.txWidth = width;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::GetSplitMode(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartVfoWorker<GetSplitModeAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SetSplit(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsBoolean()) return ThrowTypeError(env, "Expected boolean split enable state");
  split_t split = info[0].As<Napi::Boolean>().Value() ? RIG_SPLIT_ON : RIG_SPLIT_OFF;

  // (state), (state, vfo) or (state, vfo, txVfo); the transmit VFO is B
  // unless VFO A is named, and any other shape addresses the current VFO.
  vfo_t vfo = RIG_VFO_CURR;
  // With (true, "VFO-A") the transmit VFO stays B; (true, "VFO-B", "VFO-A") receives on B and
  // transmits on A.
  vfo_t txVfo = RIG_VFO_B;
  if (info.Length() == 2) {
    vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  } else if (info.Length() == 3 && info[1].IsString() && info[2].IsString()) {
    vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
    txVfo = parseVfoParameter(info, 2, RIG_VFO_B);
  }

  return StartWorker<SetSplitAsyncWorker>(this, env, [&](auto& w) {
    w.vfo = vfo;
    w.split = split;
    w.txVfo = txVfo;
  });
}

Napi::Value NodeMovane::GetSplit(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartVfoWorker<GetSplitAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SetSplitFreqMode(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 3 || !info[0].IsNumber() || !info[1].IsString() || !info[2].IsNumber()) {
    return ThrowTypeError(env, "Expected TX frequency, mode, and width");
  }
  // The frequency and mode are checked only so that bad values throw here as they do in the
  // separate setters; neither is passed on to the worker.
  if (!CheckFrequencyRange(env, info[0].As<Napi::Number>().DoubleValue())) return env.Null();
  rmode_t mode;
  if (!ParseModeArgument(env, info[1], &mode)) return env.Null();
  return StartWorker<SetSplitFreqModeAsyncWorker>(this, env);
}

Napi::Value NodeMovane::GetSplitFreqMode(const Napi::CallbackInfo& info) {
  return StartWorker<GetSplitFreqModeAsyncWorker>(this, info.Env());
}
