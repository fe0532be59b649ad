#include "snapshot.h"

#include <cmath>

#include "capabilities.h"
#include "change_events.h"
#include "name_table.h"
#include "release.h"
#include "vfo_mode_args.h"

namespace {

enum SnapshotField : unsigned {
  kFrequency = 1u << 0,
  kMode = 1u << 1,
  kVfo = 1u << 2,
  kPtt = 1u << 3,
  kSplit = 1u << 4,
  kTxFrequency = 1u << 5,
  kTxMode = 1u << 6,
  kOtherFrequency = 1u << 7,
  kOtherMode = 1u << 8,
  kStrength = 1u << 9,
  kPowerstat = 1u << 10,
  // The transmit VFO also while split is off (asked for by name only).
  kTxVfo = 1u << 11,
  kAfGain = 1u << 12,
  kRfGain = 1u << 13,
  kSquelch = 1u << 14,
  kRfPower = 1u << 15,
  kRit = 1u << 16,
  kXit = 1u << 17,
  kPowerMeter = 1u << 18,
  kSwr = 1u << 19,
  kAlc = 1u << 20,
};

// What a control panel shows beyond the radio's state: read only when named.
constexpr unsigned kControls = kAfGain | kRfGain | kSquelch | kRfPower | kRit | kXit | kPowerMeter | kSwr | kAlc;

// The names a caller may give for the fields to read.
const Named<unsigned> kFieldRows[] = {
    {"frequency", kFrequency}, {"mode", kMode}, {"vfo", kVfo}, {"ptt", kPtt}, {"split", kSplit},
    {"txVfo", kTxVfo}, {"txFrequency", kTxFrequency}, {"txMode", kTxMode},
    {"otherFrequency", kOtherFrequency}, {"otherMode", kOtherMode}, {"strength", kStrength},
    {"powerstat", kPowerstat}, {"afGain", kAfGain}, {"rfGain", kRfGain}, {"squelch", kSquelch},
    {"rfPower", kRfPower}, {"rit", kRit}, {"xit", kXit}, {"powerMeter", kPowerMeter}, {"swr", kSwr}, {"alc", kAlc},
};

// Where each value stands in the array a snapshot resolves with
// (lib/radio/snapshot.js reads the same positions).
enum SnapshotPosition : unsigned {
  kRead,
  kFrequencyAt,
  kModeAt,
  kPassbandAt,
  kVfoAt,
  kPttAt,
  kSplitAt,
  kTxVfoAt,
  kTxFrequencyAt,
  kTxModeAt,
  kTxPassbandAt,
  kOtherFrequencyAt,
  kOtherModeAt,
  kOtherPassbandAt,
  kStrengthAt,
  kPowerstatAt,
  kAfGainAt,
  kRfGainAt,
  kSquelchAt,
  kRfPowerAt,
  kRitAt,
  kXitAt,
  kPowerMeterAt,
  kSwrAt,
  kAlcAt,
  kSnapshotFields,
};

// A failure that says the radio is gone ends the snapshot even for a control
// setting; any other only leaves that setting out: a backend that cannot
// read one level must not make the radio's whole state unreadable.
bool RadioGone(int status) { return status == -RIG_EIO || status == -RIG_ETIMEOUT; }

// Whether rig_get_ptt has something to ask: CAT PTT needs the backend's
// call; the line types read their line; no PTT type has nothing to read.
bool ReadsPtt(RIG* rig) {
  switch (PttPort(rig)->type.ptt) {
    case RIG_PTT_NONE:
      return false;
    case RIG_PTT_RIG:
    case RIG_PTT_RIG_MICDATA:
      return rig->caps->get_ptt != nullptr;
    default:
      return true;
  }
}

// The VFO beside the current one, or RIG_VFO_NONE when the current one is
// not a plain A/B (memory, unknown).
vfo_t OtherVfo(vfo_t vfo) {
  if (vfo == RIG_VFO_A || vfo == RIG_VFO_MAIN) return RIG_VFO_B;
  if (vfo == RIG_VFO_B || vfo == RIG_VFO_SUB) return RIG_VFO_A;
  return RIG_VFO_NONE;
}

NodeMovane* MovaneArgument(const Napi::CallbackInfo& info) { return NodeMovane::FromArgument(info, "Expected a Movane"); }

// An optional array of field names -> its bits (all fields when absent);
// false, with the TypeError thrown, for anything else.
bool FieldMask(const Napi::CallbackInfo& info, size_t position, unsigned* mask) {
  Napi::Env env = info.Env();
  if (position >= info.Length() || info[position].IsUndefined()) return true;
  if (!info[position].IsArray()) {
    ThrowTypeError(env, "Expected an array of snapshot fields");
    return false;
  }
  Napi::Array names = info[position].As<Napi::Array>();
  *mask = 0;
  for (uint32_t i = 0; i < names.Length(); i++) {
    Napi::Value name = names.Get(i);
    const Named<unsigned>* row = name.IsString() ? FindName(kFieldRows, name.As<Napi::String>().Utf8Value()) : nullptr;
    if (!row) {
      ThrowTypeError(env, "Unknown snapshot field");
      return false;
    }
    *mask |= row->value;
  }
  return true;
}

// snapshot(movane, fields?, needed?): the fields named (when none are, all
// but the transmit VFO while split is off and the control settings); a failure of a field in `needed`
// (every field, when absent) fails the snapshot, any other is left out.
Napi::Value Snapshot(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  NodeMovane* owner = MovaneArgument(info);
  unsigned wanted = ~(kTxVfo | kControls);
  unsigned needed = ~0u;
  if (!owner || !FieldMask(info, 1, &wanted) || !FieldMask(info, 2, &needed) || !owner->RequireOpen(env)) {
    return env.Null();
  }
  return StartWorker<SnapshotAsyncWorker>(owner, env, [&](auto& w) {
    w.wanted = wanted;
    w.needed = needed;
  });
}

// A job of Radio's on the object's queue, with the open guard.
template <class Worker>
Napi::Value StartJob(const Napi::CallbackInfo& info) {
  NodeMovane* owner = MovaneArgument(info);
  if (!owner || !owner->RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<Worker>(owner, info.Env());
}

// releaseTransmitter(movane): Radio's close of an object that is closed
// already, which unkeys it if it may have keyed (no open guard).
Napi::Value ReleaseTransmitter(const Napi::CallbackInfo& info) {
  NodeMovane* owner = MovaneArgument(info);
  if (!owner) return info.Env().Null();
  return StartWorker<ReleaseTransmitterAsyncWorker>(owner, info.Env());
}

// snapshotNames(kind, value): the name of a mode (kind 0), a VFO (1) or a
// transmit VFO (2) that a snapshot reported as a number; Radio keeps each it
// is given.
Napi::Value SnapshotNames(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 2 || !info[0].IsNumber() || !info[1].IsNumber()) {
    return ThrowTypeError(env, "Expected a kind and a value");
  }
  double value = info[1].As<Napi::Number>().DoubleValue();
  switch (info[0].As<Napi::Number>().Int32Value()) {
    case 0:
      return ModeText(env, static_cast<rmode_t>(value));
    case 1:
      return Napi::String::New(env, VfoText(static_cast<vfo_t>(value)));
    default:
      return Napi::String::New(env, SplitTxVfoText(static_cast<vfo_t>(value)));
  }
}

// redirectChanges(movane, listener): the object's change callbacks go to the
// listener instead of standard output.
Napi::Value RedirectChangesOf(const Napi::CallbackInfo& info) {
  NodeMovane* owner = MovaneArgument(info);
  if (!owner) return info.Env().Null();
  owner->WithHandle([&](RIG* rig) {
    if (rig) RedirectChanges(info.Env(), rig, info[1]);
  });
  return info.Env().Undefined();
}

Napi::Value QueueLength(const Napi::CallbackInfo& info) {
  NodeMovane* owner = MovaneArgument(info);
  if (!owner) return info.Env().Null();
  return Napi::Number::New(info.Env(), static_cast<double>(owner->PendingCount()));
}

}  // namespace

