// The snapshot behind Radio's getState: every field of the radio's state the
// model can report (or those a caller names), read as one queued job, and
// the native helpers that lib/ (Radio and the command line) reaches through
// the module's hidden
// `internals` export.
#ifndef MOVANE_SNAPSHOT_H
#define MOVANE_SNAPSHOT_H

#include "rig_connection.h"

struct SnapshotAsyncWorker : RigWorker<SnapshotAsyncWorker> {
  using RigWorker::RigWorker;
  freq_t frequency = 0;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t passband = 0;
  vfo_t vfo = RIG_VFO_CURR;
  EnumOutput<ptt_t> ptt{RIG_PTT_OFF};
  EnumOutput<split_t> split{RIG_SPLIT_OFF};
  vfo_t txVfo = RIG_VFO_B;
  freq_t txFrequency = 0;
  rmode_t txMode = RIG_MODE_NONE;
  pbwidth_t txPassband = 0;
  vfo_t otherVfo = RIG_VFO_NONE;
  freq_t otherFrequency = 0;
  rmode_t otherMode = RIG_MODE_NONE;
  pbwidth_t otherPassband = 0;
  value_t strength{};
  EnumOutput<powerstat_t> powerstat{RIG_POWER_UNKNOWN};
  // The settings a control panel shows, and while transmitting the transmit
  // meters (read only when named).
  value_t afGain{};
  value_t rfGain{};
  value_t squelch{};
  value_t rfPower{};
  shortfreq_t rit = 0;
  shortfreq_t xit = 0;
  value_t powerMeter{};
  value_t swr{};
  value_t alc{};
  // One bit per field (SnapshotField): those to read, those whose failure
  // fails the snapshot (any other that fails is left out), those read.
  unsigned wanted = ~0u;
  unsigned needed = ~0u;
  unsigned read = 0;

  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env);

 private:
  void ReadControls(RIG* rig);
};

// PTT read from the radio, past Hamlib's cache: the check that an unkey
// took. Resolves true or false, or null where there is nothing to read.
struct FreshPttAsyncWorker : RigWorker<FreshPttAsyncWorker> {
  using RigWorker::RigWorker;
  bool readable = false;
  EnumOutput<ptt_t> ptt{RIG_PTT_OFF};

  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env);
};

// { snapshot(movane, fields?, needed?), readPtt(movane), queueLength(movane),
// snapshotNames(kind, value), capabilities(movane), redirectChanges(movane,
// listener), releaseTransmitter(movane) }, kept off the class so that Movane
// keeps exactly its own methods.
Napi::Object RadioInternals(Napi::Env env);

#endif
