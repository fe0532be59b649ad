// Scanning, VFO operations, antennas, power state and reset.
#ifndef MOVANE_SCAN_OPS_H
#define MOVANE_SCAN_OPS_H

#include "rig_connection.h"

// Scans on the current VFO; StartScan fills both fields before the job runs.
struct StartScanAsyncWorker : RigWorker<StartScanAsyncWorker> {
  using RigWorker::RigWorker;
  scan_t scan = RIG_SCAN_NONE;
  // Stays 0 when the caller names no channel.
  int channelNumber = 0;
  int Call(RIG* rig) { return rig_scan(rig, RIG_VFO_CURR, scan, channelNumber); }
};

// Hamlib has no separate stop call: a scan ends through rig_scan with the stop type, so there is
// nothing to fill in.
struct StopScanAsyncWorker : RigWorker<StopScanAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG* rig) { return rig_scan(rig, RIG_VFO_CURR, RIG_SCAN_STOP, 0); }
};

struct VfoOperationAsyncWorker : RigWorker<VfoOperationAsyncWorker> {
  using RigWorker::RigWorker;
  // Replaced by VfoOperation with a constant from its table, so NONE is only a starting value.
  vfo_op_t op = RIG_OP_NONE;
  int Call(RIG* rig) { return rig_vfo_op(rig, RIG_VFO_CURR, op); }
};

struct SetAntennaAsyncWorker : RigWorker<SetAntennaAsyncWorker> {
  using RigWorker::RigWorker;
  ant_t antenna = 0;
  vfo_t vfo = RIG_VFO_CURR;
  // SetAntenna does not fill this, so the zeroed option is what Hamlib receives.
  value_t option{};
  int Call(RIG* rig) { return rig_set_ant(rig, vfo, antenna, option); }
};

struct GetAntennaAsyncWorker : RigWorker<GetAntennaAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  // Asks about the antenna in use; GetAntenna leaves it so.
  ant_t antenna = RIG_ANT_CURR;
  // From here to the option, rig_get_ant writes the fields and Result reads them once the call is
  // done.
  ant_t currentAntenna = 0;
  ant_t txAntenna = 0;
  ant_t rxAntenna = 0;
  value_t option{};
  int Call(RIG* rig) { return rig_get_ant(rig, vfo, antenna, &option, &currentAntenna, &txAntenna, &rxAntenna); }
  Napi::Value Result(Napi::Env env);
};

struct SetPowerstatAsyncWorker : RigWorker<SetPowerstatAsyncWorker> {
  using RigWorker::RigWorker;
  powerstat_t powerState = RIG_POWER_ON;
  int Call(RIG* rig) { return rig_set_powerstat(rig, powerState); }
};

struct GetPowerstatAsyncWorker : RigWorker<GetPowerstatAsyncWorker> {
  using RigWorker::RigWorker;
  // Starts as unknown, so that no real power state is implied before Hamlib has written one.
  EnumOutput<powerstat_t> powerState{RIG_POWER_UNKNOWN};
  int Call(RIG* rig) { return rig_get_powerstat(rig, powerState.Out()); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, powerState.value); }
};

struct ResetAsyncWorker : RigWorker<ResetAsyncWorker> {
  using RigWorker::RigWorker;
  // The same default as in NodeMovane::Reset, which overwrites it in any case.
  reset_t resetType = RIG_RESET_SOFT;
  int Call(RIG* rig) { return rig_reset(rig, resetType); }
};

// The VFO operations the radio declares, as bits (an int: no one value of
// vfo_op_t holds several), and their names, in the table's order.
unsigned VfoOperationsOf(RIG* rig);
Napi::Array VfoOperationNames(Napi::Env env, unsigned operations);

#endif
