#include "module.h"

#include "library_services.h"
#include "rig_connection.h"

Napi::Function NodeMovane::GetClass(Napi::Env env) {
  // The class's methods, in the order they are defined.
  Napi::Function cls = DefineClass(
      env, "Movane",
      {
          InstanceMethod("open", &NodeMovane::Open),
          InstanceMethod("close", &NodeMovane::Close),
          InstanceMethod("destroy", &NodeMovane::Destroy),
          InstanceMethod("getConnectionInfo", &NodeMovane::GetConnectionInfo),
          StaticMethod("getSupportedRigs", &NodeMovane::GetSupportedRigs, napi_static),
          StaticMethod("getHamlibVersion", &NodeMovane::GetHamlibVersion, napi_static),
          StaticMethod("setDebugLevel", &NodeMovane::SetDebugLevel, napi_static),
          StaticMethod("getDebugLevel", &NodeMovane::GetDebugLevel, napi_static),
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

NODE_API_MODULE(movane, Init)
