/*
 * Puts rigctld's view of a radio within reach of JavaScript. The functions in the unnamed
 * namespace check a call's arguments and start a worker; the workers' Call methods put the request
 * to Hamlib, and their Result methods build the JavaScript value from the fields that Call filled.
 * Arguments are checked from left to right, the Movane first, and a failed check returns to
 * JavaScript before a worker is started. The description of a radio is built as plain text from
 * its state and caps records, and the order of that text is part of the protocol.
 */
#include "served.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "levels.h"
#include "vfo_mode_args.h"

// Hamlib's own printers of its lists of names: exported by libhamlib in every
// 4.x release, declared only in its sources.
extern "C" {
int rig_sprintf_mode(char* str, int len, rmode_t mode);
int rig_sprintf_vfo(char* str, int len, vfo_t vfo);
int rig_sprintf_func(char* str, int len, setting_t func);
int rig_sprintf_level(char* str, int len, setting_t level);
int rig_sprintf_parm(char* str, int len, setting_t parm);
// The operation and scan masks are enums in C holding any OR of bits: taken
// as the int they are.
int rig_sprintf_vfop(char* str, int len, int op);
int rig_sprintf_scan(char* str, int len, int rscan);
// Takes the rig before the buffer, so it does not fit Listed; Settings calls it with a buffer of
// its own.
int rig_sprintf_agc_levels(RIG* rig, char* str, int len);
int sprintf_freq(char* str, int len, freq_t freq);
}

