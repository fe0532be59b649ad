/*
 * Reads and changes the PTT and DCD line types, which are names in JavaScript and enum values in
 * the handle's port structures. The entry points check only that a setter's argument is a string;
 * the name is looked up later, in the worker's Call, so an unknown name fails there. None of them
 * asks for an open port.
 */
#include "line_types.h"

namespace {

// RIG_PTT_RIG_MICDATA has no name: it cannot be set and reads "Unknown".
const Named<int> kPttTypeRows[] = {
    {"RIG", RIG_PTT_RIG},         {"DTR", RIG_PTT_SERIAL_DTR}, {"RTS", RIG_PTT_SERIAL_RTS},
    {"PARALLEL", RIG_PTT_PARALLEL}, {"CM108", RIG_PTT_CM108},  {"GPIO", RIG_PTT_GPIO},
    {"GPION", RIG_PTT_GPION},     {"NONE", RIG_PTT_NONE},
};

// Kept apart from the PTT rows because equal names stand for values of different enums.
const Named<int> kDcdTypeRows[] = {
    {"RIG", RIG_DCD_RIG},           {"DSR", RIG_DCD_SERIAL_DSR}, {"CTS", RIG_DCD_SERIAL_CTS},
    {"CD", RIG_DCD_SERIAL_CAR},     {"PARALLEL", RIG_DCD_PARALLEL}, {"CM108", RIG_DCD_CM108},
    {"GPIO", RIG_DCD_GPIO},         {"GPION", RIG_DCD_GPION},    {"NONE", RIG_DCD_NONE},
};

// "Unknown" is for reading only: it is no row, so a setter refuses it.
const char* TypeName(const NameTable<int>& table, int value) {
  const char* name = NameOf(table, value);
  return name ? name : "Unknown";
}

}  // namespace

// The header's extern declaration gives these constants external linkage; without it, const would
// keep them private to this file.
const NameTable<int> kPttTypeTable = MakeTable(kPttTypeRows);
const NameTable<int> kDcdTypeTable = MakeTable(kDcdTypeRows);

// rig_open takes the PTT and DCD types from the deprecated mirrors whenever
// those are set, and refreshes the mirrors after each open; writing only the
// live field would let the next open bring back the old type.
int SetPttTypeAsyncWorker::Call(RIG* rig) {
  // The lookup comes before both writes, so a refused name leaves the old type in place.
  const Named<int>* row = FindName(kPttTypeTable, typeName);
  if (!row) return Refuse(ErrorCode::kInvalidArgument, "Invalid PTT type");
  PttPort(rig)->type.ptt = static_cast<ptt_type_t>(row->value);
  rig->state.pttport_deprecated.type.ptt = static_cast<ptt_type_t>(row->value);
  return RIG_OK;
}

int GetPttTypeAsyncWorker::Call(RIG* rig) {
  // Reads the live field, not the deprecated mirror.
  typeName = TypeName(kPttTypeTable, PttPort(rig)->type.ptt);
  return RIG_OK;
}

int SetDcdTypeAsyncWorker::Call(RIG* rig) {
  const Named<int>* row = FindName(kDcdTypeTable, typeName);
  if (!row) return Refuse(ErrorCode::kInvalidArgument, "Invalid DCD type");
  // The live field and its mirror change together, for the same reason as with PTT.
  DcdPort(rig)->type.dcd = static_cast<dcd_type_t>(row->value);
  rig->state.dcdport_deprecated.type.dcd = static_cast<dcd_type_t>(row->value);
  return RIG_OK;
}

int GetDcdTypeAsyncWorker::Call(RIG* rig) {
  typeName = TypeName(kDcdTypeTable, DcdPort(rig)->type.dcd);
  return RIG_OK;
}

Napi::Value NodeMovane::SetPttType(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected PTT type as string");
  // Copied out here because the worker may run on a thread where JavaScript values cannot be
  // touched.
  std::string name = info[0].As<Napi::String>().Utf8Value();
  return StartWorker<SetPttTypeAsyncWorker>(this, env, [&](auto& w) { w.typeName = std::move(name); });
}

Napi::Value NodeMovane::GetPttType(const Napi::CallbackInfo& info) {
  return StartWorker<GetPttTypeAsyncWorker>(this, info.Env());
}

Napi::Value NodeMovane::SetDcdType(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected DCD type as string");
  std::string name = info[0].As<Napi::String>().Utf8Value();
  return StartWorker<SetDcdTypeAsyncWorker>(this, env, [&](auto& w) { w.typeName = std::move(name); });
}

Napi::Value NodeMovane::GetDcdType(const Napi::CallbackInfo& info) {
  return StartWorker<GetDcdTypeAsyncWorker>(this, info.Env());
}
