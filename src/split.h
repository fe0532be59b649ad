// Split operation: transmit on one VFO while receiving on another.
#ifndef MOVANE_SPLIT_H
#define MOVANE_SPLIT_H

#include "rig_connection.h"
#include "boundary_checks.h"
#include "vfo_mode_args.h"

extern const char* const kSetSplitFreqModeMessage;
extern const char* const kGetSplitFreqModeMessage;

struct SetSplitFreqAsyncWorker : RigWorker<SetSplitFreqAsyncWorker> {
  using RigWorker::RigWorker;
  // In hertz. SetSplitFreq overwrites this zero, which lies below the range it accepts.
  freq_t txFrequency = 0;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_set_split_freq(rig, vfo, txFrequency); }
};

// Call and Result share txFrequency: Hamlib writes it in the first, and the second turns it into a
// JavaScript number.
struct GetSplitFreqAsyncWorker : RigWorker<GetSplitFreqAsyncWorker> {
  using RigWorker::RigWorker;
  freq_t txFrequency = 0;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) {
    int status = rig_get_split_freq(rig, vfo, &txFrequency);
    // The value is checked along with the status, and the checked status is what Call reports;
    // errorMessage is passed so that the check can supply its own text.
    return CheckedNumber(status, txFrequency, &errorMessage);
  }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, txFrequency); }
};

struct SetSplitModeAsyncWorker : RigWorker<SetSplitModeAsyncWorker> {
  using RigWorker::RigWorker;
  rmode_t txMode = RIG_MODE_NONE;
  // The normal passband leaves the choice of width to Hamlib, which is what a caller who gives
  // only a mode gets.
  pbwidth_t txWidth = RIG_PASSBAND_NORMAL;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_set_split_mode(rig, vfo, txMode, txWidth); }
};

struct GetSplitModeAsyncWorker : RigWorker<GetSplitModeAsyncWorker> {
  using RigWorker::RigWorker;
  rmode_t txMode = RIG_MODE_NONE;
  pbwidth_t txWidth = 0;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) {
    int status = rig_get_split_mode(rig, vfo, &txMode, &txWidth);
    // Only the mode is checked with the status; txWidth reaches Result as Hamlib wrote it.
    return CheckedMode(status, txMode, &errorMessage);
  }
  Napi::Value Result(Napi::Env env) {
    Napi::Object result = Napi::Object::New(env);
    result.Set("mode", ModeText(env, txMode));
    // The property is called "width" here but "bandwidth" in the result of GetModeAsyncWorker, so
    // code that reads both must use the right name for each.
    result.Set("width", Napi::Number::New(env, static_cast<double>(txWidth)));
    return result;
  }
};

struct SetSplitAsyncWorker : RigWorker<SetSplitAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  split_t split = RIG_SPLIT_OFF;
  vfo_t txVfo = RIG_VFO_B;
  int Call(RIG* rig) { return rig_set_split_vfo(rig, vfo, split, txVfo); }
};

struct GetSplitAsyncWorker : RigWorker<GetSplitAsyncWorker> {
  using RigWorker::RigWorker;
  // Hamlib writes through Out() and Result reads value, comparing it with RIG_SPLIT_ON alone, so
  // any other value is reported as not enabled.
  EnumOutput<split_t> split{RIG_SPLIT_OFF};
  // Starts as B, the same transmit VFO that SetSplit assumes when none is named.
  vfo_t txVfo = RIG_VFO_B;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_get_split_vfo(rig, vfo, split.Out(), &txVfo); }
  Napi::Value Result(Napi::Env env) {
    Napi::Object result = Napi::Object::New(env);
    result.Set("enabled", split.value == RIG_SPLIT_ON);
    // The text has two possible values: anything other than RIG_VFO_A is reported as "VFO-B".
    result.Set("txVfo", SplitTxVfoText(txVfo));
    return result;
  }
};

// Hamlib 4.5 has no combined call: both always refuse, pointing to the
// separate methods.
struct SetSplitFreqModeAsyncWorker : RigWorker<SetSplitFreqModeAsyncWorker> {
  using RigWorker::RigWorker;
  // The handle goes unused, so the parameter has no name. The message is set alongside the negated
  // Hamlib code, the form in which Hamlib itself reports failures.
  int Call(RIG*) {
    errorMessage = kSetSplitFreqModeMessage;
    return -RIG_ENIMPL;
  }
};

struct GetSplitFreqModeAsyncWorker : RigWorker<GetSplitFreqModeAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG*) {
    errorMessage = kGetSplitFreqModeMessage;
    return -RIG_ENIMPL;
  }
};

#endif