namespace {

// An enum Hamlib fills with an OR of its bits, as the int it is (C++ may
// not read an enum outside its enumerators' range).
template <class Enum>
int EnumBits(const Enum& value) {
  // EnumBits copies the size of an int out of the enum: a smaller enum would be read past its end,
  // a larger one would lose bits.
  static_assert(sizeof(Enum) == sizeof(int), "Hamlib's enums are int-sized");
  int bits;
  // Copies the bytes without loading the value as an Enum, so a mask such as 1 | 4 arrives as 5
  // even where no enumerator has that value.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// printf onto the end of a string.
__attribute__((format(printf, 2, 3))) void Append(std::string& text, const char* format, ...) {
  // Large enough for the usual line, so most calls need no second pass; longer text is measured
  // here and printed again below.
  char buffer[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  // A negative length is a formatting error: the string stays as it was.
  if (length < 0) return;
  // vsnprintf returns the length the full text needs, without its closing NUL, even when it had to
  // cut it. So 511 characters fit this buffer, and 512 take the longer way.
  if (static_cast<size_t>(length) < sizeof(buffer)) {
    text.append(buffer, static_cast<size_t>(length));
    return;
  }
  // One byte more than the text, for the NUL that vsnprintf writes: 600 characters need 601 bytes,
  // and 600 are appended. The AGC line in Settings can come this way, as its own buffer is larger
  // than the one above.
  std::string longer(static_cast<size_t>(length) + 1, '\0');
  // The first vsnprintf used up the argument list, so it must be started afresh before it is read
  // again.
  va_start(args, format);
  std::vsnprintf(&longer[0], longer.size(), format, args);
  va_end(args);
  text.append(longer.c_str(), static_cast<size_t>(length));
}

// Runs one of Hamlib's list printers on a mask and returns its text. The buffer starts as an empty
// string, so a printer that writes nothing gives "" and not stray bytes.
template <class Print, class Value>
std::string Listed(Print print, Value value) {
  char buffer[4096];
  buffer[0] = '\0';
  print(buffer, sizeof(buffer), value);
  return buffer;
}

// Writes one line of seven fields for each range, up to Hamlib's end mark or the full size of the
// array. The index is tested before the entry, so a full array without an end mark is not read
// past its end.
void AppendRanges(std::string& text, const freq_range_t* ranges) {
  for (int i = 0; i < HAMLIB_FRQRANGESIZ && !RIG_IS_FRNG_END(ranges[i]); i++) {
    const freq_range_t& r = ranges[i];
    // The casts make each argument the exact type its format reads; modes is a 64-bit mask and
    // would not fit %x. %f gives six decimals: 7000000 Hz is written as 7000000.000000.
    Append(text, "%f %f 0x%llx %d %d 0x%x 0x%x\n", r.startf, r.endf, static_cast<unsigned long long>(r.modes),
           r.low_power, r.high_power, static_cast<unsigned>(r.vfo), static_cast<unsigned>(r.ant));
  }
  // Seven zeros, as many as a range has fields, close the list. They are written for an empty list
  // too, since the next list follows with no heading.
  text += "0 0 0 0 0 0 0\n";
}

// The part every client reads, in protocol version 1.
std::string DumpState(RIG* rig) {
  const rig_state& rs = rig->state;
  std::string text;
  // These lines carry no names: a reader knows a value only by its place, so nothing below may be
  // moved, added or left out when empty.
  Append(text, "1\n%d\n0\n", static_cast<int>(rig->caps->rig_model));
  AppendRanges(text, rs.rx_range_list);
  AppendRanges(text, rs.tx_range_list);
  // Tuning steps and then filters, each a mode mask and a number per line, and each list closed by
  // its own "0 0" line.
  for (int i = 0; i < HAMLIB_TSLSTSIZ && !RIG_IS_TS_END(rs.tuning_steps[i]); i++) {
    Append(text, "0x%llx %ld\n", static_cast<unsigned long long>(rs.tuning_steps[i].modes),
           static_cast<long>(rs.tuning_steps[i].ts));
  }
  text += "0 0\n";
  for (int i = 0; i < HAMLIB_FLTLSTSIZ && !RIG_IS_FLT_END(rs.filters[i]); i++) {
    Append(text, "0x%llx %ld\n", static_cast<unsigned long long>(rs.filters[i].modes),
           static_cast<long>(rs.filters[i].width));
  }
  text += "0 0\n";
  Append(text, "%ld\n%ld\n%ld\n%d\n", static_cast<long>(rs.max_rit), static_cast<long>(rs.max_xit),
         static_cast<long>(rs.max_ifshift), rs.announces);
  // The list ends at its first 0: {10, 20, 0} is written as "10 20 " with the space left at the
  // end. An empty list still gets its newline, so the lines after it keep their places.
  for (int i = 0; i < HAMLIB_MAXDBLSTSIZ && rs.preamp[i]; i++) Append(text, "%d ", rs.preamp[i]);
  text += "\n";
  for (int i = 0; i < HAMLIB_MAXDBLSTSIZ && rs.attenuator[i]; i++) Append(text, "%d ", rs.attenuator[i]);
  text += "\n";
  // Six masks, one to a line, in get and set pairs for functions, levels and parms; the order is
  // all that tells them apart.
  for (setting_t mask : {rs.has_get_func, rs.has_set_func, rs.has_get_level, rs.has_set_level, rs.has_get_parm,
                         rs.has_set_parm}) {
    Append(text, "0x%llx\n", static_cast<unsigned long long>(mask));
  }
  return text;
}

#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
// Hamlib 4.6.2 judges a granularity float by its index, 4.7 by the setting
// at that index; its clients read what their own daemon writes.
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 407
bool LevelIsFloat(int i) { return RIG_LEVEL_IS_FLOAT(rig_idx2setting(i)); }
bool ParmIsFloat(int i) { return RIG_PARM_IS_FLOAT(rig_idx2setting(i)); }
#else
// The index itself is tested as if it were a setting: for i = 3 the macro sees the value 3, bits 0
// and 1, and not bit 3 (0x8), which rig_idx2setting(3) would give.
bool LevelIsFloat(int i) { return RIG_LEVEL_IS_FLOAT(static_cast<setting_t>(i)); }
bool ParmIsFloat(int i) { return RIG_LEVEL_IS_FLOAT(static_cast<setting_t>(i)); }
#endif

// Writes two lines, one for levels and one for parms, with an entry for every index below
// RIG_SETTING_MAX, whether or not the radio has that setting. An entry's limits are unions, so the
// float test chooses both the member read and the format it is printed with; the two must change
// together.
void AppendGranularity(std::string& text, const rig_state& rs) {
  text += "level_gran=";
  for (int i = 0; i < RIG_SETTING_MAX; ++i) {
    const gran_t& g = rs.level_gran[i];
    if (LevelIsFloat(i)) {
      // A float level at index 12 from 0 to 1 in steps of 0.1 is written as "12=0,1,0.1;".
      Append(text, "%d=%g,%g,%g;", i, g.min.f, g.max.f, g.step.f);
    } else {
      Append(text, "%d=%d,%d,%d;", i, g.min.i, g.max.i, g.step.i);
    }
  }
  text += "\nparm_gran=";
  for (int i = 0; i < RIG_SETTING_MAX; ++i) {
    const gran_t& g = rs.parm_gran[i];
    if (ParmIsFloat(i)) {
      Append(text, "%d=%g,%g,%g;", i, g.min.f, g.max.f, g.step.f);
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 407
    } else if (RIG_PARM_IS_STRING(rig_idx2setting(i))) {
      // A string parm has one text in place of three numbers. Passing a null pointer to %s is
      // undefined, so the word for it is written out here.
      Append(text, "%d=%s;", i, g.step.cs ? g.step.cs : "(null)");
#endif
    } else {
      // Hamlib writes the level's integers here.
      const gran_t& level = rs.level_gran[i];
      Append(text, "%d=%d,%d,%d;", i, level.min.i, level.max.i, level.step.i);
    }
  }
  text += "\n";
}
#endif

// The protocol-1 settings, in the order this Hamlib's rigctld writes them.
std::string Settings(RIG* rig) {
  const rig_caps* caps = rig->caps;
  std::string text;
  // The PTT type is read from the rig's port and not from caps like its two neighbours. The masks
  // go through EnumBits because they may hold several bits at once.
  Append(text, "vfo_ops=0x%x\nptt_type=0x%x\ntargetable_vfo=0x%x\n", static_cast<unsigned>(EnumBits(caps->vfo_ops)),
         static_cast<unsigned>(EnumBits(PttPort(rig)->type.ptt)), static_cast<unsigned>(caps->targetable_vfo));
  // Each line is 1 if the backend fills in that function pointer and 0 if not; it does not tell
  // whether a call would succeed on the radio.
  Append(text, "has_set_vfo=%d\nhas_get_vfo=%d\nhas_set_freq=%d\nhas_get_freq=%d\nhas_set_conf=%d\nhas_get_conf=%d\n",
         caps->set_vfo != nullptr, caps->get_vfo != nullptr, caps->set_freq != nullptr, caps->get_freq != nullptr,
         caps->set_conf != nullptr, caps->get_conf != nullptr);
  Append(text, "has_power2mW=%d\nhas_mW2power=%d\n", caps->power2mW != nullptr, caps->mW2power != nullptr);
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
  Append(text, "has_get_ant=%d\nhas_set_ant=%d\n", caps->get_ant != nullptr, caps->set_ant != nullptr);
#endif
  // From the 4.6 headers on, rig_model is written a second time at the end of the settings, from
  // the same field.
  Append(text, "timeout=%d\nrig_model=%d\nrigctld_version=%s\n", caps->timeout, static_cast<int>(caps->rig_model),
         hamlib_version2);
  char agc[1024];
  // Leaves an empty string if the printer writes nothing, which the test below relies on.
  agc[0] = '\0';
  rig_sprintf_agc_levels(rig, agc, sizeof(agc));
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
  // From 4.6 on the line is left out when there are no AGC levels; the older branch writes
  // "agc_levels=" with nothing after it.
  if (agc[0] != '\0') Append(text, "agc_levels=%s\n", agc);
#else
  Append(text, "agc_levels=%s\n", agc);
#endif
  // A radio without a tone list gets no ctcss_list line at all, and likewise for dcs_list below.
  if (caps->ctcss_list) {
    text += "ctcss_list=";
    for (int i = 0; i < CTCSS_LIST_SIZE && caps->ctcss_list[i] != 0; i++) {
      // Tones are kept in tenths of a hertz: 885 gives 885 / 10 = 88 and 885 % 10 = 5, written as
      // " 88.5". DCS codes below are whole numbers and are printed as they stand.
      Append(text, " %u.%1u", caps->ctcss_list[i] / 10, caps->ctcss_list[i] % 10);
    }
    text += "\n";
  }
  if (caps->dcs_list) {
    text += "dcs_list=";
    for (int i = 0; i < DCS_LIST_SIZE && caps->dcs_list[i] != 0; i++) Append(text, " %u", caps->dcs_list[i]);
    text += "\n";
  }
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
  AppendGranularity(text, rig->state);
  Append(text, "rig_model=%d\nhamlib_version=%s\n", static_cast<int>(caps->rig_model), hamlib_version2);
#endif
  return text;
}

// The Movane argument, open.
NodeMovane* OpenMovane(const Napi::CallbackInfo& info) {
  // Gives nullptr for a wrong argument as well as for a Movane that is not open. The callers then
  // return null and throw nothing of their own.
  NodeMovane* owner = NodeMovane::FromArgument(info, "Expected a Movane");
  return owner && owner->RequireOpen(info.Env()) ? owner : nullptr;
}

// Hamlib's VFO of a name at the position ("VFOA", "Main", "currVFO"...);
// throws for a name it does not know.
bool VfoArgument(const Napi::CallbackInfo& info, size_t position, vfo_t* vfo) {
  // The length is tested before the position is read. On a false return *vfo may be unset or
  // RIG_VFO_NONE, so a caller must not use it.
  if (info.Length() <= position || !info[position].IsString()) {
    ThrowTypeError(info.Env(), "Expected a VFO name");
    return false;
  }
  std::string name = info[position].As<Napi::String>().Utf8Value();
  *vfo = rig_parse_vfo(name.c_str());
  if (*vfo != RIG_VFO_NONE) return true;
  ThrowError(info.Env(), ErrorCode::kInvalidArgument, "Invalid VFO: " + name);
  return false;
}

Napi::Value Describe(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  if (!owner) return info.Env().Null();
  return StartWorker<DescribeRadioAsyncWorker>(owner, info.Env());
}

// Hamlib's mode of a name and a passband at the positions: width in Hz, 0
// the mode's normal one, -1 unchanged; throws for a mode it does not know.
bool ModeWidthArguments(const Napi::CallbackInfo& info, size_t position, rmode_t* mode, pbwidth_t* width) {
  Napi::Env env = info.Env();
  // Needs two arguments from the position on: with position 2 the call must have at least 4, with
  // position 3 at least 5.
  if (info.Length() < position + 2 || !info[position].IsString() || !info[position + 1].IsNumber()) {
    ThrowTypeError(env, "Expected a mode name and a passband");
    return false;
  }
  std::string name = info[position].As<Napi::String>().Utf8Value();
  *mode = rig_parse_mode(name.c_str());
  if (*mode == RIG_MODE_NONE) {
    ThrowError(env, ErrorCode::kInvalidArgument, "Invalid mode: " + name);
    return false;
  }
  *width = info[position + 1].As<Napi::Number>().Int64Value();
  // Int64Value drops a fraction, so 2400.7 becomes 2400, and turns NaN or infinity into 0, which
  // asks for the mode's normal passband.
  return true;
}

// (movane, vfo, mode, width)
template <bool Split>
Napi::Value SetModeWidth(const Napi::CallbackInfo& info) {
  // One body serves both setMode and setSplitMode: Split is copied into the worker, whose Call
  // chooses between rig_set_mode and rig_set_split_mode by it.
  Napi::Env env = info.Env();
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  rmode_t mode;
  pbwidth_t width;
  // The || chain stops at the first failure, so a second check does not run with an exception
  // already pending. The three locals have no values until the whole chain has passed.
  if (!owner || !VfoArgument(info, 1, &vfo) || !ModeWidthArguments(info, 2, &mode, &width)) return env.Null();
  // The lambda refers to this function's locals, so it may be run during StartWorker but not kept
  // for later; what the worker needs is copied into its fields.
  return StartWorker<SetModeWidthAsyncWorker>(owner, env, [&](auto& w) {
    w.vfo = vfo;
    w.split = Split;
    w.mode = mode;
    w.width = width;
  });
}

// (movane, vfo, frequency)
Napi::Value SetSplitFreqName(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  if (!owner || !VfoArgument(info, 1, &vfo)) return env.Null();
  // Checked after the VFO, so that with several wrong arguments the error names the leftmost one.
  if (info.Length() < 3 || !info[2].IsNumber()) return ThrowTypeError(env, "Expected a frequency");
  double frequency = info[2].As<Napi::Number>().DoubleValue();
  if (!CheckFrequencyRange(env, frequency)) return env.Null();
  return StartWorker<SetSplitFreqNameAsyncWorker>(owner, env, [&](auto& w) {
    w.vfo = vfo;
    w.frequency = frequency;
  });
}

Napi::Value GetSplitFreqName(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  if (!owner || !VfoArgument(info, 1, &vfo)) return info.Env().Null();
  return StartWorker<GetSplitFreqNameAsyncWorker>(owner, info.Env(), [&](auto& w) { w.vfo = vfo; });
}

// (movane, vfo, frequency, mode, width)
Napi::Value SetSplitFreqMode(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  rmode_t mode;
  pbwidth_t width;
  if (!owner || !VfoArgument(info, 1, &vfo)) return env.Null();
  if (info.Length() < 3 || !info[2].IsNumber()) return ThrowTypeError(env, "Expected a frequency");
  double frequency = info[2].As<Napi::Number>().DoubleValue();
  // The mode is at position 3 and the width at 4, after the frequency; its check comes last to
  // keep errors in argument order.
  if (!CheckFrequencyRange(env, frequency) || !ModeWidthArguments(info, 3, &mode, &width)) return env.Null();
  return StartWorker<SetSplitFreqModeNameAsyncWorker>(owner, env, [&](auto& w) {
    w.vfo = vfo;
    w.frequency = frequency;
    w.mode = mode;
    w.width = width;
  });
}

Napi::Value GetSplitFreqMode(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  if (!owner || !VfoArgument(info, 1, &vfo)) return info.Env().Null();
  return StartWorker<GetSplitFreqModeNameAsyncWorker>(owner, info.Env(), [&](auto& w) { w.vfo = vfo; });
}

// Shared by getMode and getSplitMode in the way SetModeWidth is; the same Result serves both, so
// their answers have the same shape.
template <bool Split>
Napi::Value GetVfoMode(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  if (!owner || !VfoArgument(info, 1, &vfo)) return info.Env().Null();
  return StartWorker<GetVfoModeAsyncWorker>(owner, info.Env(), [&](auto& w) {
    w.vfo = vfo;
    w.split = Split;
  });
}

Napi::Value GetSplitVfoName(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  if (!owner || !VfoArgument(info, 1, &vfo)) return info.Env().Null();
  return StartWorker<GetSplitVfoNameAsyncWorker>(owner, info.Env(), [&](auto& w) { w.vfo = vfo; });
}

Napi::Value SetVfoName(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  if (!owner || !VfoArgument(info, 1, &vfo)) return info.Env().Null();
  return StartWorker<SetVfoNameAsyncWorker>(owner, info.Env(), [&](auto& w) { w.vfo = vfo; });
}

// Takes no VFO, since the VFO is the answer: the worker's field starts as RIG_VFO_NONE and Hamlib
// fills it in.
Napi::Value GetVfoName(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  if (!owner) return info.Env().Null();
  return StartWorker<GetVfoNameAsyncWorker>(owner, info.Env());
}

// Hamlib's level of the name at the position; none (0) for a name it does
// not know, which the workers answer as rigctld does.
bool LevelArgument(const Napi::CallbackInfo& info, size_t position, setting_t* level) {
  // A missing or non-string argument throws here, but an unknown name passes as 0. As no bit of 0
  // is in the radio's masks, the read worker then answers -RIG_EINVAL and the set worker
  // -RIG_ENAVAIL.
  if (info.Length() <= position || !info[position].IsString()) {
    ThrowTypeError(info.Env(), "Expected a level name");
    return false;
  }
  *level = rig_parse_level(info[position].As<Napi::String>().Utf8Value().c_str());
  return true;
}

// (movane, vfo, level)
Napi::Value GetNamedLevel(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  setting_t level;
  if (!owner || !VfoArgument(info, 1, &vfo) || !LevelArgument(info, 2, &level)) return info.Env().Null();
  return StartWorker<GetNamedLevelAsyncWorker>(owner, info.Env(), [&](auto& w) {
    w.vfo = vfo;
    w.level = level;
  });
}

// (movane, vfo, level, text): the text as rigctld's client sent it.
Napi::Value SetNamedLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  setting_t level;
  if (!owner || !VfoArgument(info, 1, &vfo) || !LevelArgument(info, 2, &level)) return env.Null();
  // The value stays text up to the worker, because whether it is a float or an integer depends on
  // the level.
  if (info.Length() < 4 || !info[3].IsString()) return ThrowTypeError(env, "Expected (movane, vfo, level, text)");
  return StartWorker<SetNamedLevelAsyncWorker>(owner, env, [&](auto& w) {
    w.vfo = vfo;
    w.level = level;
    // Copied into the worker's own string now: the call's arguments are no longer valid once this
    // function has returned.
    w.text = info[3].As<Napi::String>().Utf8Value();
  });
}

#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
// Built under the same condition as its worker and its entry in ServedInternals; the three
// conditions must stay alike.
Napi::Value StopVoiceMemName(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  vfo_t vfo;
  if (!owner || !VfoArgument(info, 1, &vfo)) return info.Env().Null();
  return StartWorker<StopVoiceMemNameAsyncWorker>(owner, info.Env(), [&](auto& w) { w.vfo = vfo; });
}
#endif

Napi::Value GetInfo(const Napi::CallbackInfo& info) {
  NodeMovane* owner = OpenMovane(info);
  if (!owner) return info.Env().Null();
  return StartWorker<GetInfoAsyncWorker>(owner, info.Env());
}

}  // namespace

// Copies all that Result needs into strings and plain rows, so that Result does not touch the rig.
// It returns RIG_OK whatever the printers wrote; an empty list is a valid answer.
int DescribeRadioAsyncWorker::Call(RIG* rig) {
  const rig_state& rs = rig->state;
  state = DumpState(rig);
  settings = Settings(rig);
  modes = Listed(rig_sprintf_mode, rs.mode_list);
  vfos = Listed(rig_sprintf_vfo, rs.vfo_list);
  getLevels = Listed(rig_sprintf_level, rs.has_get_level);
  setLevels = Listed(rig_sprintf_level, rs.has_set_level);
  getFunctions = Listed(rig_sprintf_func, rs.has_get_func);
  setFunctions = Listed(rig_sprintf_func, rs.has_set_func);
  getParms = Listed(rig_sprintf_parm, rs.has_get_parm);
  setParms = Listed(rig_sprintf_parm, rs.has_set_parm);
  // The two operation masks are enums in caps and go through EnumBits, as their printers take an
  // int.
  vfoOps = Listed(rig_sprintf_vfop, EnumBits(rig->caps->vfo_ops));
  scanOps = Listed(rig_sprintf_scan, EnumBits(rig->caps->scan_ops));
  char names[1024];
  names[0] = '\0';
  rig_strrmodes(rs.mode_list, names, sizeof(names));
  modeNames = names;
  // Tries the mode bits one by one, 1, 2, 4 and so on, stopping before RIG_MODE_TESTS_MAX. The
  // radio's mode list is not consulted: a mode gets a row if it has a normal passband, and 0 means
  // it has none.
  for (rmode_t mode = 1; mode < RIG_MODE_TESTS_MAX; mode <<= 1) {
    pbwidth_t normal = rig_passband_normal(rig, mode);
    if (normal == 0) continue;
    Passband row{rig_strrmode(mode), normal, rig_passband_narrow(rig, mode), rig_passband_wide(rig, mode), {}};
    // This order fixes what shown holds: index 0 is the normal width, 1 the narrow and 2 the wide.
    // JavaScript receives the array in the same order, so a change here changes its meaning there.
    const pbwidth_t widths[] = {row.normal, row.narrow, row.wide};
    for (int i = 0; i < 3; i++) {
      char shown[32];
      shown[0] = '\0';
      sprintf_freq(shown, sizeof(shown), static_cast<freq_t>(widths[i]));
      row.shown[i] = shown;
    }
    passbands.push_back(row);
  }
  return RIG_OK;
}

Napi::Value DescribeRadioAsyncWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  result.Set("state", state);
  result.Set("settings", settings);
  // Pairs each property name with the address of its field, so the loop below makes the JavaScript
  // strings without copying the C++ ones first. The names are what the JavaScript side reads.
  const std::pair<const char*, const std::string*> lists[] = {
      {"modes", &modes},           {"vfos", &vfos},
      {"getLevels", &getLevels},   {"setLevels", &setLevels},
      {"getFunctions", &getFunctions}, {"setFunctions", &setFunctions},
      {"getParms", &getParms},     {"setParms", &setParms},
      {"vfoOps", &vfoOps},         {"scanOps", &scanOps},
  };
  for (const auto& [name, text] : lists) result.Set(name, *text);
  result.Set("modeNames", modeNames);
  Napi::Array widths = Napi::Array::New(env, passbands.size());
  for (size_t i = 0; i < passbands.size(); i++) {
    const Passband& p = passbands[i];
    Napi::Object row = Napi::Object::New(env);
    row.Set("mode", p.mode);
    // JavaScript numbers are doubles, which hold whole widths exactly up to 2^53.
    row.Set("normal", static_cast<double>(p.normal));
    row.Set("narrow", static_cast<double>(p.narrow));
    row.Set("wide", static_cast<double>(p.wide));
    Napi::Array shown = Napi::Array::New(env, 3);
    for (uint32_t k = 0; k < 3; k++) shown.Set(k, p.shown[k]);
    row.Set("shown", shown);
    widths.Set(static_cast<uint32_t>(i), row);
  }
  result.Set("passbands", widths);
  return result;
}

