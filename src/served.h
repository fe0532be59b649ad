// What the servers for other programs (movane serve) ask of a radio beyond
// its methods: Hamlib's own description of it, as rigctld hands it to every
// client at open, and the few requests of rigctld's protocol that the methods
// cannot put: a mode with any passband, the mode of a named VFO, the current
// VFO, the split and its transmit VFO, and the radio's information text, in
// Hamlib's own names.
#ifndef MOVANE_SERVED_H
#define MOVANE_SERVED_H

#include <string>
#include <vector>

#include "rig_connection.h"

struct DescribeRadioAsyncWorker : RigWorker<DescribeRadioAsyncWorker> {
  using RigWorker::RigWorker;
  // rigctld's \dump_state up to its protocol-1 settings, and those settings
  // (one "name=value" line each, without the closing "done").
  std::string state;
  std::string settings;
  // Hamlib's lists of names, as rigctld prints them for "?".
  std::string modes, vfos, getLevels, setLevels, getFunctions, setFunctions, getParms, setParms, vfoOps, scanOps;
  // Each mode with a passband: its name and its normal, narrow and wide width.
  struct Passband {
    std::string mode;
    pbwidth_t normal, narrow, wide;
  };
  std::vector<Passband> passbands;
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env);
};

struct SetModeWidthAsyncWorker : RigWorker<SetModeWidthAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = RIG_PASSBAND_NORMAL;
  int Call(RIG* rig) { return rig_set_mode(rig, vfo, mode, width); }
};

struct GetVfoModeAsyncWorker : RigWorker<GetVfoModeAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  int Call(RIG* rig) { return rig_get_mode(rig, vfo, &mode, &width); }
  Napi::Value Result(Napi::Env env);
};

struct GetSplitVfoNameAsyncWorker : RigWorker<GetSplitVfoNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  EnumOutput<split_t> split{RIG_SPLIT_OFF};
  vfo_t txVfo = RIG_VFO_NONE;
  int Call(RIG* rig) { return rig_get_split_vfo(rig, vfo, split.Out(), &txVfo); }
  Napi::Value Result(Napi::Env env);
};

struct GetVfoNameAsyncWorker : RigWorker<GetVfoNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_NONE;
  int Call(RIG* rig) { return rig_get_vfo(rig, &vfo); }
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, rig_strvfo(vfo)); }
};

struct GetInfoAsyncWorker : RigWorker<GetInfoAsyncWorker> {
  using RigWorker::RigWorker;
  bool has = false;
  std::string info;
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env) { return has ? Napi::String::New(env, info) : env.Null(); }
};

// { describe(movane), setMode(movane, vfo, mode, width), getMode(movane, vfo),
// getVfo(movane), getSplit(movane, vfo), getInfo(movane) }, VFOs and modes
// by Hamlib's names.
Napi::Object ServedInternals(Napi::Env env);

#endif