int SnapshotAsyncWorker::Call(RIG* rig) {
  const rig_caps* caps = rig->caps;
  CacheOff fresh(rig);
  // The first failure of a needed field ends the snapshot: its text is the
  // rejection.
  auto step = [&](bool supported, unsigned field, auto readField) {
    if (!supported || !(wanted & field) || resultCode != RIG_OK) return;
    int status = readField();
    if (status == RIG_OK) {
      read |= field;
    } else if (needed & field) {
      Record(status);
    }
  };
  step(caps->get_vfo, kVfo, [&] { return rig_get_vfo(rig, &vfo); });
  step(caps->get_freq, kFrequency, [&] { return rig_get_freq(rig, RIG_VFO_CURR, &frequency); });
  step(caps->get_mode, kMode, [&] { return rig_get_mode(rig, RIG_VFO_CURR, &mode, &passband); });
  // Another VFO is read only where the backend addresses it directly:
  // otherwise Hamlib would switch the radio's VFO to and fro.
  otherVfo = (read & kVfo) ? OtherVfo(vfo) : RIG_VFO_NONE;
  bool other = otherVfo != RIG_VFO_NONE;
  step(other && caps->get_freq && (caps->targetable_vfo & RIG_TARGETABLE_FREQ), kOtherFrequency,
       [&] { return rig_get_freq(rig, otherVfo, &otherFrequency); });
  step(other && caps->get_mode && (caps->targetable_vfo & RIG_TARGETABLE_MODE), kOtherMode,
       [&] { return rig_get_mode(rig, otherVfo, &otherMode, &otherPassband); });
  step(ReadsPtt(rig), kPtt, [&] { return rig_get_ptt(rig, RIG_VFO_CURR, ptt.Out()); });
  step(caps->get_split_vfo, kSplit, [&] { return rig_get_split_vfo(rig, RIG_VFO_CURR, split.Out(), &txVfo); });
  if ((read & kSplit) && split.value == RIG_SPLIT_ON) {
    // The transmit VFO's values: the backend's own split reads, or the other
    // VFO's just read when it is the transmit VFO; never Hamlib's emulation,
    // which switches VFOs.
    bool txIsOther = other && txVfo == otherVfo;
    if (caps->get_split_freq) {
      step(true, kTxFrequency, [&] { return rig_get_split_freq(rig, RIG_VFO_CURR, &txFrequency); });
    } else if (txIsOther && (read & kOtherFrequency)) {
      txFrequency = otherFrequency;
      read |= kTxFrequency;
    }
    if (caps->get_split_mode) {
      step(true, kTxMode, [&] { return rig_get_split_mode(rig, RIG_VFO_CURR, &txMode, &txPassband); });
    } else if (txIsOther && (read & kOtherMode)) {
      txMode = otherMode;
      txPassband = otherPassband;
      read |= kTxMode;
    }
  }
  step(rig_has_get_level(rig, RIG_LEVEL_STRENGTH), kStrength,
       [&] { return rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_STRENGTH, &strength); });
  step(caps->get_powerstat, kPowerstat, [&] { return rig_get_powerstat(rig, powerstat.Out()); });
  if (wanted & kControls) ReadControls(rig);
  return resultCode;
}

