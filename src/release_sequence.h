// The one order in which a handle goes out of use, whatever its kind, and
// whichever path takes it (close, destroy, the object's collection, an
// exit). Each step when it applies:
//   1. what the object set going undone (PTT off, a rotator stopped), when
//      the object is open and engaged (exit_guard.h);
//   2. the port closed (kClosePort), when it is open, and also when the undo
//      found the line lost;
//   3. for a kind that can (ReleaseKind::undoReopened), when the object is
//      engaged and its port is closed (it was, or the line was lost): the
//      port opened once more for the undo, and closed again;
//   4. the handle cleaned up (kCleanupHandle), which closes an open port
//      itself.
// A path with a promise to report to (message) undoes with Hamlib's retries
// and makes a failure the call's. One without (an exit, a collection) has a
// single try, so that it waits for one port timeout at most, and writes a
// failure to standard error. The object's state follows: closed once its
// port is; no handle for synchronous readers while Hamlib releases it, given
// back when that fails; none for good when Hamlib left it unfit to close.
// An object whose undo failed still counts as engaged, for the next path.
#ifndef MOVANE_RELEASE_SEQUENCE_H
#define MOVANE_RELEASE_SEQUENCE_H

#include <functional>
#include <mutex>
#include <string>

#include "exit_guard.h"
#include "hamlib_services.h"

enum ReleaseSteps : unsigned {
  kClosePort = 1u << 0,
  kCleanupHandle = 1u << 1,
};

// What each step is for one kind of handle.
template <class Handle>
struct ReleaseKind {
  // Undoing what the object set going, with the port's retries or in one try.
  int (*undo)(Handle* handle, bool once);
  // The text of a failed undo, for its reason ("Failed to release PTT:
  // <reason>").
  std::string (*undoFailure)(const std::string& reason);
  int (*close)(Handle* handle);
  int (*cleanup)(Handle* handle);
  // The closed port of an engaged object opened once more, the undo made in
  // one try, and the port closed again, with HamlibPortLock held; null for a
  // kind that does not. *opened: the open succeeded (else the status is the
  // open's); *setAside: the open left the handle unfit to be closed or
  // cleaned up.
  int (*undoReopened)(Handle* handle, bool* opened, bool* setAside);
};

// A status that says the line itself is gone (a serial adapter unplugged, a
// daemon's connection dropped): only the port opened again can carry the
// undo.
inline bool LineLost(int status) { return status == -RIG_EIO || status == RIG_EIO; }

// The call with the port's retries off: an exit that waits for it waits for
// the port's timeout at most, never for its retries.
template <class Call>
int InOneTry(hamlib_port_t& port, Call call) {
  short retry = port.retry;
  port.retry = 0;
  int status = call();
  port.retry = retry;
  return status;
}

// Where a release starts: the object, its handle and whether it is engaged.
template <class Object>
struct Releasing {
  Object* object;  // whose state follows the release; null once it is gone
  typename Object::Handle* handle;
  bool open;
  bool engaged;
};

// The sequence up to the steps named (0: the undo alone, and the port opened
// again for it when the kind can). The port's own failure comes first; then
// a failed undo (its text in message). port: HamlibPortLock, when the caller
// holds it; otherwise it is waited for portWaitMs at most (negative: as long
// as it takes); beforeClose runs just before the port is closed.
template <class Object>
int ReleaseHandle(const ReleaseKind<typename Object::Handle>& kind, const Releasing<Object>& from, unsigned steps,
                  std::string* message, std::unique_lock<std::mutex> port = std::unique_lock<std::mutex>(),
                  const std::function<void(typename Object::Handle*)>& beforeClose = nullptr,
                  int portWaitMs = -1) {
  Object* object = from.object;
  int undone = RIG_OK;
  bool reopen = from.engaged && !from.open && kind.undoReopened;
  if (from.open && from.engaged) {
    undone = kind.undo(from.handle, message == nullptr);
    reopen = LineLost(undone) && kind.undoReopened;
  }
  bool reopenFailed = false;
  int status = RIG_OK;
  if (steps != 0 || reopen) {
    bool cleanup = steps & kCleanupHandle;
    if (!port.owns_lock()) {
      port = std::unique_lock<std::mutex>(HamlibPortLock(), std::defer_lock);
      if (!LockWithin(port, portWaitMs)) {
        ReportExitFailure(kind.undoFailure("another object's open or close held Hamlib's port lock too long"));
        return undone;
      }
    }
    if (cleanup && object) {
      object->SetOpen(false);
      object->SetHandle(nullptr);
    }
    bool open = from.open;
    if (open && ((steps & kClosePort) || reopen)) {
      if (beforeClose) beforeClose(from.handle);
      status = kind.close(from.handle);
      open = status != RIG_OK;
    }
    bool setAside = false;
    if (reopen && !open) {
      bool opened = false;
      undone = kind.undoReopened(from.handle, &opened, &setAside);
      reopenFailed = !opened;
    }
    if (cleanup && !setAside) {
      std::lock_guard<std::mutex> lock(HamlibGlobalLock());
      status = kind.cleanup(from.handle);
    }
    port.unlock();
    if (object && setAside) {
      object->SetOpen(false);
      object->SetHandle(nullptr);
    } else if (object && cleanup && status != RIG_OK) {
      object->SetHandle(from.handle);
      object->SetOpen(open);
    } else if (object && !cleanup && !open) {
      object->SetOpen(false);
    }
  }
  if (undone == RIG_OK) {
    if (object && from.engaged) SetEngaged(*object, false);
    return status;
  }
  std::string failure =
      kind.undoFailure((reopenFailed ? "the port could not be opened again: " : "") + HamlibErrorText(undone));
  if (!message) ReportExitFailure(failure);
  if (status != RIG_OK) return status;
  if (message) *message = failure;
  return undone;
}

// The collection's release of a kind's objects (their machinery calls it
// first thing when an object goes): the object leaves the exit guard's
// watch, and its handle goes through the whole sequence, with no promise
// left to report to.
template <class Object>
typename Object::ReleaseJob CollectHandle(const ReleaseKind<typename Object::Handle>& kind, Object& object,
                                          std::function<void(typename Object::Handle*)> beforeClose = nullptr) {
  bool engaged = LeaveWatch(object);
  return [&kind, engaged, beforeClose](typename Object::Handle* handle, bool open, std::unique_lock<std::mutex> port) {
    ReleaseHandle<Object>(kind, {nullptr, handle, open, engaged}, kClosePort | kCleanupHandle, nullptr,
                          std::move(port), beforeClose);
  };
}

// The exit's undo of one object, in one try (ExitUndo::undo): through its
// port opened again when it is closed, waiting for another object's open or
// close as long as for a call in flight (waitMs). No handle: destroyed, whose
// promise reported a failed undo.
template <class Object>
void UndoAtExit(const ReleaseKind<typename Object::Handle>& kind, ObjectCore& core, int waitMs) {
  Object& object = static_cast<Object&>(core);
  if (typename Object::Handle* handle = object.CallHandle()) {
    ReleaseHandle<Object>(kind, {&object, handle, object.IsOpen(), true}, 0, nullptr, std::unique_lock<std::mutex>(),
                          nullptr, waitMs);
  }
}

#endif
