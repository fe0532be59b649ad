/*
 * Carries memory channels between JavaScript objects and Hamlib's channel_t, and starts the
 * workers for channel selection, banks and the memory count. For a write, the record is filled key
 * by key on the JavaScript thread and then copied into the worker. For a read, the worker fills
 * its own record, which is turned into an object afterwards, without the optional keys that hold
 * nothing. Both directions use the same names for the keys they share.
 */
#include "memory.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "boundary_checks.h"
#include "vfo_mode_args.h"

namespace {

// The value of data[key] when data has the key; false (with an exception
// pending) when the lookup threw or the value is not of the wanted type.
bool ChannelField(Napi::Env env, Napi::Object data, const char* key, napi_valuetype type, Napi::Value* value) {
  *value = Napi::Value();
  // Asking first keeps a missing key apart from one that holds undefined: {} leaves the bandwidth
  // alone, while {bandwidth: undefined} fails the type check below. The question itself can throw,
  // for instance from a proxy.
  bool has = data.Has(key);
  if (env.IsExceptionPending()) return false;
  if (!has) return true;
  Napi::Value v = data.Get(key);
  if (env.IsExceptionPending()) return false;
  if (v.Type() != type) {
    std::string message = std::string("Invalid channel data: \"") + key + "\" must be a " +
                          (type == napi_number ? "number" : "string");
    ThrowTypeError(env, message);
    return false;
  }
  *value = v;
  // True covers both an absent key and a good value; callers tell them apart with IsEmpty.
  return true;
}

// Fills the zeroed record from the channel object's keys; false when a key
// could not be read.
bool BuildChannel(Napi::Env env, Napi::Object data, channel_t* chan) {
  // Shared by all the keys; ChannelField empties it first, so a value cannot carry over to the
  // next key.
  Napi::Value v;
  if (!ChannelField(env, data, "frequency", napi_number, &v)) return false;
  if (!v.IsEmpty()) chan->freq = v.As<Napi::Number>().DoubleValue();
  if (!ChannelField(env, data, "mode", napi_string, &v)) return false;
  // An unknown mode name stores no mode.
  if (!v.IsEmpty()) chan->mode = rig_parse_mode(v.As<Napi::String>().Utf8Value().c_str());
  if (!ChannelField(env, data, "bandwidth", napi_number, &v)) return false;
  // The fraction is dropped: 2400.9 is stored as 2400.
  if (!v.IsEmpty()) chan->width = static_cast<pbwidth_t>(v.As<Napi::Number>().Int32Value());
  if (!ChannelField(env, data, "description", napi_string, &v)) return false;
  if (!v.IsEmpty()) {
    // At most 29 bytes, so the field stays terminated, and whole characters
    // only, so that it reads back as the text it was.
    std::string text = v.As<Napi::String>().Utf8Value();
    std::string fault = TextFault(kChannelDescription, text);
    if (!fault.empty()) {
      ThrowTypeError(env, fault);
      return false;
    }
    // No terminator is copied; the zeroed record supplies it. With 28 ASCII bytes followed by a
    // two-byte character, 28 bytes are stored, not half of the last character.
    std::memcpy(chan->channel_desc, text.data(), WholeCharacters(text, sizeof(chan->channel_desc) - 1));
  }
  if (!ChannelField(env, data, "txFrequency", napi_number, &v)) return false;
  if (!v.IsEmpty()) {
    chan->tx_freq = v.As<Napi::Number>().DoubleValue();
    // The key's presence turns split on, whatever its value; without the key the zeroed field
    // means split off.
    chan->split = RIG_SPLIT_ON;
  }
  if (!ChannelField(env, data, "ctcssTone", napi_number, &v)) return false;
  // Passed on without scaling. Hamlib counts tones in tenths of a hertz, so 88.5 Hz is given as
  // 885.
  if (!v.IsEmpty()) chan->ctcss_tone = static_cast<tone_t>(v.As<Napi::Number>().Int32Value());
  return true;
}

}  // namespace