void SnapshotAsyncWorker::ReadControls(RIG* rig) {
  const rig_caps* caps = rig->caps;
  auto optional = [&](bool supported, unsigned field, auto readField) {
    if (!supported || !(wanted & field) || resultCode != RIG_OK) return;
    int status = readField();
    if (status == RIG_OK) {
      read |= field;
    } else if (RadioGone(status)) {
      Record(status);
    }
  };
  // A level a panel can move is one the backend both reads and sets.
  auto level = [&](setting_t which, unsigned field, value_t* value) {
    optional(rig_has_get_level(rig, which) && rig_has_set_level(rig, which), field,
             [&] { return rig_get_level(rig, RIG_VFO_CURR, which, value); });
  };
  level(RIG_LEVEL_AF, kAfGain, &afGain);
  level(RIG_LEVEL_RF, kRfGain, &rfGain);
  level(RIG_LEVEL_SQL, kSquelch, &squelch);
  level(RIG_LEVEL_RFPOWER, kRfPower, &rfPower);
  optional(caps->get_rit && caps->set_rit && rig->state.max_rit != 0, kRit,
           [&] { return rig_get_rit(rig, RIG_VFO_CURR, &rit); });
  optional(caps->get_xit && caps->set_xit && rig->state.max_xit != 0, kXit,
           [&] { return rig_get_xit(rig, RIG_VFO_CURR, &xit); });
  // The transmit meters say something only while transmitting.
  if (!(read & kPtt) || ptt.value != RIG_PTT_ON) return;
  auto meter = [&](setting_t which, unsigned field, value_t* value) {
    optional(rig_has_get_level(rig, which), field, [&] { return rig_get_level(rig, RIG_VFO_CURR, which, value); });
  };
  meter(RIG_LEVEL_RFPOWER_METER, kPowerMeter, &powerMeter);
  meter(RIG_LEVEL_SWR, kSwr, &swr);
  meter(RIG_LEVEL_ALC, kAlc, &alc);
}

