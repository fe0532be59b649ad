#include "library_services.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "module.h"
#include "name_table.h"
#include "rig_connection.h"

namespace {

// By the type bits of the capabilities.
const Named<int> kRigTypes[] = {
    {"Other", RIG_TYPE_OTHER},
    {"Receiver", RIG_TYPE_RECEIVER},
    {"Transceiver", RIG_TYPE_TRANSCEIVER},
    {"Scanner", RIG_TYPE_SCANNER},
    {"Mobile", RIG_TYPE_MOBILE},
    {"Handheld", RIG_TYPE_HANDHELD},
    {"PC Receiver", RIG_TYPE_PCRECEIVER},
    {"Computer", RIG_TYPE_COMPUTER},
    {"Trunk Scanner", RIG_TYPE_TRUNKSCANNER},
};

const char* RigTypeText(int rigType) {
  const char* name = NameOf(kRigTypes, rigType & RIG_TYPE_MASK);
  return name ? name : "Unknown";
}

void AppendJsonString(std::string& out, const char* text) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; p++) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += static_cast<char>(*p);
    } else if (*p < 0x20) {
      out += "\\u00";
      out += hex[*p >> 4];
      out += hex[*p & 0xf];
    } else {
      out += static_cast<char>(*p);
    }
  }
  out += '"';
}

struct CatalogueWalk {
  std::string json = "[";
  bool first = true;
};

const char kCopyCatalogue[] =
    "(rigs) => rigs.map((r) => ({ rigModel: r.rigModel, modelName: r.modelName, mfgName: r.mfgName, "
    "version: r.version, status: r.status, rigType: r.rigType }))";

// A fresh array of fresh entries for the walk's JSON text. Building a few
// hundred objects through Node-API, or parsing them, costs several times the
// walk itself, so each environment keeps the last parsed catalogue and, while
// the walk gives the same text, hands out copies made by a small JavaScript
// function.
Napi::Value CatalogueFromJson(Napi::Env env, std::string&& json) {
  CatalogueCache* cache = &ModuleEnvironment::Of(env).catalogue;
  if (cache->copy.IsEmpty()) {
    napi_value script = Napi::String::New(env, kCopyCatalogue);
    napi_value fn;
    if (napi_run_script(env, script, &fn) != napi_ok) return env.Undefined();
    cache->copy = Napi::Persistent(Napi::Function(env, fn));
  }
  if (cache->rigs.IsEmpty() || cache->json != json) {
    Napi::Function parse = env.Global().Get("JSON").As<Napi::Object>().Get("parse").As<Napi::Function>();
    if (env.IsExceptionPending()) return env.Undefined();
    Napi::Value rigs = parse.Call({Napi::String::New(env, json)});
    if (env.IsExceptionPending() || !rigs.IsArray()) return env.Undefined();
    cache->rigs = Napi::Persistent(rigs.As<Napi::Object>());
    cache->json = std::move(json);
  }
  return cache->copy.Call({cache->rigs.Value()});
}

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

// Hamlib's rigerror and rigerror2 index their table with the magnitude of
// the code, which INT_MIN does not have; a daemon's "RPRT -2147483648"
// reaches them from inside the Hamlib calls that report their status. Codes
// outside the table get Hamlib's own text for them; the rest go to Hamlib.
namespace {
using ErrorTexts = const char* (*)(int);
const char* HamlibText(ErrorTexts hamlib, int errnum) {
  if (errnum <= -RIG_EEND || errnum >= RIG_EEND || !hamlib) return "ERR_OUT_OF_RANGE\n";
  return hamlib(errnum);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) const char* rigerror(int errnum) {
  static const ErrorTexts hamlib = reinterpret_cast<ErrorTexts>(dlsym(RTLD_NEXT, "rigerror"));
  return HamlibText(hamlib, errnum);
}

extern "C" __attribute__((visibility("default"))) const char* rigerror2(int errnum) {
  static const ErrorTexts hamlib = reinterpret_cast<ErrorTexts>(dlsym(RTLD_NEXT, "rigerror2"));
  return HamlibText(hamlib, errnum);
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
  std::string& out = walk->json;
  if (!walk->first) out += ',';
  walk->first = false;
  out += "{\"rigModel\":";
  out += std::to_string(caps->rig_model);
  out += ",\"modelName\":";
  AppendJsonString(out, caps->model_name);
  out += ",\"mfgName\":";
  AppendJsonString(out, caps->mfg_name);
  out += ",\"version\":";
  AppendJsonString(out, caps->version);
  out += ",\"status\":";
  AppendJsonString(out, rig_strstatus(caps->status));
  out += ",\"rigType\":";
  AppendJsonString(out, RigTypeText(caps->rig_type));
  out += '}';
  return 1;
}

Napi::Value NodeMovane::GetSupportedRigs(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  CatalogueWalk walk;
  int status;
  {
    std::lock_guard<std::mutex> lock(HamlibGlobalLock());
    rig_load_all_backends();
    status = rig_list_foreach(rig_list_callback, &walk);
  }
  if (status != 0) return ThrowError(env, "Failed to retrieve supported rig list");
  walk.json += ']';
  return CatalogueFromJson(env, std::move(walk.json));
}

#define MOVANE_TEXT(x) #x
#define MOVANE_EXPAND_TEXT(x) MOVANE_TEXT(x)

const char* HamlibHeadersVersion() {
  return MOVANE_EXPAND_TEXT(MOVANE_HAMLIB_HEADERS);
}

namespace {

// The first dotted number in the text, cut after `parts` numbers: 2 gives
// "4.6" of "Hamlib 4.6.2 from ...".
std::string DottedNumber(const char* text, int parts) {
  const char* p = text ? text : "";
  while (*p && (*p < '0' || *p > '9')) p++;
  const char* start = p;
  while ((*p >= '0' && *p <= '9') || (*p == '.' && --parts > 0 && p[1] >= '0' && p[1] <= '9')) p++;
  return std::string(start, p);
}

}  // namespace

bool HamlibMatchesHeaders(Napi::Env env) {
  std::string built = HamlibHeadersVersion();
  std::string loaded = DottedNumber(hamlib_version2, 3);
  if (DottedNumber(built.c_str(), 2) == DottedNumber(loaded.c_str(), 2)) return true;
  std::string message = "movane.node was built against Hamlib " + built + " but the loaded libhamlib.so.4 is Hamlib " +
                        loaded + "; rebuild it against the installed Hamlib: npm rebuild movane";
  ThrowAs<Napi::Error>(env, message.c_str());
  return false;
}

Napi::Value NodeMovane::GetHamlibVersion(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), hamlib_version2);
}

Napi::Value NodeMovane::SetDebugLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() == 0 || !info[0].IsNumber()) return ThrowTypeError(env, "Debug level (number) required");
  int32_t level = info[0].As<Napi::Number>().Int32Value();
  if (static_cast<uint32_t>(level) > RIG_DEBUG_TRACE) {
    return ThrowRangeError(env, "Debug level must be between 0 (NONE) and 5 (TRACE)");
  }
  SetHamlibDebug(static_cast<enum rig_debug_level_e>(level));
  return env.Undefined();
}

Napi::Value NodeMovane::GetDebugLevel(const Napi::CallbackInfo& info) {
  return ThrowError(info.Env(),
                    "Getting debug level is not supported by Hamlib API. Please track the debug level you "
                    "set using setDebugLevel().");
}
