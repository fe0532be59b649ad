#include "exit_guard.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "hamlib_services.h"

namespace {

struct Watch {
  napi_env env;
  int waitMs;
  const ExitUndo* undo;
  bool engaged = false;
  // Past its environment's exit: nothing is set going any more.
  bool sealed = false;
  // Exit paths of other threads using the object: its collection waits.
  int users = 0;
};

constexpr int kAnswersPerTry = 2;
constexpr int kWaitMarginMs = 1000;

// The watch and its lock are never destroyed: an exit path may still use
// them while statics are torn down.
std::mutex& WatchLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

// Signalled when an exit path is done with an object.
std::condition_variable& WatchReleased() {
  static auto* released = new std::condition_variable();
  return *released;
}

std::map<const ObjectCore*, Watch>& Watched() {
  static auto* watched = new std::map<const ObjectCore*, Watch>();
  return *watched;
}

// Runs f on the object's watch, if it has one, under the watch lock.
template <class F>
void WithWatch(const ObjectCore& object, F f) {
  std::lock_guard<std::mutex> lock(WatchLock());
  auto it = Watched().find(&object);
  if (it != Watched().end()) f(it->second);
}

// One object at exit: with its call lock held, its handle stays as it is.
void UndoOne(ObjectCore& object, int waitMs, const ExitUndo& undo) {
  std::unique_lock<std::mutex> call(object.callLock, std::defer_lock);
  bool alone = LockWithin(call, waitMs);
  bool engaged = false;
  WithWatch(object, [&](Watch& w) {
    w.sealed = true;
    engaged = w.engaged;
  });
  if (!alone) {
    ReportExitFailure(undo.stuck);
    return;
  }
  // A closed object may be engaged still (its line was lost): its kind's
  // undo says what it can do then.
  if (!engaged) return;
  std::unique_lock<std::mutex> serial;
  if (!HamlibDebugLogReplaced()) serial = std::unique_lock<std::mutex>(HamlibCallLock());
  undo.undo(object, waitMs);
}

// Every watched object of the environment (of every environment when the
// process ends under the main thread, which may not wait for its workers),
// on the exiting thread.
void UndoAll(napi_env env, bool everyEnvironment) {
  struct Due {
    ObjectCore* object;
    int waitMs;
    const ExitUndo* undo;
  };
  std::vector<Due> due;
  {
    std::lock_guard<std::mutex> lock(WatchLock());
    for (auto& [object, watch] : Watched()) {
      if ((everyEnvironment || watch.env == env) && !watch.sealed) {
        watch.users++;
        due.push_back({const_cast<ObjectCore*>(object), watch.waitMs, watch.undo});
      }
    }
  }
  for (const Due& d : due) {
    UndoOne(*d.object, d.waitMs, *d.undo);
    std::lock_guard<std::mutex> lock(WatchLock());
    Watched().at(d.object).users--;
  }
  WatchReleased().notify_all();
}

}  // namespace

bool LockWithin(std::unique_lock<std::mutex>& lock, int waitMs) {
  if (waitMs < 0) {
    lock.lock();
    return true;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!lock.try_lock()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int CallBoundMs(const hamlib_port_t& port) {
  return kAnswersPerTry * port.timeout * (port.retry + 1) + kWaitMarginMs;
}

bool MayHaveReached(int status) {
  switch (status < 0 ? -status : status) {
    case RIG_OK:
    case RIG_ETIMEOUT:
    case RIG_EIO:
    case RIG_EPROTO:
    case RIG_ETRUNC:
      return true;
    default:
      return false;
  }
}

void ReportExitFailure(const std::string& text) { std::fprintf(stderr, "movane: %s\n", text.c_str()); }

void WatchObject(ObjectCore& object, napi_env env, int waitMs, const ExitUndo& undo) {
  std::lock_guard<std::mutex> lock(WatchLock());
  auto [it, added] = Watched().try_emplace(&object, Watch{env, waitMs, &undo});
  if (!added) it->second.waitMs = waitMs;
}

bool MayEngage(const ObjectCore& object) {
  bool sealed = false;
  WithWatch(object, [&](Watch& w) { sealed = w.sealed; });
  return !sealed;
}

void SetEngaged(const ObjectCore& object, bool engaged) {
  WithWatch(object, [&](Watch& w) { w.engaged = engaged; });
}

bool IsEngaged(const ObjectCore& object) {
  bool engaged = false;
  WithWatch(object, [&](Watch& w) { engaged = w.engaged; });
  return engaged;
}

bool LeaveWatch(const ObjectCore& object) {
  std::unique_lock<std::mutex> lock(WatchLock());
  auto it = Watched().find(&object);
  if (it == Watched().end()) return false;
  WatchReleased().wait(lock, [&] { return it->second.users == 0; });
  bool engaged = it->second.engaged && !it->second.sealed;
  Watched().erase(it);
  return engaged;
}

void InstallExitGuard(Napi::Env env, Napi::Object exports) {
  // Registered after Node-API's own hook, so it runs first: the objects are
  // still there.
  env.AddCleanupHook([env] { UndoAll(env, false); });
  // releaseAtExit(everyThread): the main thread's exit passes true. It runs
  // from an exit hook, possibly in a worker being terminated, when every
  // value operation fails: it reads its flag with the C API, ignores the
  // statuses and makes no value, so nothing can throw there.
  napi_property_descriptor release = {};
  release.utf8name = "releaseAtExit";
  release.method = [](napi_env raw, napi_callback_info info) -> napi_value {
    size_t argc = 1;
    napi_value flag = nullptr;
    bool everyThread = false;
    if (napi_get_cb_info(raw, info, &argc, &flag, nullptr, nullptr) == napi_ok && argc > 0 && flag) {
      if (napi_get_value_bool(raw, flag, &everyThread) != napi_ok) everyThread = false;
    }
    UndoAll(raw, everyThread);
    return nullptr;
  };
  release.attributes = napi_default;
  napi_define_properties(env, exports, 1, &release);
}
