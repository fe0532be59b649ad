/*
 * Starts the jobs for scanning, VFO operations, antennas, power state and reset, and gives the
 * names of the VFO operations a radio supports. Names from JavaScript are looked up in the tables
 * below on the JavaScript thread, so an unknown one throws before a job is queued; the worker then
 * carries only Hamlib's constants. Scan, VFO and antenna methods require an open radio first,
 * while the power and reset methods make no such check here.
 */
#include "scan_ops.h"

#include <string>

#include "name_table.h"
#include "vfo_mode_args.h"

namespace {

// RIG_SCAN_STOP has no name here: stopping goes through StopScan.
const Named<scan_t> kScanTypes[] = {
    {"VFO", RIG_SCAN_VFO}, {"MEM", RIG_SCAN_MEM}, {"PROG", RIG_SCAN_PROG},
    {"DELTA", RIG_SCAN_DELTA}, {"PRIO", RIG_SCAN_PRIO},
};

// Serves both ways: VfoOperation finds the constant for a name, and VfoOperationNames lists names
// in this row order. Each constant is a single bit, which is what lets a set of them fit one
// integer.
const Named<vfo_op_t> kVfoOperations[] = {
    {"CPY", RIG_OP_CPY},         {"XCHG", RIG_OP_XCHG},       {"FROM_VFO", RIG_OP_FROM_VFO},
    {"TO_VFO", RIG_OP_TO_VFO},   {"MCL", RIG_OP_MCL},         {"UP", RIG_OP_UP},
    {"DOWN", RIG_OP_DOWN},       {"BAND_UP", RIG_OP_BAND_UP}, {"BAND_DOWN", RIG_OP_BAND_DOWN},
    {"LEFT", RIG_OP_LEFT},       {"RIGHT", RIG_OP_RIGHT},     {"TUNE", RIG_OP_TUNE},
    {"TOGGLE", RIG_OP_TOGGLE},
};

// In the order the error message lists them.
const Named<reset_t> kResetTypes[] = {
    {"NONE", RIG_RESET_NONE}, {"SOFT", RIG_RESET_SOFT}, {"VFO", RIG_RESET_VFO},
    {"MCALL", RIG_RESET_MCALL}, {"MASTER", RIG_RESET_MASTER},
};

// The power states a radio can be put in. Backends read any other value as
// one of these (a Kenwood powers off for anything but on), so nothing else
// reaches them; unknown (8) is a reading, never a state to set.
const Named<powerstat_t> kPowerStates[] = {
    {"OFF", RIG_POWER_OFF}, {"ON", RIG_POWER_ON}, {"STANDBY", RIG_POWER_STANDBY}, {"OPERATE", RIG_POWER_OPERATE},
};

}  // namespace

// The antennas are 32-bit masks, which a double holds exactly. The option is a union, and its
// float member is the one reported.
Napi::Value GetAntennaAsyncWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  result.Set("currentAntenna", static_cast<double>(currentAntenna));
  result.Set("txAntenna", static_cast<double>(txAntenna));
  result.Set("rxAntenna", static_cast<double>(rxAntenna));
  result.Set("option", static_cast<double>(option.f));
  return result;
}

Napi::Value NodeMovane::StartScan(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected scan type (VFO, MEM, PROG, etc.)");
  const Named<scan_t>* row = FindName(kScanTypes, info[0].As<Napi::String>().Utf8Value());
  if (!row) return ThrowTypeError(env, "Invalid scan type");
  // A missing channel, or one that is not a number, becomes 0 and is not refused.
  int channel = info.Length() >= 2 && info[1].IsNumber() ? info[1].As<Napi::Number>().Int32Value() : 0;
  return StartWorker<StartScanAsyncWorker>(this, env, [&](auto& w) {
    w.scan = row->value;
    w.channelNumber = channel;
  });
}

Napi::Value NodeMovane::StopScan(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartWorker<StopScanAsyncWorker>(this, env);
}

