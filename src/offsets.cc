/*
 * Checks the arguments of the RIT, XIT, tuning step and repeater calls, then hands the work to a
 * worker from offsets.h whose Call talks to Hamlib. Setters parse their values into locals first
 * and copy them into the worker through the callable given to StartWorker, so the worker never
 * touches the JavaScript arguments. Getters pass no value, and the worker's Result turns what
 * Hamlib wrote into the JavaScript value. Repeater shifts go in as words from a closed table and
 * come out as Hamlib's own text.
 */
#include "offsets.h"

#include <string>

#include "name_table.h"
#include "vfo_mode_args.h"

namespace {

// The words a program may give for a repeater shift.
const Named<rptr_shift_t> kRepeaterShiftWords[] = {
    {"NONE", RIG_RPT_SHIFT_NONE}, {"none", RIG_RPT_SHIFT_NONE}, {"MINUS", RIG_RPT_SHIFT_MINUS},
    {"minus", RIG_RPT_SHIFT_MINUS}, {"-", RIG_RPT_SHIFT_MINUS}, {"PLUS", RIG_RPT_SHIFT_PLUS},
    {"plus", RIG_RPT_SHIFT_PLUS}, {"+", RIG_RPT_SHIFT_PLUS},
};

// An offset or step: Node-API's 32-bit conversion, widened with its sign.
shortfreq_t Int32Argument(const Napi::CallbackInfo& info, size_t position) {
  // Callers test IsNumber first, as As does not convert. Fractions are dropped, NaN and the
  // infinities give 0, and larger values wrap: 2147483648 becomes -2147483648.
  return info[position].As<Napi::Number>().Int32Value();
}

}  // namespace

// Runs before Result, which relies on it: a read that succeeded with an unnamed value becomes
// -RIG_EPROTO, with the number in errorMessage. A failed read keeps Hamlib's own status, and its
// shift is not judged.
int GetRepeaterShiftAsyncWorker::Call(RIG* rig) {
  int status = rig_get_rptr_shift(rig, vfo, shift.Out());
  // A shift Hamlib has no name for cannot be reported as one.
  if (status == RIG_OK && !ShiftText(shift.value)) {
    errorMessage = "Unknown repeater shift " + std::to_string(shift.value) + " reported by the rig";
    return -RIG_EPROTO;
  }
  return status;
}

Napi::Value NodeMovane::SetRit(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // Tested before the arguments, so on a closed rig they are not looked at.
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected (ritOffset: number)");
  shortfreq_t offset = Int32Argument(info, 0);
  // The callable captures locals by reference and so is valid only until this method returns.
  return StartWorker<SetRitAsyncWorker>(this, env, [&](auto& w) { w.offset = offset; });
}

Napi::Value NodeMovane::GetRit(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartWorker<GetRitAsyncWorker>(this, env);
}

// Same order and number conversion as SetRit: 100.9 is sent as 100, -100.9 as -100.
Napi::Value NodeMovane::SetXit(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected (xitOffset: number)");
  shortfreq_t offset = Int32Argument(info, 0);
  return StartWorker<SetXitAsyncWorker>(this, env, [&](auto& w) { w.offset = offset; });
}

Napi::Value NodeMovane::GetXit(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartWorker<GetXitAsyncWorker>(this, env);
}

// One worker makes both clearing calls, so the caller gets a single outcome for the pair.
Napi::Value NodeMovane::ClearRitXit(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  return StartWorker<ClearRitXitAsyncWorker>(this, env);
}

Napi::Value NodeMovane::SetTuningStep(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected tuning step as number");
  shortfreq_t step = Int32Argument(info, 0);
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SetTuningStepAsyncWorker>(this, env, [&](auto& w) {
    w.vfo = vfo;
    w.step = step;
  });
}

// The VFO is argument 0 here, as a getter has no value before it; in the matching setter it is
// argument 1.
Napi::Value NodeMovane::GetTuningStep(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetTuningStepAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SetRepeaterShift(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected repeater shift as string");
  std::string word = info[0].As<Napi::String>().Utf8Value();
  // Matching is exact: "plus" and "PLUS" are found, "Plus" is not. The row found lies in a static
  // table, so the pointer stays valid.
  const Named<rptr_shift_t>* shift = FindName(kRepeaterShiftWords, word);
  if (!shift) return ThrowTypeError(env, "Invalid repeater shift (must be 'NONE', 'MINUS', or 'PLUS')");
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SetRepeaterShiftAsyncWorker>(this, env, [&](auto& w) {
    w.vfo = vfo;
    w.shift = shift->value;
  });
}

Napi::Value NodeMovane::GetRepeaterShift(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetRepeaterShiftAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SetRepeaterOffset(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected repeater offset as number");
  // The sign is kept and a fraction dropped: 600000.7 becomes 600000.
  shortfreq_t offset = Int32Argument(info, 0);
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SetRepeaterOffsetAsyncWorker>(this, env, [&](auto& w) {
    w.vfo = vfo;
    w.offset = offset;
  });
}

Napi::Value NodeMovane::GetRepeaterOffset(const Napi::CallbackInfo& info) {
  return StartVfoWorker<GetRepeaterOffsetAsyncWorker>(this, info, 0);
}
