/*
 * Queues an object's workers on its own thread, and runs a handle's release under the port lock
 * without making the caller wait for that lock.
 */
#include "hamlib_object.h"

#include <thread>

#include "async_worker.h"
#include "hamlib_services.h"

ObjectCore::ObjectCore(Napi::Env env) : calls(&ModuleEnvironment::Of(env).settle, &isOpen) {}

Napi::Value ObjectCore::Submit(Napi::Env env, MovaneAsyncWorker* worker) {
  // The environment is being torn down under a running script: the worker
  // got no promise.
  if (!CanRunJavaScript(env)) {
    delete worker;
    return env.Undefined();
  }
  Napi::Promise promise = worker->GetPromise();
  calls.Push(worker);
  return promise;
}

void ObjectCore::WithPortLock(std::function<void(std::unique_lock<std::mutex> port)> release) {
  std::unique_lock<std::mutex> port(HamlibPortLock(), std::try_to_lock);
  if (port.owns_lock()) {
    release(std::move(port));
  } else {
    // The lock is taken inside the new thread because a mutex must be unlocked by the thread that
    // locked it.
    std::thread([release] { release(std::unique_lock<std::mutex>(HamlibPortLock())); }).detach();
  }
}