Napi::Value NodeMovane::VfoOperation(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected VFO operation string");
  const Named<vfo_op_t>* row = FindName(kVfoOperations, info[0].As<Napi::String>().Utf8Value());
  if (!row) return ThrowTypeError(env, "Invalid VFO operation");
  return StartWorker<VfoOperationAsyncWorker>(this, env, [&](auto& w) { w.op = row->value; });
}

Napi::Value NodeMovane::SetAntenna(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected antenna number");
  // Passed on unchanged as Hamlib's antenna mask, one bit for each antenna: the third antenna is
  // 4, not 3.
  ant_t antenna = info[0].As<Napi::Number>().Uint32Value();
  // Read here and not in the worker, because JavaScript values may only be touched on this thread.
  // Without the argument the current VFO is meant.
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SetAntennaAsyncWorker>(this, env, [&](auto& w) {
    w.antenna = antenna;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::GetAntenna(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  // The VFO is the first argument; the antenna asked about stays at the worker's default, the
  // current one.
  return StartVfoWorker<GetAntennaAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SetPowerstat(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected power status as number");
  // Compared as the double it is: NaN, the infinities, fractions and values
  // past 32 bits name no state (Node-API's conversion would make them 0, off).
  double number = info[0].As<Napi::Number>().DoubleValue();
  const Named<powerstat_t>* row = nullptr;
  // An exact match is needed: 2 finds STANDBY, while 1.5 and 3 find nothing and leave the row
  // null.
  for (const Named<powerstat_t>& r : kPowerStates) {
    if (number == static_cast<double>(r.value)) row = &r;
  }
  if (!row) {
    // Each entry gives number and name, such as "0 OFF", since the caller must pass the number.
    std::string valid =
        NameList(kPowerStates, [](const Named<powerstat_t>& r) { return std::to_string(r.value) + " " + r.name; });
    // JavaScript's own text for the value, so NaN or 1.5 shows as the program passed it.
    return ThrowTypeError(env, "Invalid power status: " + info[0].ToString().Utf8Value() + " (valid: " + valid + ")");
  }
  return StartWorker<SetPowerstatAsyncWorker>(this, env, [&](auto& w) { w.powerState = row->value; });
}

Napi::Value NodeMovane::GetPowerstat(const Napi::CallbackInfo& info) {
  return StartWorker<GetPowerstatAsyncWorker>(this, info.Env());
}

// Only a string selects a type; with no argument, or one of another type, the reset is SOFT. A
// string that is not in the table is refused with the list of valid names.
Napi::Value NodeMovane::Reset(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  reset_t resetType = RIG_RESET_SOFT;
  if (info.Length() >= 1 && info[0].IsString()) {
    std::string name = info[0].As<Napi::String>().Utf8Value();
    const Named<reset_t>* row = FindName(kResetTypes, name);
    if (!row) {
      return ThrowError(env, ErrorCode::kInvalidArgument,
                        "Invalid reset type: " + name + " (valid: " + NameList(kResetTypes) + ")");
    }
    resetType = row->value;
  }
  return StartWorker<ResetAsyncWorker>(this, env, [&](auto& w) { w.resetType = resetType; });
}

// A backend without a vfo_op function can carry out none, whatever its capabilities list, so the
// answer is 0. Otherwise the supported bits are joined: CPY (1) and XCHG (2) give 3.
unsigned VfoOperationsOf(RIG* rig) {
  unsigned operations = 0;
  if (!rig->caps->vfo_op) return operations;
  for (const Named<vfo_op_t>& row : kVfoOperations) {
    if (rig_has_vfo_op(rig, row.value)) operations |= row.value;
  }
  return operations;
}

// The reverse of VfoOperationsOf: 3 gives CPY and XCHG, 0 gives an empty array.
Napi::Array VfoOperationNames(Napi::Env env, unsigned operations) {
  Napi::Array names = Napi::Array::New(env);
  uint32_t next = 0;
  for (const Named<vfo_op_t>& row : kVfoOperations) {
    if (operations & row.value) names.Set(next++, row.name);
  }
  return names;
}
