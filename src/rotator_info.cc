/*
 * Answers what a rotator is and how it is set up, and lists the models Hamlib knows. The
 * capabilities and the catalogue are built directly in the call and share one routine for the
 * model fields, so both describe a model alike. The info text and the settings go through workers,
 * which make the Hamlib call and hand back its result. A setting is first resolved by name to
 * Hamlib's token, and a new value is checked against the setting's type, so a bad name or value
 * throws before a worker starts. Hamlib's process-wide data is reached under locks: one for the
 * model registry, one for the info text.
 */
#include "rotator_info.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "name_table.h"
#include "rotator_motion.h"

namespace {

const Named<int> kRotatorTypes[] = {
    {"Other", ROT_TYPE_OTHER},
    {"Azimuth", ROT_TYPE_AZIMUTH},
    {"Elevation", ROT_TYPE_ELEVATION},
    {"AzEl", ROT_TYPE_AZEL},
};

const char* RotatorTypeText(int rotType) {
  // The mask drops bits that are not part of the type before the exact match; a model with both
  // the azimuth and elevation bits matches AzEl, not either single entry.
  const char* name = NameOf(kRotatorTypes, rotType & ROT_TYPE_MASK);
  return name ? name : "Other";
}

// What the catalogue and the capabilities both say of a model.
void SetModelFields(Napi::Object target, const rot_caps& caps) {
  target.Set("rotModel", static_cast<double>(caps.rot_model));
  // Hamlib may leave these strings null; an empty string keeps the field a string for the program.
  target.Set("modelName", caps.model_name ? caps.model_name : "");
  target.Set("mfgName", caps.mfg_name ? caps.mfg_name : "");
  target.Set("version", caps.version ? caps.version : "");
  target.Set("status", rig_strstatus(caps.status));
  target.Set("rotType", RotatorTypeText(caps.rot_type));
}

// The port path is the constructor's: it decides how the rotator is reached.
const char kPathToken[] = "rot_pathname";

// The setting of that exact name (Hamlib's own lookup also takes a number
// for any setting's token), or null.
const confparams* FindSetting(NodeRotator* owner, const std::string& name) {
  return owner->WithHandle([&](ROT* rot) -> const confparams* {
    if (!rot) return nullptr;
    const confparams* setting = rot_confparam_lookup(rot, name.c_str());
    return setting && setting->name && name == setting->name ? setting : nullptr;
  });
}

// The whole text must be one finite number: "12abc" stops at the a, an empty text converts
// nothing, "1e999" sets ERANGE, and "inf" and "nan" parse but are not finite. errno is cleared
// first because strtod sets it only on failure.
bool IsNumber(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(start, &end);
  return end != start && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// The message for a value the setting cannot take, or empty. Hamlib reads
// numbers with atof and sscanf, which take any text.
std::string ValueFault(const confparams& setting, const std::string& value) {
  std::string what = std::string("Invalid value for ") + setting.name + ": ";
  switch (setting.type) {
    case RIG_CONF_NUMERIC:
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
    case RIG_CONF_INT:
#endif
      return IsNumber(value) ? "" : what + "expected a number";
    case RIG_CONF_CHECKBUTTON:
      return value == "0" || value == "1" ? "" : what + "expected 0 or 1";
    case RIG_CONF_COMBO: {
      std::string choices;
      // The choices fill a fixed array that a null entry ends early. The match is exact, case
      // included; for choices A and B, a value of C gives "expected one of A, B".
      for (const char* choice : setting.u.c.combostr) {
        if (!choice) break;
        if (value == choice) return "";
        choices += std::string(choices.empty() ? "" : ", ") + choice;
      }
      return what + "expected one of " + choices;
    }
    default:
      return "";
  }
}

// FindSetting returns null both for a destroyed handle and for an unknown name, so callers ask
// this first; otherwise a destroyed rotator would be reported as having no such parameter.
bool Destroyed(NodeRotator* owner) {
  return owner->WithHandle([](ROT* rot) { return rot == nullptr; });
}

// The setting a name argument (a string) names; null, with the error
// thrown, when the rotator has none of that name.
const confparams* SettingArgument(NodeRotator* owner, Napi::Value nameArgument) {
  // Callers must have checked that the argument is a string.
  std::string name = nameArgument.As<Napi::String>().Utf8Value();
  const confparams* setting = FindSetting(owner, name);
  if (!setting) ThrowError(nameArgument.Env(), ErrorCode::kInvalidArgument, "Unknown configuration parameter: " + name);
  return setting;
}

// Holds a pointer to the backend's caps, not a copy, so that the models can be sorted first and
// made into rows afterwards.
struct CatalogueEntry {
  rot_model_t model;
  const rot_caps* caps;
};

int CollectModel(const rot_caps* caps, rig_ptr_t data) {
  static_cast<std::vector<CatalogueEntry>*>(data)->push_back({caps->rot_model, caps});
  // Zero would end Hamlib's walk after this model; anything else continues it.
  return 1;
}

// netrotctl's answer is a static buffer of the backend's.
std::mutex& InfoLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// Runs off the JavaScript thread and leaves the answer in text for Result to turn into a string.
// The lock is shared by all rotators and held until the return, so the static buffer is copied
// before another worker's call can overwrite it.
int RotatorGetInfoWorker::Call(ROT* rot) {
  if (!rot->caps->get_info) return -RIG_ENAVAIL;
  std::lock_guard<std::mutex> lock(InfoLock());
  const char* answer = rot_get_info(rot);
  // The backend gives no text when the rotator did not answer.
  if (!answer) return -RIG_EIO;
  text = answer;
  // The network model keeps the daemon's line ending.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return RIG_OK;
}

Napi::Value NodeRotator::GetInfo(const Napi::CallbackInfo& info) {
  if (!RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<RotatorGetInfoWorker>(this, info.Env());
}

Napi::Value NodeRotator::GetCapabilities(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // Needs a handle but not an open one, since nothing here talks to the rotator.
  return WithHandle([&](ROT* rot) -> Napi::Value {
    if (!rot) return ThrowError(env, ErrorCode::kDestroyed, kDestroyedMessage);
    const rot_caps& caps = *rot->caps;
    const rot_state& state = *RotState(rot);
    Napi::Object result = Napi::Object::New(env);
    SetModelFields(result, caps);
    // The limits come from the handle's state, not the model's caps, so they follow settings made
    // on this handle.
    result.Set("minAzimuth", static_cast<double>(state.min_az));
    result.Set("maxAzimuth", static_cast<double>(state.max_az));
    result.Set("minElevation", static_cast<double>(state.min_el));
    result.Set("maxElevation", static_cast<double>(state.max_el));
    result.Set("southZero", state.south_zero != 0);
    // A backend leaves the pointer null for an operation it does not implement.
    result.Set("canSetPosition", caps.set_position != nullptr);
    result.Set("canGetPosition", caps.get_position != nullptr);
    result.Set("canStop", caps.stop != nullptr);
    result.Set("canPark", caps.park != nullptr);
    result.Set("canReset", caps.reset != nullptr);
    result.Set("canMove", caps.move != nullptr);
    result.Set("canGetInfo", caps.get_info != nullptr);
    result.Set("canGetStatus", caps.get_status != nullptr);
    result.Set("statusFlags", StatusNames(env, state.has_status));
    return result;
  });
}

Napi::Value NodeRotator::SetConfig(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 2 || !info[0].IsString() || !(info[1].IsString() || info[1].IsNumber())) {
    return ThrowTypeError(env, "Expected parameter name as string and value as string or number");
  }
  // After destroy the call rejects as every other does.
  if (Destroyed(this)) return StartWorker<RotatorSetConfigWorker>(this, env);
  const confparams* setting = SettingArgument(this, info[0]);
  if (!setting) return env.Null();
  if (std::strcmp(setting->name, kPathToken) == 0) {
    return ThrowError(env, ErrorCode::kInvalidArgument,
                      "The port is given when the Rotator is made: rot_pathname cannot be set");
  }
  // A number becomes its JavaScript text, so 1 passes as "1" for a check button while 1.5 is
  // refused.
  std::string value = info[1].ToString().Utf8Value();
  std::string fault = ValueFault(*setting, value);
  if (!fault.empty()) return ThrowError(env, ErrorCode::kInvalidArgument, fault);
  token_t token = setting->token;
  // The lambda captures locals by reference, so it must have run by the time StartWorker returns;
  // the worker keeps its own token and text.
  return StartWorker<RotatorSetConfigWorker>(this, env, [&](auto& w) {
    w.token = token;
    w.value = std::move(value);
  });
}

Napi::Value NodeRotator::GetConfig(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected parameter name as string");
  // Tested before the name is looked up, as in SetConfig, so that a destroyed rotator is not
  // mistaken for an unknown name.
  if (Destroyed(this)) return StartWorker<RotatorGetConfigWorker>(this, env);
  const confparams* setting = SettingArgument(this, info[0]);
  if (!setting) return env.Null();
  token_t token = setting->token;
  return StartWorker<RotatorGetConfigWorker>(this, env, [&](auto& w) { w.token = token; });
}

Napi::Value NodeRotator::GetSupportedRotators(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::vector<CatalogueEntry> models;
  {
    std::lock_guard<std::mutex> lock(HamlibGlobalLock());
    // The walk visits registered models only, so every backend is loaded first, under the same
    // lock.
    rot_load_all_backends();
    rot_list_foreach(CollectModel, &models);
  }
  // Hamlib keeps them in a hash table.
  std::sort(models.begin(), models.end(),
            [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.model < b.model; });
  Napi::Array list = Napi::Array::New(env, models.size());
  uint32_t next = 0;
  for (const CatalogueEntry& entry : models) {
    Napi::Object row = Napi::Object::New(env);
    SetModelFields(row, *entry.caps);
    list.Set(next++, row);
  }
  return list;
}
