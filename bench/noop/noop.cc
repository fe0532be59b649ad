// Benchmark-only build of the module's class with one extra static call,
// noop(rig): a round trip through the same per-object queue and worker
// framework as every radio call, with no Hamlib call in it. It is the floor
// that the per-call overhead of the real methods is measured against.
#include "async_worker.h"
#include "library_services.h"
#include "module.h"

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

}  // namespace

Napi::Function NodeMovane::GetClass(Napi::Env env) {
  Napi::Function cls = DefineClass(env, "Movane",
                                   {
                                       InstanceMethod("open", &NodeMovane::Open),
                                       InstanceMethod("close", &NodeMovane::Close),
                                       InstanceMethod("destroy", &NodeMovane::Destroy),
                                       StaticMethod("noop", &Noop, napi_static),
                                   });
  constructor.Reset(cls, 1);
  constructor.SuppressDestruct();
  return cls;
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  SetHamlibDebug(RIG_DEBUG_NONE);
  exports.Set(Napi::String::New(env, "Movane"), NodeMovane::GetClass(env));
  return exports;
}

NODE_API_MODULE(movane_noop, Init)
