/*
 * Turns level names from JavaScript into Hamlib level bits and starts the workers that read or
 * write them. One table gives each name its bit and says whether it can be set; a shorter list
 * holds the names that can be read, and a compile-time check ties it to the table. The set and get
 * calls check the open state, then the argument types, then the name, so a bad call fails before a
 * worker starts. Listing the supported levels starts no worker: it compares the table with the
 * capability masks.
 */
#include "levels.h"

#include <string>

#include "name_table.h"
#include "vfo_mode_args.h"

namespace {

// What a level name stands for.
struct Level {
  // One bit of Hamlib's level mask. It is not 0, which leaves 0 free to mean "no such level" in
  // the lookups below.
  setting_t bit;
  bool settable;  // the meters are read only
};

// Listing order; setLevel compares its names in this order too.
constexpr Named<Level> kLevels[] = {
    {"AF", {RIG_LEVEL_AF, true}},
    {"RF", {RIG_LEVEL_RF, true}},
    {"SQL", {RIG_LEVEL_SQL, true}},
    {"RFPOWER", {RIG_LEVEL_RFPOWER, true}},
    {"MICGAIN", {RIG_LEVEL_MICGAIN, true}},
    {"IF", {RIG_LEVEL_IF, true}},
    {"APF", {RIG_LEVEL_APF, true}},
    {"NR", {RIG_LEVEL_NR, true}},
    {"PBT_IN", {RIG_LEVEL_PBT_IN, true}},
    {"PBT_OUT", {RIG_LEVEL_PBT_OUT, true}},
    {"CWPITCH", {RIG_LEVEL_CWPITCH, true}},
    {"KEYSPD", {RIG_LEVEL_KEYSPD, true}},
    {"NOTCHF", {RIG_LEVEL_NOTCHF, true}},
    {"COMP", {RIG_LEVEL_COMP, true}},
    {"AGC", {RIG_LEVEL_AGC, true}},
    {"BKINDL", {RIG_LEVEL_BKINDL, true}},
    {"BALANCE", {RIG_LEVEL_BALANCE, true}},
    {"VOXGAIN", {RIG_LEVEL_VOXGAIN, true}},
    {"VOXDELAY", {RIG_LEVEL_VOXDELAY, true}},
    {"ANTIVOX", {RIG_LEVEL_ANTIVOX, true}},
    {"STRENGTH", {RIG_LEVEL_STRENGTH, false}},
    {"RAWSTR", {RIG_LEVEL_RAWSTR, false}},
    {"SWR", {RIG_LEVEL_SWR, false}},
    {"ALC", {RIG_LEVEL_ALC, false}},
    {"RFPOWER_METER", {RIG_LEVEL_RFPOWER_METER, false}},
    {"COMP_METER", {RIG_LEVEL_COMP_METER, false}},
    {"VD_METER", {RIG_LEVEL_VD_METER, false}},
    {"ID_METER", {RIG_LEVEL_ID_METER, false}},
    {"TEMP_METER", {RIG_LEVEL_TEMP_METER, false}},
};

// The levels getLevel reads, in its order of comparison.
constexpr const char* kReadable[] = {
    "AF", "RF", "SQL", "RFPOWER", "MICGAIN", "SWR", "ALC",
    "STRENGTH", "RAWSTR", "RFPOWER_METER", "COMP_METER", "VD_METER", "ID_METER", "TEMP_METER",
};

// A string comparison the compiler can run for the static_assert. The loop stops at the first
// difference or at the end of a, so the last test is true only when both strings end together:
// "AF" against "AFX" compares '\0' with 'X' and fails.
constexpr bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    a++;
    b++;
  }
  return *a == *b;
}

constexpr bool ReadableAreLevels() {
  for (const char* name : kReadable) {
    bool found = false;
    for (const Named<Level>& row : kLevels) found = found || SameName(row.name, name);
    if (!found) return false;
  }
  return true;
}
static_assert(ReadableAreLevels(), "every level getLevel reads is a row of kLevels");

// The level of a settable name, or 0.
setting_t SettableLevel(const std::string& name) {
  // A meter gives 0 just like an unknown name, so setting "SWR" is refused with "Invalid level
  // type".
  const Named<Level>* row = FindName(kLevels, name);
  return row && row->value.settable ? row->value.bit : 0;
}

// The level of a readable name, or 0.
setting_t ReadableLevel(const std::string& name) {
  for (const char* readable : kReadable) {
    // The lookup result is used without a null check; the static_assert above guarantees the row.
    // A name outside kReadable, such as "IF", falls through to 0 although it has a row.
    if (name == readable) return FindName(kLevels, name)->value.bit;
  }
  return 0;
}

}  // namespace

Napi::Value NodeMovane::SetLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 2 || !info[0].IsString() || !info[1].IsNumber()) {
    return ThrowTypeError(env, "Expected (levelType: string, value: number)");
  }
  setting_t level = SettableLevel(info[0].As<Napi::String>().Utf8Value());
  if (level == 0) return ThrowTypeError(env, "Invalid level type");
  // The level, not the number, picks the member: 20.7 for KEYSPD is stored as the integer 20,
  // while 0.5 for AF stays a float.
  value_t value = ValueArgument(RIG_LEVEL_IS_FLOAT(level), info[1].As<Napi::Number>());
  return StartWorker<SetLevelAsyncWorker>(this, env, [&](auto& w) {
    w.level = level;
    w.value = value;
  });
}

Napi::Value NodeMovane::GetLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected (levelType: string)");
  setting_t level = ReadableLevel(info[0].As<Napi::String>().Utf8Value());
  if (level == 0) return ThrowTypeError(env, "Invalid level type");
  return StartWorker<GetLevelAsyncWorker>(this, env, [&](auto& w) {
    w.level = level;
  });
}

Napi::Value NodeMovane::GetStrength(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartVfoWorker<GetStrengthAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::GetSupportedLevels(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // No handle after destroy: no levels.
  setting_t mask = WithHandle([](RIG* rig) {
    // The union of both masks, so a listed name may work in one direction only.
    return rig ? (rig->caps->has_get_level | rig->caps->has_set_level) : setting_t{0};
  });
  return LevelNames(env, mask);
}

Napi::Array LevelNames(Napi::Env env, setting_t mask) {
  Napi::Array names = Napi::Array::New(env);
  uint32_t next = 0;
  for (const Named<Level>& row : kLevels) {
    // next moves on only for a match, which keeps the array free of holes; bits without a row are
    // left out.
    if (mask & row.value.bit) names.Set(next++, row.name);
  }
  return names;
}
