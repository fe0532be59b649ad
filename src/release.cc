#include "release.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>

#include "exit_guard.h"
#include "release_sequence.h"

#include "change_events.h"
#include "crash_unkey.h"

namespace {

// A text handed to Hamlib: when, and how many Morse units it lasts.
struct MorseText {
  std::chrono::steady_clock::time_point sent;
  int units;
};
// The most texts kept for an object: the oldest are the first sent.
constexpr size_t kMorseTextsKept = 64;

// Objects whose Morse Hamlib may still hold, and their texts, under its lock.
std::mutex& MorseLock() {
  static auto* lock = new std::mutex();
  return *lock;
}
std::map<const RigObject*, std::deque<MorseText>>& MorseQueued() {
  static auto* queued = new std::map<const RigObject*, std::deque<MorseText>>();
  return *queued;
}

std::string ReleaseFailure(const std::string& reason) { return "Failed to release PTT: " + reason; }

int Unkey(RIG* rig, bool once) {
  auto unkey = [rig] { return rig_set_ptt(rig, RIG_VFO_CURR, RIG_PTT_OFF); };
  int status = once ? InOneTry(*RigPort(rig), unkey) : unkey();
  if (status == RIG_OK) DisarmCrashUnkey(rig);
  return status;
}

// The port's file goes with these: a fatal signal must not write to whatever
// takes its number.
int CloseRig(RIG* rig) {
  DisarmCrashUnkey(rig);
  return rig_close(rig);
}

// A released handle's change callbacks go with it.
int CleanupRig(RIG* rig) {
  DisarmCrashUnkey(rig);
  int status = rig_cleanup(rig);
  if (status == RIG_OK) ForgetChanges(rig);
  return status;
}

// A keyed radio whose port is closed (its line was lost, or the unkey found
// it so): the port opened once more, PTT off in one try, the port closed
// again. A serial device that is gone is not waited for (Hamlib would try
// four times, half a second apart).
int UnkeyReopened(RIG* rig, bool* opened, bool* setAside) {
  const hamlib_port_t& port = *RigPort(rig);
  *opened = false;
  *setAside = false;
  if (port.type.rig == RIG_PORT_SERIAL && access(port.pathname, F_OK) != 0) return -RIG_EIO;
  std::string ignored;
  int status = NodeMovane::OpenHandle(rig, ignored, setAside);
  if (status != RIG_OK) return status;
  *opened = true;
  status = Unkey(rig, true);
  rig_close(rig);
  return status;
}

const ReleaseKind<RIG> kRadio = {&Unkey, &ReleaseFailure, &CloseRig, &CleanupRig, &UnkeyReopened};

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

// Morse that Hamlib may hold is stopped before the port closes.
std::function<void(RIG*)> MorseStop(bool morseQueued) {
  if (!morseQueued) return nullptr;
  return &StopQueuedMorse;
}

void UnkeyAtExit(ObjectCore& object, int waitMs) { UndoAtExit<RigObject>(kRadio, object, waitMs); }

const ExitUndo kUnkey = {"PTT not released: a Hamlib call in flight did not return within the port's timeout",
                         &UnkeyAtExit};

// A collected object's release: also the Morse it may have queued.
RigObject::ReleaseJob Collect(RigObject& object) {
  bool morseQueued;
  {
    std::lock_guard<std::mutex> lock(MorseLock());
    morseQueued = MorseQueued().erase(&object) > 0;
  }
  return CollectHandle(kRadio, object, MorseStop(morseQueued));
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
  // What a fatal signal can still send, while the radio may be keyed.
  if (IsEngaged(*owner)) {
    ArmCrashUnkey(rig);
  } else {
    DisarmCrashUnkey(rig);
  }
  return status;
}

void NoteOpened(NodeMovane* owner, RIG* rig) {
  if (IsEngaged(*owner)) ArmCrashUnkey(rig);
}

int ReleaseRig(NodeMovane* owner, RIG* rig, unsigned steps, std::string& message, std::unique_lock<std::mutex> port) {
  bool morseQueued;
  {
    std::lock_guard<std::mutex> lock(MorseLock());
    morseQueued = MorseQueued().count(owner) > 0;
  }
  RigObject* object = owner;
  int status = ReleaseHandle<RigObject>(kRadio, {object, rig, owner->IsOpen(), IsEngaged(*owner)}, steps, &message,
                                        std::move(port), MorseStop(morseQueued));
  // A closed port holds no Morse any more.
  if (!(steps & kCleanupHandle) && !owner->IsOpen()) {
    std::lock_guard<std::mutex> lock(MorseLock());
    MorseQueued().erase(owner);
  }
  return status;
}

void NoteMorseQueued(NodeMovane* owner, int units) {
  std::lock_guard<std::mutex> lock(MorseLock());
  std::deque<MorseText>& texts = MorseQueued()[owner];
  texts.push_back({std::chrono::steady_clock::now(), units});
  if (texts.size() > kMorseTextsKept) texts.pop_front();
}

std::chrono::steady_clock::time_point MorseSentBy(NodeMovane* owner, std::chrono::milliseconds unit) {
  std::chrono::steady_clock::time_point last{};
  std::lock_guard<std::mutex> lock(MorseLock());
  auto it = MorseQueued().find(owner);
  if (it == MorseQueued().end()) return last;
  // Each text starts when it was sent or when the one before it ends.
  for (const MorseText& text : it->second) last = std::max(last, text.sent) + text.units * unit;
  return last;
}

void InitRelease() { RigObject::SetReleaser(&Collect); }
