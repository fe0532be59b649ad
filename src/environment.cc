/*
 * Stores each environment's data before starting its settle queue, and tells the main thread by
 * its loop.
 */
#include "environment.h"

void ModuleEnvironment::Install(Napi::Env env) {
  ModuleEnvironment* data = new ModuleEnvironment();
  env.SetInstanceData(data);
  data->settle.Start(env);
}

bool ModuleEnvironment::IsMainThread(Napi::Env env) {
  uv_loop_t* loop = nullptr;
  return napi_get_uv_event_loop(env, &loop) == napi_ok && loop == uv_default_loop();
}
