#include "lifecycle.h"

#include "change_events.h"
#include "release.h"

int NodeMovane::freq_change_cb(RIG* rig, vfo_t vfo, freq_t freq, rig_ptr_t) {
  return FrequencyChanged(rig, vfo, freq);
}

int OpenAsyncWorker::Call(RIG* rig) {
  // Hamlib's rig_open on an open handle closes the port and fails; an open
  // object stays as it is.
  if (owner->IsOpen()) return RIG_OK;
  int status;
  {
    std::lock_guard<std::mutex> port(HamlibPortLock());
    status = owner->OpenPort(rig, errorMessage);
  }
  if (status != RIG_OK) return status;
  rig_set_freq_callback(rig, NodeMovane::freq_change_cb, owner);
  rig_set_ptt_callback(
      rig, [](RIG* handle, vfo_t vfo, ptt_t ptt, rig_ptr_t) { return PttChanged(handle, vfo, ptt); }, nullptr);
  rig_set_trn(rig, RIG_TRN_POLL);
  owner->SetOpen(true);
  NoteOpened(owner, rig);
  return RIG_OK;
}

int CloseAsyncWorker::Call(RIG* rig) {
  if (!owner->IsOpen()) return RIG_OK;
  // A keyed transmitter is unkeyed first; the port is closed whatever that gives.
  return ReleaseRig(owner, rig, kClosePort, errorMessage);
}

bool DestroyAsyncWorker::Here() {
  // A handle whose port is not open is only freed: that takes no thread,
  // unless another object's open or close holds the port lock, or the radio
  // still counts as keyed (its port is opened again to unkey it).
  if (owner->IsOpen() || IsEngaged(*owner)) return false;
  port = std::unique_lock<std::mutex>(HamlibPortLock(), std::try_to_lock);
  return port.owns_lock();
}

int DestroyAsyncWorker::Call(RIG* rig) {
  // A keyed transmitter is unkeyed first; the handle is released whatever that gives.
  return ReleaseRig(owner, rig, kCleanupHandle, errorMessage, std::move(port));
}

Napi::Value NodeMovane::Open(const Napi::CallbackInfo& info) {
  return StartWorker<OpenAsyncWorker>(this, info.Env());
}

Napi::Value NodeMovane::Close(const Napi::CallbackInfo& info) {
  if (!RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<CloseAsyncWorker>(this, info.Env());
}

Napi::Value NodeMovane::Destroy(const Napi::CallbackInfo& info) {
  return StartWorker<DestroyAsyncWorker>(this, info.Env());
}
