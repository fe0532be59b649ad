#include "environment.h"

void ModuleEnvironment::Install(Napi::Env env) {
  ModuleEnvironment* data = new ModuleEnvironment();
  env.SetInstanceData(data);
  data->settle.Start(env);
}
