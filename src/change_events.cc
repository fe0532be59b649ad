#include "change_events.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "vfo_mode_args.h"

namespace {

// One change, from Hamlib's thread to the JavaScript thread.
struct Change {
  bool ptt;  // a PTT change; otherwise a frequency change
  vfo_t vfo;
  double frequency;
  bool on;
};

// A handle whose callbacks do not print, and where they go.
struct Redirect {
  napi_threadsafe_function listener = nullptr;  // none: nowhere
  uintptr_t id = 0;                             // tells a finalized listener from its successor
};

// Held for a few lines only, never while calling Hamlib or JavaScript:
// the JavaScript thread, the environment's teardown and Hamlib's threads
// meet here.
std::mutex& RedirectLock() {
  static std::mutex lock;
  return lock;
}
// By handle: the callbacks have nothing else to go by that outlives the
// object (Hamlib may call them while the handle is being released).
std::unordered_map<RIG*, Redirect>& Redirects() {
  static auto* redirects = new std::unordered_map<RIG*, Redirect>();
  return *redirects;
}

void CallListener(napi_env env, napi_value listener, void*, void* data) {
  std::unique_ptr<Change> change(static_cast<Change*>(data));
  // The environment is going away.
  if (!env || !listener) return;
  Napi::Env e(env);
  Napi::Value value = change->ptt ? Napi::Boolean::New(e, change->on).As<Napi::Value>()
                                  : Napi::Number::New(e, change->frequency).As<Napi::Value>();
  Napi::Function(env, listener)
      .Call({Napi::String::New(e, change->ptt ? "ptt" : "frequency"), Napi::String::New(e, VfoText(change->vfo)), value});
}

// The environment ended the listener (its teardown): it must not be called
// or released any more.
void ListenerFinalized(napi_env, void* id, void*) {
  std::lock_guard<std::mutex> lock(RedirectLock());
  for (auto& [rig, redirect] : Redirects()) {
    if (redirect.id == reinterpret_cast<uintptr_t>(id)) redirect.listener = nullptr;
  }
}

// True when the handle's changes are redirected (and handed on, if it has
// a listener); false when they are to be printed.
bool HandOn(RIG* rig, const Change& change) {
  std::lock_guard<std::mutex> lock(RedirectLock());
  auto it = Redirects().find(rig);
  if (it == Redirects().end()) return false;
  if (it->second.listener) {
    auto* copy = new Change(change);
    if (napi_call_threadsafe_function(it->second.listener, copy, napi_tsfn_nonblocking) != napi_ok) delete copy;
  }
  return true;
}

// With the lock held, so that the environment's teardown cannot finalize it
// meanwhile; releasing never finalizes at once.
void EndListener(napi_threadsafe_function listener) {
  if (listener) napi_release_threadsafe_function(listener, napi_tsfn_release);
}

}  // namespace

int FrequencyChanged(RIG* rig, vfo_t vfo, freq_t freq) {
  if (!HandOn(rig, Change{false, vfo, freq, false})) printf("Rig changed freq to %0.7f Hz\n", freq);
  return RIG_OK;
}

int PttChanged(RIG* rig, vfo_t vfo, ptt_t ptt) {
  if (!HandOn(rig, Change{true, vfo, 0, ptt == RIG_PTT_ON})) printf("PPT pushed!");
  return RIG_OK;
}

void RedirectChanges(Napi::Env env, RIG* rig, Napi::Value listener) {
  static std::atomic<uintptr_t> lastId{0};
  uintptr_t id = ++lastId;
  napi_threadsafe_function made = nullptr;
  if (listener.IsFunction()) {
    napi_status status = napi_create_threadsafe_function(
        env, listener, nullptr, Napi::String::New(env, "movane:change"), 0, 1, reinterpret_cast<void*>(id),
        ListenerFinalized, nullptr, CallListener, &made);
    // A listener is no reason to keep the process alive.
    if (status == napi_ok) {
      napi_unref_threadsafe_function(env, made);
    } else {
      made = nullptr;
    }
  }
  std::lock_guard<std::mutex> lock(RedirectLock());
  Redirect& redirect = Redirects()[rig];
  EndListener(redirect.listener);
  redirect = Redirect{made, id};
}

void ForgetChanges(RIG* rig) {
  std::lock_guard<std::mutex> lock(RedirectLock());
  auto it = Redirects().find(rig);
  if (it == Redirects().end()) return;
  EndListener(it->second.listener);
  Redirects().erase(it);
}