Napi::Value GetVfoModeAsyncWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  // A null name becomes "" here, since a null pointer cannot be made into a string.
  const char* name = rig_strrmode(mode);
  result.Set("mode", name ? name : "");
  result.Set("width", static_cast<double>(width));
  return result;
}

Napi::Value GetSplitFreqModeNameAsyncWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  const char* name = rig_strrmode(mode);
  result.Set("frequency", frequency);
  result.Set("mode", name ? name : "");
  result.Set("width", static_cast<double>(width));
  return result;
}

// Both properties come from a single rig_get_split_vfo call, so the split state and the transmit
// VFO belong to the same answer.
Napi::Value GetSplitVfoNameAsyncWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  result.Set("split", split.value);
  result.Set("txVfo", rig_strvfo(txVfo));
  return result;
}

int GetNamedLevelAsyncWorker::Call(RIG* rig) {
  // Asked before the radio is, so a level it cannot read, or the 0 of an unknown name, ends here
  // without a request to it.
  if (!rig_has_get_level(rig, level)) return -RIG_EINVAL;
  int status = rig_get_level(rig, vfo, level, &value);
  // The value goes along with the status, read by the level's type, so that both can decide the
  // code returned.
  return CheckedValue(status, RIG_LEVEL_IS_FLOAT(level), value, &errorMessage);
}

