// What the servers for other programs (movane serve) ask of a radio beyond
// its methods: Hamlib's own description of it, as rigctld hands it to every
// client at open, and the few requests of rigctld's protocol that the methods
// cannot put: a mode with any passband, the mode of a named VFO, the current
// VFO, the split and its transmit VFO, any level of a VFO, and the radio's
// information text, in Hamlib's own names.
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
  // The modes by rigctld's \get_modes (Hamlib's names and their aliases).
  std::string modeNames;
  // Each mode with a passband: its name, its normal, narrow and wide width,
  // and those widths as Hamlib writes frequencies ("2.4000 kHz").
  struct Passband {
    std::string mode;
    pbwidth_t normal, narrow, wide;
    std::string shown[3];
  };
  std::vector<Passband> passbands;
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env);
};

// A mode with any passband for a VFO, or for the split's transmit side.
struct SetModeWidthAsyncWorker : RigWorker<SetModeWidthAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  bool split = false;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = RIG_PASSBAND_NORMAL;
  int Call(RIG* rig) { return split ? rig_set_split_mode(rig, vfo, mode, width) : rig_set_mode(rig, vfo, mode, width); }
};

// The split's transmit frequency, asked of a named VFO (rigctld asks TX).
struct SetSplitFreqNameAsyncWorker : RigWorker<SetSplitFreqNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_TX;
  freq_t frequency = 0;
  int Call(RIG* rig) { return rig_set_split_freq(rig, vfo, frequency); }
};

struct GetSplitFreqNameAsyncWorker : RigWorker<GetSplitFreqNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_TX;
  freq_t frequency = 0;
  int Call(RIG* rig) { return rig_get_split_freq(rig, vfo, &frequency); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, frequency); }
};

// The mode of a VFO, or the split's transmit mode, as Hamlib names it (""
// for none).
struct GetVfoModeAsyncWorker : RigWorker<GetVfoModeAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  bool split = false;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  int Call(RIG* rig) { return split ? rig_get_split_mode(rig, vfo, &mode, &width) : rig_get_mode(rig, vfo, &mode, &width); }
  Napi::Value Result(Napi::Env env);
};

// The split's transmit frequency, mode and passband in one request, and
// their setting, as rigctld's K and k put them.
struct GetSplitFreqModeNameAsyncWorker : RigWorker<GetSplitFreqModeNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  freq_t frequency = 0;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  int Call(RIG* rig) { return rig_get_split_freq_mode(rig, vfo, &frequency, &mode, &width); }
  Napi::Value Result(Napi::Env env);
};

struct SetSplitFreqModeNameAsyncWorker : RigWorker<SetSplitFreqModeNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  freq_t frequency = 0;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = RIG_PASSBAND_NORMAL;
  int Call(RIG* rig) { return rig_set_split_freq_mode(rig, vfo, frequency, mode, width); }
};

struct GetSplitVfoNameAsyncWorker : RigWorker<GetSplitVfoNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  EnumOutput<split_t> split{RIG_SPLIT_OFF};
  vfo_t txVfo = RIG_VFO_NONE;
  int Call(RIG* rig) { return rig_get_split_vfo(rig, vfo, split.Out(), &txVfo); }
  Napi::Value Result(Napi::Env env);
};

struct SetVfoNameAsyncWorker : RigWorker<SetVfoNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_set_vfo(rig, vfo); }
};

struct GetVfoNameAsyncWorker : RigWorker<GetVfoNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_NONE;
  int Call(RIG* rig) { return rig_get_vfo(rig, &vfo); }
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, rig_strvfo(vfo)); }
};

// A level by Hamlib's name, as rigctld reads it: one the radio does not
// read is an invalid argument.
struct GetNamedLevelAsyncWorker : RigWorker<GetNamedLevelAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  setting_t level = 0;
  value_t value{};
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env);
};

// And as rigctld sets it: the value's text read as the level's type, a level
// the radio does not set not available.
struct SetNamedLevelAsyncWorker : RigWorker<SetNamedLevelAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  setting_t level = 0;
  std::string text;
  int Call(RIG* rig);
};

#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
// What rigctld's \stop_voice_mem asks, from 4.6 on: a voice memory on air
// stopped.
struct StopVoiceMemNameAsyncWorker : RigWorker<StopVoiceMemNameAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_stop_voice_mem(rig, vfo); }
};
#endif

struct GetInfoAsyncWorker : RigWorker<GetInfoAsyncWorker> {
  using RigWorker::RigWorker;
  bool has = false;
  std::string info;
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env) { return has ? Napi::String::New(env, info) : env.Null(); }
};

// { describe(movane), setMode(movane, vfo, mode, width), getMode(movane, vfo),
// setSplitMode(movane, vfo, mode, width), getSplitMode(movane, vfo),
// setSplitFreq(movane, vfo, frequency), getSplitFreq(movane, vfo),
// getSplitFreqMode(movane, vfo),
// setSplitFreqMode(movane, vfo, frequency, mode, width), setVfo(movane, vfo),
// getVfo(movane),
// getSplit(movane, vfo),
// getLevel(movane, vfo, level),
// setLevel(movane, vfo, level, text), getInfo(movane), copyright, and from
// Hamlib 4.6 stopVoiceMem(movane, vfo) }, VFOs,
// modes and levels by Hamlib's names.
Napi::Object ServedInternals(Napi::Env env);

#endif
