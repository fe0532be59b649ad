/*
 * Turns the JavaScript calls for on/off functions and radio parameters into workers for the
 * object's own thread. Arguments are checked and converted first, on the JavaScript thread, so a
 * bad name throws at once and no worker is started. Function names are looked up in the table
 * here, parameter names by Hamlib itself. Listing the supported functions starts no worker: it
 * reads the backend's capabilities directly and returns an array.
 */
#include "functions.h"

#include <string>

#include "name_table.h"
#include "vfo_mode_args.h"

namespace {

// Lookup and listing order (not bit order: TUNER and XIT come before RIT).
const Named<setting_t> kFunctions[] = {
    {"FAGC", RIG_FUNC_FAGC},       {"NB", RIG_FUNC_NB},           {"COMP", RIG_FUNC_COMP},
    {"VOX", RIG_FUNC_VOX},         {"TONE", RIG_FUNC_TONE},       {"TSQL", RIG_FUNC_TSQL},
    {"SBKIN", RIG_FUNC_SBKIN},     {"FBKIN", RIG_FUNC_FBKIN},     {"ANF", RIG_FUNC_ANF},
    {"NR", RIG_FUNC_NR},           {"AIP", RIG_FUNC_AIP},         {"APF", RIG_FUNC_APF},
    {"TUNER", RIG_FUNC_TUNER},     {"XIT", RIG_FUNC_XIT},         {"RIT", RIG_FUNC_RIT},
    {"LOCK", RIG_FUNC_LOCK},       {"MUTE", RIG_FUNC_MUTE},       {"VSC", RIG_FUNC_VSC},
    {"REV", RIG_FUNC_REV},         {"SQL", RIG_FUNC_SQL},         {"ABM", RIG_FUNC_ABM},
    {"BC", RIG_FUNC_BC},           {"MBC", RIG_FUNC_MBC},         {"AFC", RIG_FUNC_AFC},
    {"SATMODE", RIG_FUNC_SATMODE}, {"SCOPE", RIG_FUNC_SCOPE},     {"RESUME", RIG_FUNC_RESUME},
    {"TBURST", RIG_FUNC_TBURST},
};

// The function of a name, or 0.
setting_t FunctionOf(const std::string& name) {
  // Zero can stand for no match because each value in the table is a flag bit, never 0.
  const Named<setting_t>* row = FindName(kFunctions, name);
  return row ? row->value : 0;
}

// Hamlib's parameter for a name already checked to be a string; throws
// Error "Invalid parameter name: NAME" and returns 0 when it is none.
setting_t ParseParmArgument(Napi::Env env, Napi::Value value) {
  std::string name = value.As<Napi::String>().Utf8Value();
  setting_t parm = rig_parse_parm(name.c_str());
  if (parm == 0) ThrowError(env, ErrorCode::kInvalidArgument, "Invalid parameter name: " + name);
  return parm;
}

}  // namespace

Napi::Value NodeMovane::SetFunction(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // The open check comes before the argument checks, so a closed object reports not open even when
  // the arguments are wrong too.
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 2 || !info[0].IsString() || !info[1].IsBoolean()) {
    return ThrowTypeError(env, "Expected (functionType: string, enable: boolean)");
  }
  setting_t func = FunctionOf(info[0].As<Napi::String>().Utf8Value());
  if (func == 0) return ThrowTypeError(env, "Invalid function type");
  bool enable = info[1].As<Napi::Boolean>().Value();
  return StartWorker<SetFunctionAsyncWorker>(this, env, [&](auto& w) {
    w.func = func;
    w.enabled = enable ? 1 : 0;
  });
}

Napi::Value NodeMovane::GetFunction(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected (functionType: string)");
  setting_t func = FunctionOf(info[0].As<Napi::String>().Utf8Value());
  if (func == 0) return ThrowTypeError(env, "Invalid function type");
  return StartWorker<GetFunctionAsyncWorker>(this, env, [&](auto& w) { w.func = func; });
}

Napi::Value NodeMovane::GetSupportedFunctions(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // No handle after destroy: no functions.
  setting_t mask = WithHandle([](RIG* rig) {
    // A function counts when it can be read or set: with NB in the get mask and NB and VOX in the
    // set mask, both are listed, though VOX cannot be read. The masks are the backend's
    // capabilities, so the radio need not be open.
    return rig ? (rig->caps->has_get_func | rig->caps->has_set_func) : setting_t{0};
  });
  Napi::Array names = Napi::Array::New(env);
  uint32_t next = 0;
  for (const Named<setting_t>& row : kFunctions) {
    // The index advances only on a match, so the array has no gaps and keeps the table's order.
    if (mask & row.value) names.Set(next++, row.name);
  }
  return names;
}

Napi::Value NodeMovane::SetParm(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 2 || !info[0].IsString() || !info[1].IsNumber()) {
    return ThrowTypeError(env, "Expected parameter name as string and value as number");
  }
  setting_t parm = ParseParmArgument(env, info[0]);
  // The lookup has already thrown; the null is only a placeholder.
  if (parm == 0) return env.Null();
  // The parameter decides whether the number is stored as a float or an integer: value_t is a
  // union, and the backend reads the member that fits the parameter.
  value_t value = ValueArgument(RIG_PARM_IS_FLOAT(parm), info[1].As<Napi::Number>());
  return StartWorker<SetParmAsyncWorker>(this, env, [&](auto& w) {
    w.parm = parm;
    w.value = value;
  });
}

Napi::Value NodeMovane::GetParm(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected parameter name as string");
  setting_t parm = ParseParmArgument(env, info[0]);
  if (parm == 0) return env.Null();
  return StartWorker<GetParmAsyncWorker>(this, env, [&](auto& w) {
    w.parm = parm;
  });
}
