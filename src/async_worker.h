// The one shape of every asynchronous method: a worker that makes its Hamlib
// call on its object's own thread and settles its promise on the JavaScript
// thread.
#ifndef MOVANE_ASYNC_WORKER_H
#define MOVANE_ASYNC_WORKER_H

#include <napi.h>
#include <hamlib/rig.h>

#include <string>

#include "library_services.h"
#include "rig_connection.h"

extern const char* const kDestroyedMessage;  // "RIG is not initialized or has been destroyed"

// Hamlib's message for a status, without its trailing newline.
std::string HamlibErrorText(int code);

class MovaneAsyncWorker {
 public:
  MovaneAsyncWorker(Napi::Env env, NodeMovane* owner);
  virtual ~MovaneAsyncWorker() = default;
  MovaneAsyncWorker(const MovaneAsyncWorker&) = delete;
  MovaneAsyncWorker& operator=(const MovaneAsyncWorker&) = delete;

  Napi::Promise GetPromise() const { return deferred.Promise(); }

  // The Hamlib part, on the object's thread.
  virtual void Execute() = 0;
  // The shared completion rule, on the JavaScript thread: reject when the
  // call failed with a message, otherwise resolve with the worker's result.
  // Runs in the call's async context, named after its method
  // ("movane:getFrequency"), so async_hooks and diagnostics see what it is.
  void Settle();

 protected:
  virtual Napi::Value Outcome(Napi::Env env) = 0;

  // The handle to call Hamlib on, or null (with the failure recorded) when
  // the object has been destroyed.
  RIG* Handle();
  // Records a status; a failure gets Hamlib's text unless one is set already.
  void Record(int status);

 public:
  NodeMovane* const owner;
  int resultCode = 0;
  std::string errorMessage;

 private:
  Napi::Env env;
  Napi::AsyncContext context;
  Napi::Promise::Deferred deferred;
  // Keeps the JavaScript object, and so the handle, alive while pending.
  Napi::ObjectReference ownerRef;
};

// Base of the concrete workers. A worker is its fields, one
//   int Call(RIG* rig)              -- the Hamlib call, on the object's thread;
// and, when it fetches values,
//   Napi::Value Result(Napi::Env)   -- its result, on the JavaScript thread.
template <class Self>
class RigWorker : public MovaneAsyncWorker {
 public:
  RigWorker(Napi::Env env, NodeMovane* owner) : MovaneAsyncWorker(env, owner) {}

  // Set and command operations resolve with their status.
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, resultCode); }

  void Execute() override {
    RIG* rig = Handle();
    if (!rig) return;
    std::lock_guard<std::mutex> call(owner->callLock);
    std::unique_lock<std::mutex> alone;
    if (!HamlibDebugLogReplaced()) alone = std::unique_lock<std::mutex>(HamlibCallLock());
    Record(self().Call(rig));
  }

 protected:
  Napi::Value Outcome(Napi::Env env) override { return self().Result(env); }

 private:
  Self& self() { return *static_cast<Self*>(this); }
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
template <class Worker, class Init>
Napi::Value StartWorker(NodeMovane* owner, Napi::Env env, Init init) {
  Worker* worker = new Worker(env, owner);
  init(*worker);
  return owner->Submit(worker);
}
template <class Worker>
Napi::Value StartWorker(NodeMovane* owner, Napi::Env env) {
  return owner->Submit(new Worker(env, owner));
}

#endif
