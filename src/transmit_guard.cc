#include "transmit_guard.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "async_worker.h"
#include "library_services.h"

namespace {

struct Watch {
  napi_env env;
  // How long an exit waits for the object's call in flight.
  int waitMs;
  bool keyed = false;
  // Past its environment's exit unkey: it keys no more.
  bool sealed = false;
  // Exit paths of other threads using the object: its destructor waits.
  int users = 0;
};

// A call's bound is its port's timeout for each try, for each answer it
// waits for: a set that the backend verifies waits for two (4.7 repeats both
// on each try). Past twice that and a second, the call is taken for stuck.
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

std::map<const NodeMovane*, Watch>& Watched() {
  static auto* watched = new std::map<const NodeMovane*, Watch>();
  return *watched;
}

// A keying command that failed this way may still have reached the radio.
bool MayHaveKeyed(int status) {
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

// Runs f on the object's watch, if it has one, under the watch lock.
template <class F>
void WithWatch(const NodeMovane* owner, F f) {
  std::lock_guard<std::mutex> lock(WatchLock());
  auto it = Watched().find(owner);
  if (it != Watched().end()) f(it->second);
}

std::string ReleaseFailure(int status) { return "Failed to release PTT: " + HamlibErrorText(status); }

// PTT off in one try: an exit waits for the port's timeout at most, never for
// its retries.
int UnkeyOnce(RIG* rig) {
  hamlib_port_t& port = *RigPort(rig);
  short retry = port.retry;
  port.retry = 0;
  int status = rig_set_ptt(rig, RIG_VFO_CURR, RIG_PTT_OFF);
  port.retry = retry;
  return status;
}

void ReportFailure(const std::string& text) { std::fprintf(stderr, "movane: %s\n", text.c_str()); }

// Takes the object's call lock once its call in flight has returned, or gives
// up after waitMs.
bool WaitForCall(std::unique_lock<std::mutex>& call, int waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!call.try_lock()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// PTT off on one object at exit; with its call lock held, its handle stays as
// it is.
void ReleaseAtExit(NodeMovane* owner, int waitMs) {
  std::unique_lock<std::mutex> call(owner->callLock, std::defer_lock);
  bool alone = WaitForCall(call, waitMs);
  bool keyed = false;
  WithWatch(owner, [&](Watch& w) {
    w.sealed = true;
    keyed = w.keyed;
  });
  if (!alone) {
    ReportFailure("PTT not released: a Hamlib call in flight did not return within the port's timeout");
    return;
  }
  if (!keyed || !owner->IsOpen() || !owner->CallHandle()) return;
  std::unique_lock<std::mutex> serial;
  if (!HamlibDebugLogReplaced()) serial = std::unique_lock<std::mutex>(HamlibCallLock());
  int status = UnkeyOnce(owner->CallHandle());
  if (status == RIG_OK) {
    WithWatch(owner, [](Watch& w) { w.keyed = false; });
  } else {
    ReportFailure(ReleaseFailure(status));
  }
}

// The exit unkey of every watched object of the environment (of every
// environment when the process ends under the main thread, which may not wait
// for its workers), on the exiting thread: no promise can settle any more, so
// failures go to standard error.
void ReleaseAll(napi_env env, bool everyEnvironment) {
  std::vector<std::pair<NodeMovane*, int>> owners;
  {
    std::lock_guard<std::mutex> lock(WatchLock());
    for (auto& [owner, watch] : Watched()) {
      if ((everyEnvironment || watch.env == env) && !watch.sealed) {
        watch.users++;
        owners.emplace_back(const_cast<NodeMovane*>(owner), watch.waitMs);
      }
    }
  }
  for (auto [owner, waitMs] : owners) {
    ReleaseAtExit(owner, waitMs);
    std::lock_guard<std::mutex> lock(WatchLock());
    Watched().at(owner).users--;
  }
  WatchReleased().notify_all();
}

}  // namespace

void WatchTransmitter(NodeMovane* owner, ptt_t ptt) {
  if (ptt == RIG_PTT_OFF) return;
  int waitMs = owner->WithHandle([](RIG* rig) {
    if (!rig) return 0;
    const hamlib_port_t& port = *RigPort(rig);
    return kAnswersPerTry * port.timeout * (port.retry + 1) + kWaitMarginMs;
  });
  std::lock_guard<std::mutex> lock(WatchLock());
  auto [it, added] = Watched().try_emplace(owner, Watch{owner->Env(), waitMs});
  if (!added) it->second.waitMs = waitMs;
}

int KeyTransmitter(NodeMovane* owner, RIG* rig, ptt_t ptt) {
  bool sealed = false;
  WithWatch(owner, [&](Watch& w) { sealed = w.sealed; });
  if (sealed && ptt != RIG_PTT_OFF) return -RIG_EINTERNAL;
  int status = rig_set_ptt(rig, RIG_VFO_CURR, ptt);
  WithWatch(owner, [&](Watch& w) {
    if (ptt != RIG_PTT_OFF) {
      w.keyed = w.keyed || MayHaveKeyed(status);
    } else if (status == RIG_OK) {
      w.keyed = false;
    }
  });
  return status;
}

int ReleaseTransmitter(NodeMovane* owner, RIG* rig) {
  bool keyed = false;
  WithWatch(owner, [&](Watch& w) { keyed = w.keyed; });
  if (!keyed) return RIG_OK;
  int status = rig_set_ptt(rig, RIG_VFO_CURR, RIG_PTT_OFF);
  if (status == RIG_OK) WithWatch(owner, [](Watch& w) { w.keyed = false; });
  return status;
}

int ReleaseOutcome(int released, int status, std::string& message) {
  if (status != RIG_OK || released == RIG_OK) return status;
  message = ReleaseFailure(released);
  return released;
}

bool ForgetTransmitter(NodeMovane* owner) {
  std::unique_lock<std::mutex> lock(WatchLock());
  auto it = Watched().find(owner);
  if (it == Watched().end()) return false;
  WatchReleased().wait(lock, [&] { return it->second.users == 0; });
  bool keyed = it->second.keyed && !it->second.sealed;
  Watched().erase(it);
  return keyed;
}

void UnkeyBeforeRelease(RIG* rig) {
  int status = UnkeyOnce(rig);
  if (status != RIG_OK) ReportFailure(ReleaseFailure(status));
}

void InitTransmitGuard(Napi::Env env, Napi::Object exports) {
  // Registered after Node-API's own hook, so it runs first: the objects are
  // still there.
  env.AddCleanupHook([env] { ReleaseAll(env, false); });
  // releaseTransmitters(everyThread): the main thread's exit passes true.
  // It runs from an exit hook, possibly in a worker being terminated, when
  // every value operation fails: it reads its flag with the C API, ignores
  // the statuses and makes no value, so nothing can throw there.
  napi_property_descriptor release = {};
  release.utf8name = "releaseTransmitters";
  release.method = [](napi_env raw, napi_callback_info info) -> napi_value {
    size_t argc = 1;
    napi_value flag = nullptr;
    bool everyThread = false;
    if (napi_get_cb_info(raw, info, &argc, &flag, nullptr, nullptr) == napi_ok && argc > 0 && flag) {
      if (napi_get_value_bool(raw, flag, &everyThread) != napi_ok) everyThread = false;
    }
    ReleaseAll(raw, everyThread);
    return nullptr;
  };
  release.attributes = napi_default;
  napi_define_properties(env, exports, 1, &release);
}
