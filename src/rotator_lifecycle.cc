#include "rotator_lifecycle.h"

namespace {

std::string StopFailure(const std::string& reason) { return "Failed to stop the rotator: " + reason; }

int StopTurning(ROT* rot, bool once) {
  // A model without a stop command finishes its own move: nothing more can
  // be done.
  if (!rot->caps->stop) return RIG_OK;
  auto stop = [rot] { return rot_stop(rot); };
  return once ? InOneTry(*RotPort(rot), stop) : stop();
}

// No reopening step: a controller whose line was lost goes on to the end of
// its move, as before.
const ReleaseKind<ROT> kRotator = {&StopTurning, &StopFailure, &rot_close, &rot_cleanup, nullptr};

void StopAtExit(ObjectCore& object, int waitMs) { UndoAtExit<RotObject>(kRotator, object, waitMs); }

const ExitUndo kStop = {"Rotator not stopped: a Hamlib call in flight did not return within the port's timeout",
                        &StopAtExit};

RotObject::ReleaseJob Collect(RotObject& object) { return CollectHandle(kRotator, object); }

// close (kClosePort) and destroy (kCleanupHandle), with callLock held: a
// turning rotator is stopped first; the port is closed, or the handle
// released, whatever that gives.
int ReleaseRotator(NodeRotator* owner, ROT* rot, unsigned steps, std::string& message) {
  RotObject* object = owner;
  return ReleaseHandle<RotObject>(kRotator, {object, rot, owner->IsOpen(), IsEngaged(*owner)}, steps, &message);
}

}  // namespace

int RotatorOpenWorker::Call(ROT* rot) {
  // Hamlib's rot_open refuses an open handle; an open object stays as it is.
  if (owner->IsOpen()) return RIG_OK;
  std::lock_guard<std::mutex> port(HamlibPortLock());
  int status = rot_open(rot);
  // A backend whose own open fails leaves the port open and the handle
  // marked open: it is closed again, so that the next open can start afresh.
  if (status != RIG_OK) {
    rot_close(rot);
    return status;
  }
  owner->SetOpen(true);
  return RIG_OK;
}

int RotatorCloseWorker::Call(ROT* rot) {
  if (!owner->IsOpen()) return RIG_OK;
  return ReleaseRotator(owner, rot, kClosePort, errorMessage);
}

int RotatorDestroyWorker::Call(ROT* rot) { return ReleaseRotator(owner, rot, kCleanupHandle, errorMessage); }

void WatchTurning(NodeRotator* owner) {
  int waitMs = owner->WithHandle([](ROT* rot) { return rot ? CallBoundMs(*RotPort(rot)) : 0; });
  WatchObject(*owner, owner->Env(), waitMs, kStop);
}

int StopRotator(NodeRotator* owner, ROT* rot) {
  int status = rot_stop(rot);
  if (status == RIG_OK) SetEngaged(*owner, false);
  return status;
}

void InitRotatorRelease() { RotObject::SetReleaser(&Collect); }

Napi::Value NodeRotator::Open(const Napi::CallbackInfo& info) {
  return StartWorker<RotatorOpenWorker>(this, info.Env());
}

Napi::Value NodeRotator::Close(const Napi::CallbackInfo& info) {
  if (!RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<RotatorCloseWorker>(this, info.Env());
}

Napi::Value NodeRotator::Destroy(const Napi::CallbackInfo& info) {
  return StartWorker<RotatorDestroyWorker>(this, info.Env());
}
