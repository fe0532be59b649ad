// Levels and meters: the level-name table and the workers of setLevel,
// getLevel and getStrength.
#ifndef MOVANE_LEVELS_H
#define MOVANE_LEVELS_H

#include "rig_connection.h"
#include "boundary_checks.h"

// Hamlib keeps integer levels and parameters (KEYSPD, AGC, STRENGTH, APO...)
// in the integer member of its value and the others in the float member;
// the wrong member would hand the radio, or the program, a reinterpreted bit
// pattern. Integers take Node's int32 conversion.
inline value_t ValueArgument(bool isFloat, Napi::Number number) {
  value_t value{};
  if (isFloat) {
    value.f = static_cast<float>(number.DoubleValue());
  } else {
    value.i = number.Int32Value();
  }
  return value;
}
// A float reading that is no number (a daemon's "NaN" or "1e400") fails.
inline int CheckedValue(int status, bool isFloat, const value_t& value, std::string* errorMessage) {
  return isFloat ? CheckedNumber(status, value.f, errorMessage) : status;
}
inline Napi::Number ValueResult(Napi::Env env, bool isFloat, const value_t& value) {
  return Napi::Number::New(env, isFloat ? static_cast<double>(value.f) : static_cast<double>(value.i));
}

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
  int Call(RIG* rig) {
    int status = rig_get_level(rig, RIG_VFO_CURR, level, &value);
    return CheckedValue(status, RIG_LEVEL_IS_FLOAT(level), value, &errorMessage);
  }
  Napi::Value Result(Napi::Env env) { return ValueResult(env, RIG_LEVEL_IS_FLOAT(level), value); }
};

struct GetStrengthAsyncWorker : RigWorker<GetStrengthAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  value_t strength{};
  int Call(RIG* rig) { return rig_get_level(rig, vfo, RIG_LEVEL_STRENGTH, &strength); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, strength.i); }
};

// The names of the levels in mask, in the table's order.
Napi::Array LevelNames(Napi::Env env, setting_t mask);

#endif