Napi::Value SnapshotAsyncWorker::Result(Napi::Env env) {
  // One flat array, a new one for each snapshot: Radio builds the state
  // object from it in JavaScript, far cheaper than a property set from here
  // for each field. Mode and VFO numbers are named there, from the names
  // these tables give (snapshotNames).
  Napi::Float64Array fields = Napi::Float64Array::New(env, kSnapshotFields);
  double* out = fields.Data();
  out[kRead] = read;
  out[kFrequencyAt] = frequency;
  out[kModeAt] = static_cast<double>(mode);
  out[kPassbandAt] = static_cast<double>(passband);
  out[kVfoAt] = vfo;
  // On for the mic and data inputs too.
  out[kPttAt] = ptt.value != RIG_PTT_OFF;
  out[kSplitAt] = split.value == RIG_SPLIT_ON;
  // The transmit VFO is shown while split is on, or when asked for by name.
  if ((read & kSplit) && (split.value == RIG_SPLIT_ON || (wanted & kTxVfo))) out[kRead] = read | kTxVfo;
  out[kTxVfoAt] = txVfo;
  out[kTxFrequencyAt] = txFrequency;
  out[kTxModeAt] = static_cast<double>(txMode);
  out[kTxPassbandAt] = static_cast<double>(txPassband);
  out[kOtherFrequencyAt] = otherFrequency;
  out[kOtherModeAt] = static_cast<double>(otherMode);
  out[kOtherPassbandAt] = static_cast<double>(otherPassband);
  out[kStrengthAt] = strength.i;
  out[kPowerstatAt] = powerstat.value;
  const struct {
    unsigned field;
    unsigned at;
    const value_t& value;
  } levels[] = {
      {kAfGain, kAfGainAt, afGain}, {kRfGain, kRfGainAt, rfGain}, {kSquelch, kSquelchAt, squelch},
      {kRfPower, kRfPowerAt, rfPower}, {kPowerMeter, kPowerMeterAt, powerMeter}, {kSwr, kSwrAt, swr},
      {kAlc, kAlcAt, alc},
  };
  unsigned shown = static_cast<unsigned>(out[kRead]);
  for (const auto& level : levels) {
    out[level.at] = level.value.f;
    // A daemon's "nan" is no reading.
    if (!std::isfinite(level.value.f)) shown &= ~level.field;
  }
  out[kRead] = shown;
  out[kRitAt] = static_cast<double>(rit);
  out[kXitAt] = static_cast<double>(xit);
  return fields;
}

int FreshPttAsyncWorker::Call(RIG* rig) {
  readable = ReadsPtt(rig);
  if (!readable) return RIG_OK;
  CacheOff fresh(rig);
  return rig_get_ptt(rig, RIG_VFO_CURR, ptt.Out());
}

Napi::Value FreshPttAsyncWorker::Result(Napi::Env env) {
  if (!readable) return env.Null();
  return Napi::Boolean::New(env, ptt.value != RIG_PTT_OFF);
}

Napi::Object RadioInternals(Napi::Env env) {
  Napi::Object internals = Napi::Object::New(env);
  internals.Set("snapshot", Napi::Function::New(env, Snapshot, "snapshot"));
  internals.Set("readPtt", Napi::Function::New(env, StartJob<FreshPttAsyncWorker>, "readPtt"));
  internals.Set("queueLength", Napi::Function::New(env, QueueLength, "queueLength"));
  internals.Set("snapshotNames", Napi::Function::New(env, SnapshotNames, "snapshotNames"));
  internals.Set("capabilities", Napi::Function::New(env, StartJob<CapabilitiesAsyncWorker>, "capabilities"));
  internals.Set("redirectChanges", Napi::Function::New(env, RedirectChangesOf, "redirectChanges"));
  internals.Set("releaseTransmitter", Napi::Function::New(env, ReleaseTransmitter, "releaseTransmitter"));
  return internals;
}
