/*
 * Call copies what it needs out of the RIG into the worker's fields, and Result later builds the
 * JavaScript object from those fields alone. Result therefore never touches the handle, which
 * another queued call may be using by then.
 */
#include "capabilities.h"

#include "levels.h"
#include "scan_ops.h"

int CapabilitiesAsyncWorker::Call(RIG* rig) {
  const rig_caps* caps = rig->caps;
  for (const freq_range_t& range : rig->state.rx_range_list) {
    // An end marker closes the list early; a list that fills the whole array ends with the array.
    if (RIG_IS_FRNG_END(range)) break;
    receiveRanges.emplace_back(range.startf, range.endf);
  }
  // With every bit set in the question, the answer is the mask of all levels the radio can read.
  readLevels = rig_has_get_level(rig, ~setting_t{0});
  setLevels = rig_has_set_level(rig, ~setting_t{0});
  // An offset the backend can both set and read back, up to its limit.
  if (caps->set_rit && caps->get_rit) maxRit = rig->state.max_rit;
  if (caps->set_xit && caps->get_xit) maxXit = rig->state.max_xit;
  vfoOperations = VfoOperationsOf(rig);
  targetable = caps->targetable_vfo;
  return RIG_OK;
}

Napi::Value CapabilitiesAsyncWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  Napi::Array ranges = Napi::Array::New(env, receiveRanges.size());
  for (size_t i = 0; i < receiveRanges.size(); i++) {
    Napi::Object range = Napi::Object::New(env);
    range.Set("start", Napi::Number::New(env, receiveRanges[i].first));
    range.Set("end", Napi::Number::New(env, receiveRanges[i].second));
    ranges.Set(static_cast<uint32_t>(i), range);
  }
  result.Set("receiveRanges", ranges);
  Napi::Object levels = Napi::Object::New(env);
  levels.Set("read", LevelNames(env, readLevels));
  levels.Set("set", LevelNames(env, setLevels));
  result.Set("levels", levels);
  // Stays 0 when the backend lacks either the setter or the getter.
  result.Set("maxRit", Napi::Number::New(env, static_cast<double>(maxRit)));
  result.Set("maxXit", Napi::Number::New(env, static_cast<double>(maxXit)));
  result.Set("vfoOperations", VfoOperationNames(env, vfoOperations));
  Napi::Object reaches = Napi::Object::New(env);
  // With only RIG_TARGETABLE_FREQ set in the mask, frequency is true and mode false.
  reaches.Set("frequency", Napi::Boolean::New(env, (targetable & RIG_TARGETABLE_FREQ) != 0));
  reaches.Set("mode", Napi::Boolean::New(env, (targetable & RIG_TARGETABLE_MODE) != 0));
  result.Set("targetable", reaches);
  return result;
}
