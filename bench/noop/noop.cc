// Benchmark-only build of the module's class with one extra static call,
// noop(rig): a round trip through the same per-object queue and worker
// framework as every radio call, with no Hamlib call in it. It is the floor
// that the per-call overhead of the real methods is measured against.
#include <chrono>

#include "environment.h"
#include "release.h"
#include "rig_connection.h"

namespace {

struct NoopAsyncWorker : RigWorker<NoopAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG*) { return RIG_OK; }
};

Napi::Value Noop(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsObject()) return ThrowTypeError(env, "noop(rig) needs a Movane");
  NodeMovane* rig = NodeMovane::Unwrap(info[0].As<Napi::Object>());
  if (!rig) return env.Null();
  return StartWorker<NoopAsyncWorker>(rig, env);
}

// getFreqLoop(rig, n): the mean time in microseconds of n rig_get_freq calls
// made straight on the rig's handle, in this process: what one getFrequency
// costs in Hamlib, without the round trip.
Napi::Value GetFreqLoop(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 2 || !info[0].IsObject() || !info[1].IsNumber()) {
    return ThrowTypeError(env, "getFreqLoop(rig, n) needs a Movane and a count");
  }
  NodeMovane* rig = NodeMovane::Unwrap(info[0].As<Napi::Object>());
  int n = info[1].As<Napi::Number>().Int32Value();
  RIG* handle = rig ? rig->WithHandle([](RIG* h) { return h; }) : nullptr;
  if (!handle || n <= 0) return ThrowTypeError(env, "getFreqLoop: no handle or no calls");
  freq_t freq;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) rig_get_freq(handle, RIG_VFO_CURR, &freq);
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return Napi::Number::New(env, spent.count() / n);
}

}  // namespace

Napi::Function NodeMovane::GetClass(Napi::Env env) {
  Napi::Function cls = DefineClass(env, "Movane",
                                   {
                                       NamedMethod<&NodeMovane::Open>("open"),
                                       NamedMethod<&NodeMovane::Close>("close"),
                                       NamedMethod<&NodeMovane::Destroy>("destroy"),
                                       StaticMethod("noop", &Noop, napi_static),
                                       StaticMethod("getFreqLoop", &GetFreqLoop, napi_static),
                                   });
  return cls;
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  SetHamlibDebug(RIG_DEBUG_NONE);
  ModuleEnvironment::Install(env);
  exports.Set(Napi::String::New(env, "Movane"), NodeMovane::GetClass(env));
  // The objects' release, as in the module.
  InitRelease(env, exports);
  return exports;
}

NODE_API_MODULE(movane_noop, Init)
