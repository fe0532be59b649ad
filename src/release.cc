#include "release.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "change_events.h"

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

std::map<const RigObject*, Watch>& Watched() {
  static auto* watched = new std::map<const RigObject*, Watch>();
  return *watched;
}

// Objects whose Morse Hamlib may still hold, under the watch lock.
std::set<const RigObject*>& MorseQueued() {
  static auto* queued = new std::set<const RigObject*>();
  return *queued;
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
void WithWatch(const RigObject* owner, F f) {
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

// Where a release starts: the object, its handle and what it has set going
// on the radio.
struct Releasing {
  RigObject* object;  // whose state follows the release; null once it is gone
  RIG* rig;
  bool open;
  bool keyed;
  bool morseQueued;
};

// Hamlib 4.6 and later send Morse from a queue on a thread of their own, and
// a close while text is queued leaves that queue locked: the next
// rig_send_morse after an open waits for ever. Close would drop that text
// anyway.
void StopQueuedMorse(RIG* rig) {
#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
  rig_stop_morse(rig, RIG_VFO_CURR);
#else
  (void)rig;
#endif
}

// The port's own failure first, then a failed release of the transmitter.
int ReleaseOutcome(int released, int status, std::string* message) {
  if (status != RIG_OK || released == RIG_OK) return status;
  if (message) *message = ReleaseFailure(released);
  return released;
}

// The release sequence, the one way a radio's handle goes out of use. In its
// one order, each step when it applies:
//   1. PTT off, when the object is open and may have keyed;
//   2. queued Morse stopped, when the port is to be closed;
//   3. the port closed (kClosePort), when it is open;
//   4. the handle cleaned up (kCleanupHandle), which closes an open port
//      itself.
// A path with a promise to report to (message) unkeys with Hamlib's retries
// and makes a failure the call's. One without (an exit, a collection) has a
// single try, so that it waits for one port timeout at most, and writes a
// failure to standard error. The object's state follows: closed once its
// port is; no handle for synchronous readers while Hamlib releases it, given
// back when that fails. port: HamlibPortLock, when the caller holds it.
int Release(const Releasing& from, unsigned steps, std::string* message,
            std::unique_lock<std::mutex> port = std::unique_lock<std::mutex>()) {
  int released = RIG_OK;
  if (from.open && from.keyed) {
    released = message ? rig_set_ptt(from.rig, RIG_VFO_CURR, RIG_PTT_OFF) : UnkeyOnce(from.rig);
    if (released == RIG_OK) {
      WithWatch(from.object, [](Watch& w) { w.keyed = false; });
    } else if (!message) {
      ReportFailure(ReleaseFailure(released));
    }
  }
  if (steps == 0) return released;
  RigObject* object = from.object;
  bool cleanup = steps & kCleanupHandle;
  if (cleanup && object) {
    object->SetOpen(false);
    object->SetHandle(nullptr);
  }
  int status = RIG_OK;
  if (!port.owns_lock()) port = std::unique_lock<std::mutex>(HamlibPortLock());
  if ((steps & kClosePort) && from.open) {
    if (from.morseQueued) StopQueuedMorse(from.rig);
    status = rig_close(from.rig);
  }
  if (cleanup) {
    std::lock_guard<std::mutex> lock(HamlibGlobalLock());
    status = rig_cleanup(from.rig);
    if (status == RIG_OK) ForgetChanges(from.rig);
  }
  port.unlock();
  if (object && cleanup && status != RIG_OK) {
    object->SetHandle(from.rig);
    object->SetOpen(from.open);
  } else if (object && !cleanup && status == RIG_OK) {
    object->SetOpen(false);
    std::lock_guard<std::mutex> lock(WatchLock());
    MorseQueued().erase(object);
  }
  return ReleaseOutcome(released, status, message);
}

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
void ReleaseAtExit(RigObject* owner, int waitMs) {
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
  Release({owner, owner->CallHandle(), true, true, false}, 0, nullptr);
}

// The exit unkey of every watched object of the environment (of every
// environment when the process ends under the main thread, which may not wait
// for its workers), on the exiting thread: no promise can settle any more, so
// failures go to standard error.
void ReleaseAll(napi_env env, bool everyEnvironment) {
  std::vector<std::pair<RigObject*, int>> owners;
  {
    std::lock_guard<std::mutex> lock(WatchLock());
    for (auto& [owner, watch] : Watched()) {
      if ((everyEnvironment || watch.env == env) && !watch.sealed) {
        watch.users++;
        owners.emplace_back(const_cast<RigObject*>(owner), watch.waitMs);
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

// A collected object's release (the object's machinery calls it first thing
// when the object goes; it waits while another thread's exit path is using
// the object): the object leaves the watch, and its handle goes through the
// whole sequence, with no promise left to report to.
RigObject::ReleaseJob Collect(RigObject& object) {
  Releasing from{nullptr, nullptr, false, false, false};
  {
    std::unique_lock<std::mutex> lock(WatchLock());
    auto it = Watched().find(&object);
    if (it != Watched().end()) {
      WatchReleased().wait(lock, [&] { return it->second.users == 0; });
      from.keyed = it->second.keyed && !it->second.sealed;
      Watched().erase(it);
    }
    from.morseQueued = MorseQueued().erase(&object) > 0;
  }
  return [from](RIG* rig, bool open, std::unique_lock<std::mutex> port) mutable {
    from.rig = rig;
    from.open = open;
    Release(from, kClosePort | kCleanupHandle, nullptr, std::move(port));
  };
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

int ReleaseRig(NodeMovane* owner, RIG* rig, unsigned steps, std::string& message) {
  Releasing from{owner, rig, owner->IsOpen(), false, false};
  {
    std::lock_guard<std::mutex> lock(WatchLock());
    auto it = Watched().find(owner);
    from.keyed = it != Watched().end() && it->second.keyed;
    from.morseQueued = MorseQueued().count(owner) > 0;
  }
  return Release(from, steps, &message);
}

void NoteMorseQueued(NodeMovane* owner) {
  std::lock_guard<std::mutex> lock(WatchLock());
  MorseQueued().insert(owner);
}

void InitRelease(Napi::Env env, Napi::Object exports) {
  RigObject::SetReleaser(&Collect);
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
