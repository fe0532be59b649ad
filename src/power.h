// Transmit power conversion between relative power and milliwatts.
#ifndef MOVANE_POWER_H
#define MOVANE_POWER_H

#include "rig_connection.h"

// power, frequency and mode are inputs set by Power2mW; milliwatts is filled by Call for Result.
struct Power2mWAsyncWorker : RigWorker<Power2mWAsyncWorker> {
  using RigWorker::RigWorker;
  float power = 0;
  freq_t frequency = 0;
  rmode_t mode = RIG_MODE_NONE;
  unsigned int milliwatts = 0;
  int Call(RIG* rig) { return rig_power2mW(rig, &milliwatts, power, frequency, mode); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(milliwatts)); }
};

// The reverse direction: milliwatts is the input here and power the output.
struct MW2PowerAsyncWorker : RigWorker<MW2PowerAsyncWorker> {
  using RigWorker::RigWorker;
  unsigned int milliwatts = 0;
  freq_t frequency = 0;
  rmode_t mode = RIG_MODE_NONE;
  float power = 0;
  int Call(RIG* rig) { return rig_mW2power(rig, &power, milliwatts, frequency, mode); }
  // Widening shows the float's rounding: 0.1f reaches JavaScript as 0.10000000149011612.
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(power)); }
};

#endif
