// Memory channels and banks: the workers of setMemoryChannel,
// getMemoryChannel, selectMemoryChannel, getMem, setBank and memCount.
#ifndef MOVANE_MEMORY_H
#define MOVANE_MEMORY_H

#include "rig_connection.h"

struct SetMemoryChannelAsyncWorker : RigWorker<SetMemoryChannelAsyncWorker> {
  using RigWorker::RigWorker;
  channel_t channelRecord{};
  // Backends refuse a record without an extension-level list; an empty,
  // terminated one means "none".
  struct ext_list noExtLevels[1] = {RIG_EXT_END};
  int Call(RIG* rig) {
    channelRecord.ext_levels = noExtLevels;
    return rig_set_channel(rig, RIG_VFO_MEM, &channelRecord);
  }
};

struct GetMemoryChannelAsyncWorker : RigWorker<GetMemoryChannelAsyncWorker> {
  using RigWorker::RigWorker;
  int channelNumber = 0;
  bool readOnly = true;
  channel_t channelRecord{};
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env);
};

struct SelectMemoryChannelAsyncWorker : RigWorker<SelectMemoryChannelAsyncWorker> {
  using RigWorker::RigWorker;
  int channelNumber = 0;
  int Call(RIG* rig) { return rig_set_mem(rig, RIG_VFO_CURR, channelNumber); }
};

struct GetMemAsyncWorker : RigWorker<GetMemAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int channelNumber = 0;
  int Call(RIG* rig) { return rig_get_mem(rig, vfo, &channelNumber); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, channelNumber); }
};

struct SetBankAsyncWorker : RigWorker<SetBankAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int bank = 0;
  int Call(RIG* rig) { return rig_set_bank(rig, vfo, bank); }
};

struct MemCountAsyncWorker : RigWorker<MemCountAsyncWorker> {
  using RigWorker::RigWorker;
  int count = 0;
  int Call(RIG* rig) {
    // A count, or a negative Hamlib status.
    count = rig_mem_count(rig);
    return count < 0 ? count : RIG_OK;
  }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, count); }
};

#endif
