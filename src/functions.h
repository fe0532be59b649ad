// On/off functions and radio parameters: the function-name table and the
// workers of setFunction, getFunction, setParm and getParm.
#ifndef MOVANE_FUNCTIONS_H
#define MOVANE_FUNCTIONS_H

#include "rig_connection.h"
#include "levels.h"

struct SetFunctionAsyncWorker : RigWorker<SetFunctionAsyncWorker> {
  using RigWorker::RigWorker;
  setting_t func = 0;
  int enabled = 0;
  // Acts on whichever VFO is current when the call runs, not when it was queued.
  int Call(RIG* rig) { return rig_set_func(rig, RIG_VFO_CURR, func, enabled); }
};

struct GetFunctionAsyncWorker : RigWorker<GetFunctionAsyncWorker> {
  using RigWorker::RigWorker;
  setting_t func = 0;
  int enabled = 0;
  int Call(RIG* rig) { return rig_get_func(rig, RIG_VFO_CURR, func, &enabled); }
  // Any nonzero state from the backend counts as on.
  Napi::Value Result(Napi::Env env) { return Napi::Boolean::New(env, enabled != 0); }
};

struct SetParmAsyncWorker : RigWorker<SetParmAsyncWorker> {
  using RigWorker::RigWorker;
  setting_t parm = 0;
  value_t value{};
  int Call(RIG* rig) { return rig_set_parm(rig, parm, value); }
};

struct GetParmAsyncWorker : RigWorker<GetParmAsyncWorker> {
  using RigWorker::RigWorker;
  setting_t parm = 0;
  value_t value{};
  int Call(RIG* rig) {
    int status = rig_get_parm(rig, parm, &value);
    // What CheckedValue makes of the status and the value, not Hamlib's status alone, is the
    // outcome of the call.
    return CheckedValue(status, RIG_PARM_IS_FLOAT(parm), value, &errorMessage);
  }
  // The float test must be the same as in Call: value_t is a union, and parm tells which member
  // was filled.
  Napi::Value Result(Napi::Env env) { return ValueResult(env, RIG_PARM_IS_FLOAT(parm), value); }
};

#endif
