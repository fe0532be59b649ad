/*
 * Exposes tone, code, PTT and DCD access to JavaScript by picking a worker type for each method.
 * The setters share StartToneSet, which checks the number, reads the optional VFO and fills the
 * worker; the getters pass their arguments straight to StartVfoWorker. Each worker type is tied to
 * one Hamlib function, so the template argument alone decides what is read or set, and a mismatch
 * with the method's name would still compile.
 */
#include "tones.h"

namespace {

// The set methods: a number (converted to 32 unsigned bits: -1 is
// 4294967295, NaN is 0), then an optional VFO.
template <class Worker>
Napi::Value StartToneSet(NodeMovane* self, const Napi::CallbackInfo& info, const char* message) {
  Napi::Env env = info.Env();
  // The number is mandatory, and the caller's message tells the user which kind of value was
  // missing; no worker starts.
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, message);
  // Fractions are dropped: a CTCSS tone of 88.5 Hz must be given as 885, since 88.5 would become
  // 88, or 8.8 Hz.
  tone_t value = info[0].As<Napi::Number>().Uint32Value();
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<Worker>(self, env, [&](auto& w) {
    w.value = value;
    w.vfo = vfo;
  });
}

}  // namespace

Napi::Value NodeMovane::SetCtcssTone(const Napi::CallbackInfo& info) {
  return StartToneSet<SetCtcssToneAsyncWorker>(this, info, "Expected tone frequency as number");
}
Napi::Value NodeMovane::GetCtcssTone(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetCtcssToneAsyncWorker>(this, info, 0);
}
Napi::Value NodeMovane::SetDcsCode(const Napi::CallbackInfo& info) {
  return StartToneSet<SetDcsCodeAsyncWorker>(this, info, "Expected DCS code as number");
}
Napi::Value NodeMovane::GetDcsCode(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetDcsCodeAsyncWorker>(this, info, 0);
}
Napi::Value NodeMovane::SetCtcssSql(const Napi::CallbackInfo& info) {
  return StartToneSet<SetCtcssSqlAsyncWorker>(this, info, "Expected CTCSS SQL tone frequency as number");
}
Napi::Value NodeMovane::GetCtcssSql(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetCtcssSqlAsyncWorker>(this, info, 0);
}
Napi::Value NodeMovane::SetDcsSql(const Napi::CallbackInfo& info) {
  return StartToneSet<SetDcsSqlAsyncWorker>(this, info, "Expected DCS SQL code as number");
}
Napi::Value NodeMovane::GetDcsSql(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetDcsSqlAsyncWorker>(this, info, 0);
}
Napi::Value NodeMovane::GetPtt(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetPttAsyncWorker>(this, info, 0);
}
Napi::Value NodeMovane::GetDcd(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetDcdAsyncWorker>(this, info, 0);
}
