#include "release.h"

#include <mutex>
#include <set>

#include "exit_guard.h"

namespace {

// Objects whose Morse Hamlib may still hold, under its lock.
std::mutex& MorseLock() {
  static auto* lock = new std::mutex();
  return *lock;
}
std::set<const RigObject*>& MorseQueued() {
  static auto* queued = new std::set<const RigObject*>();
  return *queued;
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
      if (from.object) SetEngaged(*from.object, false);
    } else if (!message) {
      ReportExitFailure(ReleaseFailure(released));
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
  }
  port.unlock();
  if (object && cleanup && status != RIG_OK) {
    object->SetHandle(from.rig);
    object->SetOpen(from.open);
  } else if (object && !cleanup && status == RIG_OK) {
    object->SetOpen(false);
    std::lock_guard<std::mutex> lock(MorseLock());
    MorseQueued().erase(object);
  }
  return ReleaseOutcome(released, status, message);
}

// The exit's unkey, in one try.
void UnkeyAtExit(ObjectCore& core) {
  RigObject& owner = static_cast<RigObject&>(core);
  if (RIG* rig = owner.CallHandle()) Release({&owner, rig, true, true, false}, 0, nullptr);
}

const ExitUndo kUnkey = {"PTT not released: a Hamlib call in flight did not return within the port's timeout",
                         &UnkeyAtExit};

// A collected object's release (the object's machinery calls it first thing
// when the object goes; it waits while another thread's exit path is using
// the object): the object leaves the watch, and its handle goes through the
// whole sequence, with no promise left to report to.
RigObject::ReleaseJob Collect(RigObject& object) {
  Releasing from{nullptr, nullptr, false, false, false};
  from.keyed = LeaveWatch(object);
  {
    std::lock_guard<std::mutex> lock(MorseLock());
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
  int waitMs = owner->WithHandle([](RIG* rig) { return rig ? CallBoundMs(*RigPort(rig)) : 0; });
  WatchObject(*owner, owner->Env(), waitMs, kUnkey);
}

int KeyTransmitter(NodeMovane* owner, RIG* rig, ptt_t ptt) {
  if (ptt != RIG_PTT_OFF && !MayEngage(*owner)) return -RIG_EINTERNAL;
  int status = rig_set_ptt(rig, RIG_VFO_CURR, ptt);
  if (ptt != RIG_PTT_OFF) {
    if (MayHaveReached(status)) SetEngaged(*owner, true);
  } else if (status == RIG_OK) {
    SetEngaged(*owner, false);
  }
  return status;
}

int ReleaseRig(NodeMovane* owner, RIG* rig, unsigned steps, std::string& message) {
  Releasing from{owner, rig, owner->IsOpen(), IsEngaged(*owner), false};
  {
    std::lock_guard<std::mutex> lock(MorseLock());
    from.morseQueued = MorseQueued().count(owner) > 0;
  }
  return Release(from, steps, &message);
}

void NoteMorseQueued(NodeMovane* owner) {
  std::lock_guard<std::mutex> lock(MorseLock());
  MorseQueued().insert(owner);
}

void InitRelease() { RigObject::SetReleaser(&Collect); }
