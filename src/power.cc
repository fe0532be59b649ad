/*
 * Converts between relative power (0.0 to 1.0) and milliwatts for a given frequency and mode,
 * leaving the arithmetic to Hamlib. Both methods need an open rig, since the conversion is asked
 * of its handle. They check types, then the power, the frequency and the mode, and start a worker
 * only when all pass.
 */
#include "power.h"

#include "vfo_mode_args.h"

Napi::Value NodeMovane::Power2mW(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 3 || !info[0].IsNumber() || !info[1].IsNumber() || !info[2].IsString()) {
    return ThrowTypeError(env, "Expected power2mW(power, frequency, mode)");
  }
  // Compared after narrowing: 1.00000001 is 1.0f.
  float power = static_cast<float>(info[0].As<Napi::Number>().DoubleValue());
  freq_t frequency = info[1].As<Napi::Number>().DoubleValue();
  if (power < 0.0f || power > 1.0f) return ThrowError(env, ErrorCode::kOutOfRange, "Power must be between 0.0 and 1.0");
  if (!CheckFrequencyRange(env, frequency)) return env.Null();
  rmode_t mode;
  // mode has no value until this succeeds, so the early return must stay ahead of the worker that
  // copies it.
  if (!ParseModeArgument(env, info[2], &mode)) return env.Null();
  return StartWorker<Power2mWAsyncWorker>(this, env, [&](auto& w) {
    w.power = power;
    w.frequency = frequency;
    w.mode = mode;
  });
}

Napi::Value NodeMovane::MW2Power(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 3 || !info[0].IsNumber() || !info[1].IsNumber() || !info[2].IsString()) {
    return ThrowTypeError(env, "Expected mW2power(milliwatts, frequency, mode)");
  }
  // Modulo 2^32: -1 is 4294967295 and out of range.
  unsigned int milliwatts = info[0].As<Napi::Number>().Uint32Value();
  freq_t frequency = info[1].As<Napi::Number>().DoubleValue();
  // The limit is 10 kW and is itself accepted; 10000001 is refused.
  if (milliwatts > 10000000u) {
    return ThrowError(env, ErrorCode::kOutOfRange, "Milliwatts out of reasonable range (max 10,000,000 mW)");
  }
  if (!CheckFrequencyRange(env, frequency)) return env.Null();
  rmode_t mode;
  // The mode is parsed last, so a power or frequency out of range is reported ahead of a bad mode.
  if (!ParseModeArgument(env, info[2], &mode)) return env.Null();
  return StartWorker<MW2PowerAsyncWorker>(this, env, [&](auto& w) {
    w.milliwatts = milliwatts;
    w.frequency = frequency;
    w.mode = mode;
  });
}
