// Levels and meters: the level-name table and the workers of setLevel,
// getLevel and getStrength.
#ifndef MOVANE_LEVELS_H
#define MOVANE_LEVELS_H

#include "async_worker.h"

struct SetLevelAsyncWorker : RigWorker<SetLevelAsyncWorker> {
  using RigWorker::RigWorker;
  setting_t level = 0;
  value_t value{};
  int Call(RIG* rig) { return rig_set_level(rig, RIG_VFO_CURR, level, value); }
};

struct GetLevelAsyncWorker : RigWorker<GetLevelAsyncWorker> {
  using RigWorker::RigWorker;
  setting_t level = 0;
  value_t value{};
  int Call(RIG* rig) { return rig_get_level(rig, RIG_VFO_CURR, level, &value); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(value.f)); }
};

struct GetStrengthAsyncWorker : RigWorker<GetStrengthAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  value_t strength{};
  int Call(RIG* rig) { return rig_get_level(rig, vfo, RIG_LEVEL_STRENGTH, &strength); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, strength.i); }
};

#endif
