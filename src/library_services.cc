#include "library_services.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "rig_connection.h"

namespace {

struct RigTypeName {
  int maskedType;
  const char* name;
};

const RigTypeName kRigTypes[] = {
    {RIG_TYPE_OTHER, "Other"},
    {RIG_TYPE_RECEIVER, "Receiver"},
    {RIG_TYPE_TRANSCEIVER, "Transceiver"},
    {RIG_TYPE_SCANNER, "Scanner"},
    {RIG_TYPE_MOBILE, "Mobile"},
    {RIG_TYPE_HANDHELD, "Handheld"},
    {RIG_TYPE_PCRECEIVER, "PC Receiver"},
    {RIG_TYPE_COMPUTER, "Computer"},
    {RIG_TYPE_TRUNKSCANNER, "Trunk Scanner"},
};

const char* RigTypeText(int rigType) {
  for (const RigTypeName& entry : kRigTypes) {
    if ((rigType & RIG_TYPE_MASK) == entry.maskedType) return entry.name;
  }
  return "Unknown";
}

struct CatalogueWalk {
  Napi::Env env;
  std::vector<Napi::Object> entries;
};

}  // namespace

namespace {
std::atomic<bool> debugLogReplaced{false};
std::mutex debugPrintLock;
}  // namespace

// Hamlib 4.5 keeps a log of its recent debug lines, for rigerror, in global
// buffers that every Hamlib call appends to from whatever thread it runs on,
// without a lock: two radios working at once overflow it and abort the
// process. The module never reads that log (its error texts come from
// rigerror2), so it defines the two entry points itself; the dynamic linker
// binds Hamlib's own calls to these, which print what the debug level asks
// for and keep no log.
extern "C" __attribute__((visibility("default"))) void add2debugmsgsave(const char*) {
  debugLogReplaced.store(true, std::memory_order_relaxed);
}

extern "C" __attribute__((visibility("default"))) void rig_debug(enum rig_debug_level_e level, const char* format,
                                                                  ...) {
  debugLogReplaced.store(true, std::memory_order_relaxed);
  if (!rig_need_debug(level)) return;
  va_list args;
  va_start(args, format);
  {
    std::lock_guard<std::mutex> lock(debugPrintLock);
    vfprintf(stderr, format, args);
  }
  va_end(args);
}

bool HamlibDebugLogReplaced() {
  return debugLogReplaced.load(std::memory_order_relaxed);
}

void SetHamlibDebug(enum rig_debug_level_e level) {
  std::lock_guard<std::mutex> lock(HamlibGlobalLock());
  rig_set_debug(level);
}

int NodeMovane::rig_list_callback(const struct rig_caps* caps, rig_ptr_t data) {
  CatalogueWalk* walk = static_cast<CatalogueWalk*>(data);
  Napi::Object entry = Napi::Object::New(walk->env);
  entry.Set("rigModel", static_cast<double>(caps->rig_model));
  entry.Set("modelName", caps->model_name ? caps->model_name : "");
  entry.Set("mfgName", caps->mfg_name ? caps->mfg_name : "");
  entry.Set("version", caps->version ? caps->version : "");
  entry.Set("status", rig_strstatus(caps->status));
  entry.Set("rigType", RigTypeText(caps->rig_type));
  walk->entries.push_back(entry);
  return 1;
}

Napi::Value NodeMovane::GetSupportedRigs(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  CatalogueWalk walk{env, {}};
  int status;
  {
    std::lock_guard<std::mutex> lock(HamlibGlobalLock());
    rig_load_all_backends();
    status = rig_list_foreach(rig_list_callback, &walk);
  }
  if (status != 0) {
    ThrowAs<Napi::Error>(env, "Failed to retrieve supported rig list");
    return env.Undefined();
  }
  Napi::Array rigs = Napi::Array::New(env, walk.entries.size());
  for (size_t i = 0; i < walk.entries.size(); i++) rigs.Set(static_cast<uint32_t>(i), walk.entries[i]);
  return rigs;
}

Napi::Value NodeMovane::GetHamlibVersion(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), hamlib_version2);
}

Napi::Value NodeMovane::SetDebugLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() == 0 || !info[0].IsNumber()) {
    ThrowAs<Napi::TypeError>(env, "Debug level (number) required");
    return env.Undefined();
  }
  int32_t level = info[0].As<Napi::Number>().Int32Value();
  if (static_cast<uint32_t>(level) > RIG_DEBUG_TRACE) {
    ThrowAs<Napi::RangeError>(env, "Debug level must be between 0 (NONE) and 5 (TRACE)");
    return env.Undefined();
  }
  SetHamlibDebug(static_cast<enum rig_debug_level_e>(level));
  return env.Undefined();
}

Napi::Value NodeMovane::GetDebugLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  ThrowAs<Napi::Error>(env,
                       "Getting debug level is not supported by Hamlib API. Please track the debug level you "
                       "set using setDebugLevel().");
  return env.Undefined();
}
