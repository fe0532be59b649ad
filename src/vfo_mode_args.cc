/*
 * Converts VFO names, mode names and frequencies between JavaScript and Hamlib, and lists the
 * modes a radio supports. The parsers differ in how they fail: an unknown VFO name yields the
 * caller's default, while a bad mode or frequency throws and returns false, after which the caller
 * must return at once.
 */
#include "vfo_mode_args.h"

#include <string>

vfo_t parseVfoParameter(const Napi::CallbackInfo& info, int position, vfo_t defaultVfo) {
  if (position < 0 || static_cast<size_t>(position) >= info.Length() || !info[position].IsString()) {
    return defaultVfo;
  }
  std::string name = info[position].As<Napi::String>().Utf8Value();
  if (name == "VFO-A") return RIG_VFO_A;
  if (name == "VFO-B") return RIG_VFO_B;
  return defaultVfo;
}

// The names do not all survive a round trip: "VFO-MEM" and "VFO-CURR" given to parseVfoParameter
// yield its default.
const char* VfoText(vfo_t vfo) {
  switch (vfo) {
    case RIG_VFO_A:
      return "VFO-A";
    case RIG_VFO_B:
      return "VFO-B";
    case RIG_VFO_MEM:
      return "VFO-MEM";
    default:
      return "VFO-CURR";
  }
}

const char* SplitTxVfoText(vfo_t vfo) { return vfo == RIG_VFO_A ? "VFO-A" : "VFO-B"; }

// The value must already be known to be a string. On failure *mode holds RIG_MODE_NONE.
bool ParseModeArgument(Napi::Env env, Napi::Value name, rmode_t* mode) {
  std::string text = name.As<Napi::String>().Utf8Value();
  *mode = rig_parse_mode(text.c_str());
  if (*mode != RIG_MODE_NONE) return true;
  ThrowError(env, ErrorCode::kInvalidArgument, "Invalid mode: " + text);
  return false;
}

Napi::String ModeText(Napi::Env env, rmode_t mode) {
  const char* text = rig_strrmode(mode);
  return Napi::String::New(env, text ? text : "");
}

bool CheckFrequencyRange(Napi::Env env, double frequency) {
  // Both limits are themselves accepted: 1000 passes and 999 does not.
  if (frequency < 1000 || frequency > 10000000000.0) {
    ThrowError(env, ErrorCode::kOutOfRange, "Frequency out of range (1 kHz - 10 GHz)");
    return false;
  }
  return true;
}

Napi::Value NodeMovane::GetSupportedModes(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // No handle after destroy: no modes.
  rmode_t modes = WithHandle([](RIG* rig) { return rig ? rig->state.mode_list : rmode_t{0}; });
  Napi::Array names = Napi::Array::New(env);
  uint32_t next = 0;
  // Each mode is one bit of the mask, so the names come out from the lowest bit up.
  for (int bit = 0; bit <= 62; bit++) {
    rmode_t mode = rmode_t{1} << bit;
    if (!(modes & mode)) continue;
    const char* text = rig_strrmode(mode);
    // The index advances only when a name is stored, so a bit without a name leaves no hole in the
    // array.
    if (text && *text) names.Set(next++, text);
  }
  return names;
}
