// RIT, XIT, tuning step and repeater offsets.
#ifndef MOVANE_OFFSETS_H
#define MOVANE_OFFSETS_H

#include "rig_connection.h"

// Passes its own type to RigWorker, so the base can reach Call without a virtual function. SetRit
// fills offset before Call reads it; the VFO is fixed to the current one.
struct SetRitAsyncWorker : RigWorker<SetRitAsyncWorker> {
  using RigWorker::RigWorker;
  shortfreq_t offset = 0;
  int Call(RIG* rig) { return rig_set_rit(rig, RIG_VFO_CURR, offset); }
};

// Call has Hamlib write into offset and Result reads it afterwards, so Result has a meaning only
// once Call succeeded.
struct GetRitAsyncWorker : RigWorker<GetRitAsyncWorker> {
  using RigWorker::RigWorker;
  shortfreq_t offset = 0;
  int Call(RIG* rig) { return rig_get_rit(rig, RIG_VFO_CURR, &offset); }
  // A double holds whole numbers exactly up to 2^53, far beyond a RIT offset in hertz.
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(offset)); }
};

struct SetXitAsyncWorker : RigWorker<SetXitAsyncWorker> {
  using RigWorker::RigWorker;
  shortfreq_t offset = 0;
  int Call(RIG* rig) { return rig_set_xit(rig, RIG_VFO_CURR, offset); }
};

// The XIT twin of GetRitAsyncWorker: offset is output only, written by Call and read by Result.
struct GetXitAsyncWorker : RigWorker<GetXitAsyncWorker> {
  using RigWorker::RigWorker;
  shortfreq_t offset = 0;
  int Call(RIG* rig) { return rig_get_xit(rig, RIG_VFO_CURR, &offset); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(offset)); }
};

struct ClearRitXitAsyncWorker : RigWorker<ClearRitXitAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG* rig) {
    // XIT is cleared even when clearing RIT failed; the RIT failure is the
    // one reported.
    int rit = rig_set_rit(rig, RIG_VFO_CURR, 0);
    int xit = rig_set_xit(rig, RIG_VFO_CURR, 0);
    // An XIT failure shows only when RIT was cleared: RIG_OK then -RIG_EIO gives -RIG_EIO. When
    // both fail, the XIT status is dropped.
    return rit != RIG_OK ? rit : xit;
  }
};

struct SetTuningStepAsyncWorker : RigWorker<SetTuningStepAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  shortfreq_t step = 0;
  int Call(RIG* rig) { return rig_set_ts(rig, vfo, step); }
};

// The VFO is input and step is output: Hamlib fills it in Call, before Result reads it.
struct GetTuningStepAsyncWorker : RigWorker<GetTuningStepAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  shortfreq_t step = 0;
  int Call(RIG* rig) { return rig_get_ts(rig, vfo, &step); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(step)); }
};

struct SetRepeaterShiftAsyncWorker : RigWorker<SetRepeaterShiftAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  rptr_shift_t shift = RIG_RPT_SHIFT_NONE;
  int Call(RIG* rig) { return rig_set_rptr_shift(rig, vfo, shift); }
};

// Hamlib's text of a shift, null for a value it has no text for (asked only
// for the values its enum can hold).
inline const char* ShiftText(int shift) {
  // The shift comes as an int so that a value outside the enum is compared as a number before the
  // cast. The test relies on NONE and PLUS being the lowest and highest enumerators.
  if (shift < RIG_RPT_SHIFT_NONE || shift > RIG_RPT_SHIFT_PLUS) return nullptr;
  return rig_strptrshift(static_cast<rptr_shift_t>(shift));
}

struct GetRepeaterShiftAsyncWorker : RigWorker<GetRepeaterShiftAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  // Kept in a wrapper whose value is checked as a plain number, since the rig's backend may report
  // one the enum lacks.
  EnumOutput<rptr_shift_t> shift{RIG_RPT_SHIFT_NONE};
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env) {
    const char* text = ShiftText(shift.value);
    // Call has already turned a shift without text into an error; the fallback keeps a null
    // pointer out of String::New.
    return Napi::String::New(env, text ? text : "");
  }
};

struct SetRepeaterOffsetAsyncWorker : RigWorker<SetRepeaterOffsetAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  shortfreq_t offset = 0;
  int Call(RIG* rig) { return rig_set_rptr_offs(rig, vfo, offset); }
};

// Reports the offset as the number Hamlib wrote; the direction is read separately, through
// GetRepeaterShiftAsyncWorker.
struct GetRepeaterOffsetAsyncWorker : RigWorker<GetRepeaterOffsetAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  shortfreq_t offset = 0;
  int Call(RIG* rig) { return rig_get_rptr_offs(rig, vfo, &offset); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(offset)); }
};

#endif
