// Registration of the module and its one class.
#ifndef MOVANE_MODULE_H
#define MOVANE_MODULE_H

#include <napi.h>

#include "call_thread.h"
#include "library_services.h"

// What the module keeps for each environment (the main thread and each
// worker thread), in the environment's instance data: nothing of one
// environment outlives it or is seen by another.
struct ModuleEnvironment {
  SettleQueue settle;
  CatalogueCache catalogue;
  // The class, to tell a Movane from any other object handed to the
  // module's internal functions.
  Napi::FunctionReference movaneClass;

  // Made when the module is loaded into the environment; deleted with it.
  static void Install(Napi::Env env) {
    ModuleEnvironment* data = new ModuleEnvironment();
    env.SetInstanceData(data);
    data->settle.Start(env);
  }
  static ModuleEnvironment& Of(Napi::Env env) { return *env.GetInstanceData<ModuleEnvironment>(); }
};

Napi::Object Init(Napi::Env env, Napi::Object exports);

#endif
