// The one order in which a handle goes out of use, whatever its kind, and
// whichever path takes it (close, destroy, the object's collection, an
// exit). Each step when it applies:
//   1. what the object set going undone (PTT off, a rotator stopped), when
//      the object is open and engaged (exit_guard.h);
//   2. the port closed (kClosePort), when it is open;
//   3. the handle cleaned up (kCleanupHandle), which closes an open port
//      itself.
// A path with a promise to report to (message) undoes with Hamlib's retries
// and makes a failure the call's. One without (an exit, a collection) has a
// single try, so that it waits for one port timeout at most, and writes a
// failure to standard error. The object's state follows: closed once its
// port is; no handle for synchronous readers while Hamlib releases it, given
// back when that fails.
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
  // The text of a failed undo ("Failed to release PTT: <Hamlib text>").
  std::string (*undoFailure)(int status);
  int (*close)(Handle* handle);
  int (*cleanup)(Handle* handle);
};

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

// The sequence up to the steps named (0: the undo alone). The port's own
// failure comes first; then a failed undo (its text in message). port:
// HamlibPortLock, when the caller holds it; beforeClose runs just before the
// port is closed.
template <class Object>
int ReleaseHandle(const ReleaseKind<typename Object::Handle>& kind, const Releasing<Object>& from, unsigned steps,
                  std::string* message, std::unique_lock<std::mutex> port = std::unique_lock<std::mutex>(),
                  const std::function<void(typename Object::Handle*)>& beforeClose = nullptr) {
  int undone = RIG_OK;
  if (from.open && from.engaged) {
    undone = kind.undo(from.handle, message == nullptr);
    if (undone == RIG_OK) {
      if (from.object) SetEngaged(*from.object, false);
    } else if (!message) {
      ReportExitFailure(kind.undoFailure(undone));
    }
  }
  if (steps == 0) return undone;
  Object* object = from.object;
  bool cleanup = steps & kCleanupHandle;
  if (cleanup && object) {
    object->SetOpen(false);
    object->SetHandle(nullptr);
  }
  int status = RIG_OK;
  if (!port.owns_lock()) port = std::unique_lock<std::mutex>(HamlibPortLock());
  if ((steps & kClosePort) && from.open) {
    if (beforeClose) beforeClose(from.handle);
    status = kind.close(from.handle);
  }
  if (cleanup) {
    std::lock_guard<std::mutex> lock(HamlibGlobalLock());
    status = kind.cleanup(from.handle);
  }
  port.unlock();
  if (object && cleanup && status != RIG_OK) {
    object->SetHandle(from.handle);
    object->SetOpen(from.open);
  } else if (object && !cleanup && status == RIG_OK) {
    object->SetOpen(false);
  }
  if (status != RIG_OK || undone == RIG_OK) return status;
  if (message) *message = kind.undoFailure(undone);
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

// The exit's undo of one object, in one try (ExitUndo::undo).
template <class Object>
void UndoAtExit(const ReleaseKind<typename Object::Handle>& kind, ObjectCore& core) {
  Object& object = static_cast<Object&>(core);
  if (typename Object::Handle* handle = object.CallHandle()) {
    ReleaseHandle<Object>(kind, {&object, handle, true, true}, 0, nullptr);
  }
}

#endif
