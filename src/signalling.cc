#include "signalling.h"

#include <algorithm>

#include "boundary_checks.h"
#include "vfo_mode_args.h"

namespace {

// The most digits recvDtmf asks for; radios hold a few dozen.
constexpr int kMaxDtmfDigits = 65535;
// Backends may write more than the maximum they are given (the dummy rig
// copies 17 bytes whatever it is), so the buffer never is smaller.
constexpr size_t kDtmfBufferFloor = 256;

// The text argument at 0, only what its command can carry, and an optional
// VFO at 1.
template <class Worker>
Napi::Value StartTextWorker(NodeMovane* self, const Napi::CallbackInfo& info, const char* message,
                            const TextRule& rule, std::string Worker::*field) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, message);
  std::string text = info[0].As<Napi::String>().Utf8Value();
  std::string fault = TextFault(rule, text);
  if (!fault.empty()) return ThrowTypeError(env, fault);
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<Worker>(self, env, [&](auto& w) {
    w.*field = std::move(text);
    w.vfo = vfo;
  });
}

}  // namespace

void RecvDtmfAsyncWorker::Allocate() {
  digits.assign(std::max(static_cast<size_t>(maxLength) + 1, kDtmfBufferFloor), '\0');
}

Napi::Value RecvDtmfAsyncWorker::Result(Napi::Env env) {
  // The digits are the first `length` bytes of the maxLength + 1 asked for;
  // a count outside that takes all of them.
  size_t size = static_cast<size_t>(maxLength) + 1;
  size_t count = (length < 0 || static_cast<size_t>(length) > size) ? size : static_cast<size_t>(length);
  Napi::Object result = Napi::Object::New(env);
  result.Set("digits", Napi::String::New(env, digits.data(), count));
  result.Set("length", Napi::Number::New(env, length));
  return result;
}

Napi::Value NodeMovane::SendDtmf(const Napi::CallbackInfo& info) {
  return StartTextWorker<SendDtmfAsyncWorker>(this, info, "Expected DTMF digits as string", kDtmfDigits,
                                              &SendDtmfAsyncWorker::digits);
}

Napi::Value NodeMovane::RecvDtmf(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int maxLength = 32;
  if (info.Length() >= 1 && info[0].IsNumber()) maxLength = info[0].As<Napi::Number>().Int32Value();
  // A negative maximum means nothing to Hamlib's backends, and a huge one
  // would allocate gigabytes.
  if (maxLength < 0 || maxLength > kMaxDtmfDigits) {
    return ThrowTypeError(env, ErrorCode::kOutOfRange, "DTMF maximum length must be from 0 to 65535");
  }
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<RecvDtmfAsyncWorker>(this, env, [&](auto& w) {
    w.vfo = vfo;
    w.maxLength = maxLength;
    w.Allocate();
  });
}

Napi::Value NodeMovane::SendMorse(const Napi::CallbackInfo& info) {
  return StartTextWorker<SendMorseAsyncWorker>(this, info, "Expected message as string", kMorseText,
                                               &SendMorseAsyncWorker::message);
}

Napi::Value NodeMovane::StopMorse(const Napi::CallbackInfo& info) {
  return StartVfoWorker<StopMorseAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::WaitMorse(const Napi::CallbackInfo& info) {
  return StartVfoWorker<WaitMorseAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SendVoiceMem(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected channel number");
  int channel = info[0].As<Napi::Number>().Int32Value();
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SendVoiceMemAsyncWorker>(this, env, [&](auto& w) {
    w.channel = channel;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::StopVoiceMem(const Napi::CallbackInfo& info) {
  return StartWorker<StopVoiceMemAsyncWorker>(this, info.Env());
}