int GetMemoryChannelAsyncWorker::Call(RIG* rig) {
  // Hamlib takes the memory to read from the record itself, so number and VFO are set before the
  // call.
  channelRecord.channel_num = channelNumber;
  channelRecord.vfo = RIG_VFO_MEM;
  int status = rig_get_channel(rig, RIG_VFO_MEM, &channelRecord, readOnly ? 1 : 0);
  // Hamlib allocates the extension-level list for a record without one and
  // leaves it to the caller; the object does not report it.
  std::free(channelRecord.ext_levels);
  // The release comes before the status is looked at, so a failed read frees its list too.
  // Clearing the pointer keeps the stored record from pointing at freed memory.
  channelRecord.ext_levels = nullptr;
  return status;
}

Napi::Value GetMemoryChannelAsyncWorker::Result(Napi::Env env) {
  const channel_t& chan = channelRecord;
  Napi::Object result = Napi::Object::New(env);
  result.Set("channelNumber", chan.channel_num);
  result.Set("frequency", chan.freq);
  // Mode, description, txFrequency and ctcssTone appear only when the record holds them; the
  // number, frequency and bandwidth are always there, even as 0.
  if (chan.mode != RIG_MODE_NONE) result.Set("mode", ModeText(env, chan.mode));
  result.Set("bandwidth", static_cast<double>(chan.width));
  if (chan.channel_desc[0] != '\0') {
    result.Set("description",
               Napi::String::New(env, chan.channel_desc, strnlen(chan.channel_desc, sizeof(chan.channel_desc))));
  }
  // Mirrors BuildChannel, where giving a transmit frequency is what sets split.
  if (chan.split == RIG_SPLIT_ON) result.Set("txFrequency", chan.tx_freq);
  if (chan.ctcss_tone != 0) result.Set("ctcssTone", static_cast<double>(chan.ctcss_tone));
  return result;
}

Napi::Value NodeMovane::SetMemoryChannel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 2 || !info[0].IsNumber() || !(info[1].IsObject() || info[1].IsFunction())) {
    return ThrowTypeError(env, "Expected (channelNumber: number, channelData: object)");
  }
  channel_t chan;
  // Fields the script does not name go to Hamlib as zero, and the description relies on this for
  // its terminator.
  std::memset(&chan, 0, sizeof(chan));
  chan.channel_num = info[0].As<Napi::Number>().Int32Value();
  chan.vfo = RIG_VFO_MEM;
  // A key that cannot be read leaves its exception pending; nothing is written.
  if (!BuildChannel(env, info[1].As<Napi::Object>(), &chan)) return env.Null();
  // The copy still has no extension-level list. The worker's Call adds it, because the pointer
  // must refer to the worker's own member.
  return StartWorker<SetMemoryChannelAsyncWorker>(this, env, [&](auto& w) { w.channelRecord = chan; });
}

Napi::Value NodeMovane::GetMemoryChannel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsNumber()) {
    return ThrowTypeError(env, "Expected (channelNumber: number) or (channelNumber: number, readOnly: boolean)");
  }
  int channelNumber = info[0].As<Napi::Number>().Int32Value();
  // Reading is passive unless the script passes false; a second argument that is not a boolean is
  // ignored, not refused.
  bool readOnly = true;
  if (info.Length() >= 2 && info[1].IsBoolean()) readOnly = info[1].As<Napi::Boolean>().Value();
  return StartWorker<GetMemoryChannelAsyncWorker>(this, env, [&](auto& w) {
    w.channelNumber = channelNumber;
    w.readOnly = readOnly;
  });
}

Napi::Value NodeMovane::SelectMemoryChannel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected (channelNumber: number)");
  int channelNumber = info[0].As<Napi::Number>().Int32Value();
  return StartWorker<SelectMemoryChannelAsyncWorker>(this, env, [&](auto& w) { w.channelNumber = channelNumber; });
}

Napi::Value NodeMovane::GetMem(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetMemAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SetBank(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected bank number");
  int bank = info[0].As<Napi::Number>().Int32Value();
  // Optional second argument; without it the bank is set on the current VFO.
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SetBankAsyncWorker>(this, env, [&](auto& w) {
    w.bank = bank;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::MemCount(const Napi::CallbackInfo& info) {
  return StartWorker<MemCountAsyncWorker>(this, info.Env());
}
