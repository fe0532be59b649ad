/*
 * Provides the two helpers behind the internals object: one queues a combined reading of position
 * and status, the other answers at once with the number of pending jobs. Both take the rotator as
 * an argument, not as the receiver.
 */
#include "rotator_state.h"

#include "rotator_motion.h"

namespace {

// Null means the argument was refused; both callers then return without touching a rotator.
NodeRotator* RotatorArgument(const Napi::CallbackInfo& info) {
  return NodeRotator::FromArgument(info, "Expected a Rotator");
}

Napi::Value Snapshot(const Napi::CallbackInfo& info) {
  NodeRotator* owner = RotatorArgument(info);
  if (!owner || !owner->RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<RotatorSnapshotWorker>(owner, info.Env());
}

// Works on a closed rotator too, as it makes no Hamlib call.
Napi::Value QueueLength(const Napi::CallbackInfo& info) {
  NodeRotator* owner = RotatorArgument(info);
  if (!owner) return info.Env().Null();
  return Napi::Number::New(info.Env(), static_cast<double>(owner->PendingCount()));
}

}  // namespace

int RotatorSnapshotWorker::Call(ROT* rot) {
  // The first failure ends the snapshot: its text is the rejection.
  if (rot->caps->get_position) {
    Record(rot_get_position(rot, &azimuth, &elevation));
    readPosition = resultCode == RIG_OK;
  }
  // A model without get_position arrives here with the result code still unset by any reading; a
  // failed position skips the status.
  if (resultCode == RIG_OK && rot->caps->get_status) {
    Record(rot_get_status(rot, status.Out()));
    readStatus = resultCode == RIG_OK;
  }
  return resultCode;
}

Napi::Value RotatorSnapshotWorker::Result(Napi::Env env) {
  Napi::Object result = Napi::Object::New(env);
  if (readPosition) {
    result.Set("azimuth", AngleValue(azimuth));
    result.Set("elevation", AngleValue(elevation));
  }
  // A missing key says the model does not report a status; an empty array says that no flag is
  // set.
  if (readStatus) result.Set("status", StatusNames(env, status.value));
  return result;
}

Napi::Object RotatorInternals(Napi::Env env) {
  Napi::Object internals = Napi::Object::New(env);
  internals.Set("snapshot", Napi::Function::New(env, Snapshot, "snapshot"));
  internals.Set("queueLength", Napi::Function::New(env, QueueLength, "queueLength"));
  return internals;
}
