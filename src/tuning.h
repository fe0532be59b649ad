// Frequency, VFO, mode and PTT: the workers of the basic tuning controls.
#ifndef MOVANE_TUNING_H
#define MOVANE_TUNING_H

#include <string>

#include "rig_connection.h"
#include "boundary_checks.h"
#include "release.h"
#include "vfo_mode_args.h"

// SetFrequency fills both fields after its range check; Call passes them to Hamlib without
// checking again.
struct SetFrequencyAsyncWorker : RigWorker<SetFrequencyAsyncWorker> {
  using RigWorker::RigWorker;
  freq_t frequency = 0;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_set_freq(rig, vfo, frequency); }
};

struct GetFrequencyAsyncWorker : RigWorker<GetFrequencyAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  freq_t frequency = 0;
  int Call(RIG* rig) {
    int status = rig_get_freq(rig, vfo, &frequency);
    // Hamlib's status alone does not decide the outcome: the frequency it wrote is checked too,
    // before Result makes a number of it.
    return CheckedNumber(status, frequency, &errorMessage);
  }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, frequency); }
};

struct SetVfoAsyncWorker : RigWorker<SetVfoAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_A;
  int Call(RIG* rig) { return rig_set_vfo(rig, vfo); }
};

// Reports its failures in its own words rather than Hamlib's.
std::string VfoQueryFailure(int status);

struct GetVfoAsyncWorker : RigWorker<GetVfoAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = 0;
  int Call(RIG* rig) {
    int status = rig_get_vfo(rig, &vfo);
    // The text is replaced only on failure, and the status is returned unchanged, so the numeric
    // code stays available beside the custom words.
    if (status != RIG_OK) errorMessage = VfoQueryFailure(status);
    return status;
  }
  // VfoText has names for A, B and memory; any other VFO value reads as "VFO-CURR".
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, VfoText(vfo)); }
};

struct SetModeAsyncWorker : RigWorker<SetModeAsyncWorker> {
  using RigWorker::RigWorker;
  rmode_t mode = RIG_MODE_NONE;
  // Stays at the normal passband unless SetMode was given "narrow" or "wide" and found a width for
  // it.
  pbwidth_t width = RIG_PASSBAND_NORMAL;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_set_mode(rig, vfo, mode, width); }
};

struct GetModeAsyncWorker : RigWorker<GetModeAsyncWorker> {
  using RigWorker::RigWorker;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  int Call(RIG* rig) {
    // The VFO is fixed to the current one, which is why this worker, unlike the one that sets the
    // mode, has no vfo field.
    int status = rig_get_mode(rig, RIG_VFO_CURR, &mode, &width);
    return CheckedMode(status, mode, &errorMessage);
  }
  Napi::Value Result(Napi::Env env) {
    Napi::Object result = Napi::Object::New(env);
    result.Set("mode", ModeText(env, mode));
    result.Set("bandwidth", Napi::Number::New(env, static_cast<double>(width)));
    return result;
  }
};

struct SetPttAsyncWorker : RigWorker<SetPttAsyncWorker> {
  using RigWorker::RigWorker;
  // Off is the harmless default: a worker whose field was never filled cannot key the transmitter.
  ptt_t ptt = RIG_PTT_OFF;
  // Goes through the transmit guard rather than calling rig_set_ptt directly, because the guard
  // records whether the object keyed and refuses to key once its environment's exit unkey has
  // passed.
  int Call(RIG* rig) { return KeyTransmitter(owner, rig, ptt); }
};

#endif