// { value, float }: float for a level Hamlib keeps as one.
Napi::Value GetNamedLevelAsyncWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  // The value is a union: this test must be the one Call used, or the bits of a float would be
  // read as an integer.
  result.Set("value", ValueResult(env, RIG_LEVEL_IS_FLOAT(level), value));
  // The macro gives a mask; comparing it with 0 makes the property a boolean and not a number.
  result.Set("float", RIG_LEVEL_IS_FLOAT(level) != 0);
  return result;
}

int SetNamedLevelAsyncWorker::Call(RIG* rig) {
  // A level that cannot be set gives -RIG_ENAVAIL, where the read above gives -RIG_EINVAL; callers
  // can see the difference.
  if (!rig_has_set_level(rig, level)) return -RIG_ENAVAIL;
  value_t value{};
  // The level's type decides which member of the union is filled. sscanf reads the number at the
  // start and ignores the rest: "0.5" gives 0.5 for a float level, "12.7" gives 12 for an integer
  // one, and "abc" or an empty text matches nothing and is refused.
  if (RIG_LEVEL_IS_FLOAT(level)) {
    // sscanf takes "nan" and "inf"; no radio is sent either.
    if (std::sscanf(text.c_str(), "%f", &value.f) != 1 || !std::isfinite(value.f)) return -RIG_EINVAL;
  } else if (std::sscanf(text.c_str(), "%d", &value.i) != 1) {
    return -RIG_EINVAL;
  }
  return rig_set_level(rig, vfo, level, value);
}

