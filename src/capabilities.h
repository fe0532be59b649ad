// What a radio can do beyond the methods' own lists: its receive ranges, the
// levels it reads and sets, RIT and XIT, its VFO operations and the VFO
// settings it reaches without switching VFOs. Read from the handle's state,
// which for a daemon holds what the daemon reported at open, so it is a
// queued job behind the open.
#ifndef MOVANE_CAPABILITIES_H
#define MOVANE_CAPABILITIES_H

#include <utility>
#include <vector>

#include "rig_connection.h"

struct CapabilitiesAsyncWorker : RigWorker<CapabilitiesAsyncWorker> {
  using RigWorker::RigWorker;
  std::vector<std::pair<freq_t, freq_t>> receiveRanges;
  setting_t readLevels = 0;
  setting_t setLevels = 0;
  shortfreq_t maxRit = 0;
  shortfreq_t maxXit = 0;
  unsigned vfoOperations = 0;
  int targetable = 0;

  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env);
};

#endif
