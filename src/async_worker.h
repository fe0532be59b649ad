// The one shape of every asynchronous method, whatever Hamlib handle its
// object owns: a worker that makes its Hamlib call on its object's own thread
// and settles its promise on the JavaScript thread.
#ifndef MOVANE_ASYNC_WORKER_H
#define MOVANE_ASYNC_WORKER_H

#include <napi.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "error_codes.h"
#include "hamlib_services.h"

class MovaneAsyncWorker {
 public:
  // name: the method's JavaScript name ("getFrequency"); object: the
  // JavaScript object, kept alive (and so its handle) while the call is
  // pending.
  MovaneAsyncWorker(Napi::Env env, const char* name, Napi::Object object);
  virtual ~MovaneAsyncWorker() = default;
  MovaneAsyncWorker(const MovaneAsyncWorker&) = delete;
  MovaneAsyncWorker& operator=(const MovaneAsyncWorker&) = delete;

  Napi::Promise GetPromise() const { return deferred.Promise(); }

  // The Hamlib part, on the object's thread.
  virtual void Execute() = 0;
  // On the JavaScript thread, with no earlier call of the object unsettled:
  // makes the call here when it can finish at once and needs nothing that
  // another thread may hold; false: it goes to the object's thread.
  virtual bool ExecuteHere() { return false; }
  // The shared completion rule, on the JavaScript thread: reject when the
  // call failed with a message, otherwise resolve with the worker's result.
  // Runs in the call's async context, named after its method
  // ("movane:getFrequency"), so async_hooks and diagnostics see what it is.
  void Settle();

 protected:
  virtual Napi::Value Outcome(Napi::Env env) = 0;

  // Records a status; a failure gets Hamlib's text unless one is set already.
  void Record(int status);

 public:
  // A failure of the module's own, on the object's thread: its code and
  // message; returns the status the call then reports (-1).
  int Refuse(ErrorCode code, std::string message);

  int resultCode = 0;
  std::string errorMessage;
  // uv_hrtime() when it was queued (JavaScript thread).
  uint64_t submitted = 0;
  // Set for the module's own failures; otherwise a failure carries the code
  // and the status of resultCode.
  std::optional<ErrorCode> errorCode;

 private:
  Napi::Env env;
  Napi::AsyncContext context;
  Napi::Promise::Deferred deferred;
  Napi::ObjectReference ownerRef;
};

// Base of the concrete workers of one class of objects (NodeMovane's are
// RigWorkers). A worker is its fields, one
//   int Call(Handle* handle)        -- the Hamlib call, on the object's thread
//                                      (or int Perform(), for one that waits
//                                      between calls: see Perform);
// and, when it fetches values,
//   Napi::Value Result(Napi::Env)   -- its result, on the JavaScript thread.
template <class Self, class Object>
class HandleWorker : public MovaneAsyncWorker {
 public:
  HandleWorker(Napi::Env env, Object* owner)
      : MovaneAsyncWorker(env, owner->CallName(), owner->Value()), owner(owner) {}

  // Set and command operations resolve with their status.
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, resultCode); }

  void Execute() override { Record(self().Perform()); }

  // The worker's Hamlib part, on the object's thread: its one call, made as
  // one locked step. A worker that waits between calls defines its own, each
  // call a step of its own (Locked), so that a path outside the queue (an
  // exit's unkey) can come in between.
  int Perform() {
    return Locked([&](typename Object::Handle* handle) { return self().Call(handle); });
  }

  // Only a worker that says it may (Here(): whatever else it needs is
  // taken without waiting), and only when the call lock is free: the
  // JavaScript thread never waits for a lock that a radio's call may hold
  // (only, as the constructor does, for Hamlib's global lock, held for a
  // few lines at a time).
  bool ExecuteHere() override {
    std::unique_lock<std::mutex> call(owner->callLock, std::try_to_lock);
    if (!call.owns_lock() || !HamlibDebugLogReplaced() || !self().Here()) return false;
    lockedHere = true;
    Record(self().Perform());
    return true;
  }
  bool Here() { return false; }

  Object* const owner;

 protected:
  // Runs step(handle), which calls Hamlib on the handle, with the object's
  // callLock held (and Hamlib's process-wide call lock where its debug log is
  // its own).
  template <class Step>
  int Locked(Step step) {
    if (lockedHere) return OnHandle(step);
    std::lock_guard<std::mutex> call(owner->callLock);
    std::unique_lock<std::mutex> alone;
    if (!HamlibDebugLogReplaced()) alone = std::unique_lock<std::mutex>(HamlibCallLock());
    return OnHandle(step);
  }

  Napi::Value Outcome(Napi::Env env) override { return self().Result(env); }

 private:
  Self& self() { return *static_cast<Self*>(this); }

  // Made by ExecuteHere, which holds callLock already.
  bool lockedHere = false;

  // step(handle) with callLock held; refused after destroy, which leaves no
  // handle.
  template <class Step>
  int OnHandle(Step step) {
    typename Object::Handle* handle = owner->CallHandle();
    if (!handle) return Refuse(ErrorCode::kDestroyed, Object::kDestroyedMessage);
    return step(handle);
  }
};

// Hamlib, in C, may store any int in an enum it hands back (a radio's odd
// answer, a backend's own value), and C++ may not read an enum outside its
// enumerators' range: such outputs are kept as the int they are.
template <class Enum>
struct EnumOutput {
  static_assert(sizeof(Enum) == sizeof(int), "Hamlib's enums are int-sized");
  int value;
  explicit EnumOutput(Enum initial) : value(static_cast<int>(initial)) {}
  Enum* Out() { return reinterpret_cast<Enum*>(&value); }
};

// Creates a worker of class Worker for the object, lets init fill its fields and
// queues it; returns the promise.
template <class Worker, class Object, class Init>
Napi::Value StartWorker(Object* owner, Napi::Env env, Init init) {
  Worker* worker = new Worker(env, owner);
  init(*worker);
  return owner->Submit(worker);
}
template <class Worker, class Object>
Napi::Value StartWorker(Object* owner, Napi::Env env) {
  return owner->Submit(new Worker(env, owner));
}

#endif
