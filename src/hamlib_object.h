// The machinery that every native object over a Hamlib handle shares,
// whatever the handle (a radio's RIG, a rotator's ROT): the handle and the
// open flag, the open guard, the object's own thread and its ordered queue,
// the method names its calls carry, the class kept per environment, and the
// teardown when the object goes. A class of objects is its constructor and
// its methods over this:
//
//   class NodeMovane : public HamlibObject<NodeMovane, RIG> {
//     static constexpr char kNotOpenMessage[] = "Rig is not open!";
//     static constexpr char kDestroyedMessage[] = "RIG is not initialized or has been destroyed";
//     ...
//   };
//
// and its family registers, when the module loads, what becomes of a handle
// whose object goes (SetReleaser).
#ifndef MOVANE_HAMLIB_OBJECT_H
#define MOVANE_HAMLIB_OBJECT_H

#include <napi.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "call_thread.h"
#include "environment.h"
#include "throw_helpers.h"

class MovaneAsyncWorker;

// The part of such an object that holds no handle: its open flag, its calls'
// thread and queue, its call lock, the name of the method called last.
class ObjectCore {
 public:
  ObjectCore(const ObjectCore&) = delete;
  ObjectCore& operator=(const ObjectCore&) = delete;

  bool IsOpen() const { return isOpen; }
  void SetOpen(bool open) { isOpen = open; }
  // Calls submitted and not settled yet (queued, running or being handed
  // back).
  size_t PendingCount() const { return calls.Pending(); }
  // The JavaScript name of the method called last ("getFrequency").
  const char* CallName() const { return callName; }

  // Held for the length of every Hamlib call on the handle, whatever thread
  // makes it, so that a caller outside the queue (an exit path) can wait for
  // the call in flight and never overlap it.
  std::mutex callLock;

 protected:
  explicit ObjectCore(Napi::Env env);
  ~ObjectCore() = default;

  // Queues the worker behind the object's pending calls and returns its
  // promise: one Hamlib call at a time per handle, on the object's own
  // thread, settled in call order.
  Napi::Value Submit(Napi::Env env, MovaneAsyncWorker* worker);
  // Ends the object's thread after its call in flight, if any.
  void StopCalls() { calls.Stop(); }
  // Runs release with HamlibPortLock held: here when the lock is free,
  // otherwise on a thread of its own, because another object's open or close
  // may hold it for its whole timeout and the collector does not wait for it.
  static void WithPortLock(std::function<void(std::unique_lock<std::mutex> port)> release);

  const char* callName = "call";

 private:
  std::atomic<bool> isOpen{false};
  // Last: ended first.
  CallThread calls;
};

template <class Self, class HandleType>
class HamlibObject : public Napi::ObjectWrap<Self>, public ObjectCore {
 public:
  using Handle = HandleType;
  // What becomes of a handle whose object goes (collected, or its
  // environment ended): the family's release, handed the object first, while
  // the object is whole and its thread not yet ended. It returns the part
  // that releases the handle, which runs with HamlibPortLock held.
  using ReleaseJob = std::function<void(Handle* handle, bool open, std::unique_lock<std::mutex> port)>;
  using Releaser = ReleaseJob (*)(HamlibObject& object);

  // Registered by the family when the module loads.
  static void SetReleaser(Releaser release) { releaser.store(release); }

  // A class-table entry for an instance method: its calls carry its name.
  template <Napi::Value (Self::*Method)(const Napi::CallbackInfo&)>
  static Napi::ClassPropertyDescriptor<Self> NamedMethod(const char* name) {
    Napi::Value (Self::*called)(const Napi::CallbackInfo&) = &HamlibObject::Called<Method>;
    return Napi::ObjectWrap<Self>::InstanceMethod(name, called, napi_default, const_cast<char*>(name));
  }

  // Keeps the class for the environment.
  static void KeepClass(Napi::Env env, Napi::Function cls) {
    ModuleEnvironment::Of(env).template Data<Constructor>().constructor = Napi::Persistent(cls);
  }
  // Whether the value is an object that this class's constructor made (or a
  // subclass's, through it), told by the type tag each one carries: a value
  // merely inheriting the prototype has none, and the check walks no
  // prototype chain.
  static bool IsInstance(Napi::Env env, Napi::Value value) {
    bool tagged = false;
    return value.IsObject() && napi_check_object_type_tag(env, value, TypeTag(), &tagged) == napi_ok && tagged;
  }

  // The object that info's first argument is, or null with a TypeError
  // (expected) thrown when it is not one of the class kept for the
  // environment.
  static Self* FromArgument(const Napi::CallbackInfo& info, const char* expected) {
    Napi::Env env = info.Env();
    if (info.Length() < 1 || !IsInstance(env, info[0])) {
      ThrowTypeError(env, expected);
      return nullptr;
    }
    return Napi::ObjectWrap<Self>::Unwrap(info[0].As<Napi::Object>());
  }

  // The open guard: false (with the class's "not open" TypeError thrown) when
  // the object is not open.
  bool RequireOpen(Napi::Env env) {
    if (IsOpen()) return true;
    ThrowTypeError(env, ErrorCode::kNotOpen, Self::kNotOpenMessage);
    return false;
  }

  Napi::Value Submit(MovaneAsyncWorker* worker) { return ObjectCore::Submit(this->Env(), worker); }

  // Runs f(handle) on the JavaScript thread while no worker can release the
  // handle; the handle is null after destroy.
  template <class F>
  auto WithHandle(F f) {
    std::lock_guard<std::mutex> lock(handleLock);
    return f(handle);
  }
  // The handle for a call on the object's thread, the only thread that
  // changes it once the object is made.
  Handle* CallHandle() const { return handle; }
  // Sets the handle (the constructor; destroy, on the object's thread), so
  // that synchronous readers never see one that is being released.
  void SetHandle(Handle* next) {
    std::lock_guard<std::mutex> lock(handleLock);
    handle = next;
  }

 protected:
  explicit HamlibObject(const Napi::CallbackInfo& info) : Napi::ObjectWrap<Self>(info), ObjectCore(info.Env()) {
    napi_type_tag_object(info.Env(), info.This(), TypeTag());
  }

  ~HamlibObject() override {
    Releaser release = releaser.load();
    // First, while the object is whole: the family may wait for an exit path
    // of another thread that is still using it.
    ReleaseJob job = release ? release(*this) : ReleaseJob();
    // Pending workers hold a reference to the object, so its thread is idle
    // here (or already ended by the environment's teardown): ending it takes
    // no time, and after it nothing else uses the handle.
    StopCalls();
    if (!handle || !job) return;
    Handle* gone = handle;
    bool open = IsOpen();
    handle = nullptr;
    SetOpen(false);
    WithPortLock([job, gone, open](std::unique_lock<std::mutex> port) { job(gone, open, std::move(port)); });
  }

 private:
  struct Constructor {
    Napi::FunctionReference constructor;
  };

  // One for each class of objects: the address of a variable of its own
  // makes it unique in the process.
  static const napi_type_tag* TypeTag() {
    static const char anchor = 0;
    static const napi_type_tag tag{reinterpret_cast<uintptr_t>(&anchor), 0x6d6f76616e65ULL};
    return &tag;
  }

  template <Napi::Value (Self::*Method)(const Napi::CallbackInfo&)>
  Napi::Value Called(const Napi::CallbackInfo& info) {
    callName = static_cast<const char*>(info.Data());
    return (static_cast<Self*>(this)->*Method)(info);
  }

  Handle* handle = nullptr;
  std::mutex handleLock;
  static inline std::atomic<Releaser> releaser{nullptr};
};

#endif