int GetInfoAsyncWorker::Call(RIG* rig) {
  // A null pointer means no information and is not an error: has stays false, and Result gives
  // null, which is distinct from an empty text. Otherwise the text is copied, so that Result does
  // not depend on Hamlib's pointer.
  const char* text = rig_get_info(rig);
  has = text != nullptr;
  if (has) info = text;
  return RIG_OK;
}

Napi::Object ServedInternals(Napi::Env env) {
  Napi::Object served = Napi::Object::New(env);
  served.Set("describe", Napi::Function::New(env, Describe, "describe"));
  // The template argument tells the pairs apart: false is the VFO's own mode, true the split's
  // transmit mode.
  served.Set("setMode", Napi::Function::New(env, SetModeWidth<false>, "setMode"));
  served.Set("setSplitMode", Napi::Function::New(env, SetModeWidth<true>, "setSplitMode"));
  served.Set("setSplitFreq", Napi::Function::New(env, SetSplitFreqName, "setSplitFreq"));
  served.Set("getSplitFreq", Napi::Function::New(env, GetSplitFreqName, "getSplitFreq"));
  served.Set("getMode", Napi::Function::New(env, GetVfoMode<false>, "getMode"));
  served.Set("getSplitMode", Napi::Function::New(env, GetVfoMode<true>, "getSplitMode"));
  served.Set("getSplitFreqMode", Napi::Function::New(env, GetSplitFreqMode, "getSplitFreqMode"));
  served.Set("setSplitFreqMode", Napi::Function::New(env, SetSplitFreqMode, "setSplitFreqMode"));
  served.Set("setVfo", Napi::Function::New(env, SetVfoName, "setVfo"));
  served.Set("getVfo", Napi::Function::New(env, GetVfoName, "getVfo"));
  served.Set("getSplit", Napi::Function::New(env, GetSplitVfoName, "getSplit"));
  served.Set("getLevel", Napi::Function::New(env, GetNamedLevel, "getLevel"));
  served.Set("setLevel", Napi::Function::New(env, SetNamedLevel, "setLevel"));
  served.Set("getInfo", Napi::Function::New(env, GetInfo, "getInfo"));
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
  // With older headers the property does not exist, so JavaScript must look for it before calling.
  served.Set("stopVoiceMem", Napi::Function::New(env, StopVoiceMemName, "stopVoiceMem"));
#endif
  // What rigctld's \hamlib_version prints below the version.
  served.Set("copyright", hamlib_copyright);
  return served;
}
