/*
 * Answers the calls that need no radio object: model catalogue, library version and debug level.
 * For the catalogue, Hamlib calls back once per model and each call appends one JSON object to a
 * shared string. The finished text is compared with that of the previous call and parsed only when
 * it differs. Either way the script gets a copy and never the cached objects. Hamlib's global lock
 * covers the walk and is released before JavaScript objects are built.
 */
#include "library_services.h"

#include <string>

#include "environment.h"
#include "name_table.h"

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

// Bits outside the type mask are dropped before the lookup; a masked value without a row reads
// "Unknown".
const char* RigTypeText(int rigType) {
  const char* name = NameOf(kRigTypes, rigType & RIG_TYPE_MASK);
  return name ? name : "Unknown";
}

// Appends text as a quoted JSON string; a null pointer becomes "". The bytes are read as unsigned
// because a signed char of 0x80 or above would be negative, pass the test for control characters
// and be escaped. As it is, UTF-8 sequences go through unchanged.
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

// What the list callback carries from model to model. The text starts with the opening bracket;
// GetSupportedRigs adds the closing one after the walk has succeeded.
struct CatalogueWalk {
  std::string json = "[";
  bool first = true;
};

// The last catalogue handed out, kept per environment.
struct CatalogueCache {
  // The text that rigs was parsed from; the two are replaced together.
  std::string json;
  Napi::ObjectReference rigs;
  Napi::FunctionReference copy;
};

// Copies field by field, so a key added in rig_list_callback must be added here too or scripts
// will not see it.
const char kCopyCatalogue[] =
    "(rigs) => rigs.map((r) => ({ rigModel: r.rigModel, modelName: r.modelName, mfgName: r.mfgName, "
    "version: r.version, status: r.status, rigType: r.rigType }))";

// A fresh array of fresh entries for the walk's JSON text. Building a few
// hundred objects through Node-API, or parsing them, costs several times the
// walk itself, so each environment keeps the last parsed catalogue and, while
// the walk gives the same text, hands out copies made by a small JavaScript
// function.
Napi::Value CatalogueFromJson(Napi::Env env, std::string&& json) {
  CatalogueCache* cache = &ModuleEnvironment::Of(env).Data<CatalogueCache>();
  // The script's value is the arrow function itself, so it is evaluated once and then called for
  // each catalogue.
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
    // Moved only after the parse has read it and succeeded; a failed parse leaves the previous
    // text and array as a matching pair.
    cache->json = std::move(json);
  }
  return cache->copy.Call({cache->rigs.Value()});
}

}  // namespace

// Runs under HamlibGlobalLock, held by GetSupportedRigs, so it must not take that lock again.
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
  // Any value but 0 lets Hamlib go on to the next model.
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
  if (status != 0) return ThrowHamlibStatus(env, status, "Failed to retrieve supported rig list");
  walk.json += ']';
  return CatalogueFromJson(env, std::move(walk.json));
}

Napi::Value NodeMovane::GetHamlibVersion(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), hamlib_version2);
}

Napi::Value NodeMovane::SetDebugLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() == 0 || !info[0].IsNumber()) return ThrowTypeError(env, "Debug level (number) required");
  int32_t level = info[0].As<Napi::Number>().Int32Value();
  // The cast folds both limits into one test: -1 becomes 4294967295 and is refused like 6.
  if (static_cast<uint32_t>(level) > RIG_DEBUG_TRACE) {
    return ThrowRangeError(env, "Debug level must be between 0 (NONE) and 5 (TRACE)");
  }
  SetHamlibDebug(static_cast<enum rig_debug_level_e>(level));
  return env.Undefined();
}

Napi::Value NodeMovane::GetDebugLevel(const Napi::CallbackInfo& info) {
  return ThrowError(info.Env(), ErrorCode::kNotSupported,
                    "Getting debug level is not supported by Hamlib API. Please track the debug level you "
                    "set using setDebugLevel().");
}
