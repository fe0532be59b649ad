// What the module keeps for each environment (the main thread and each
// worker thread), in the environment's instance data: nothing of one
// environment outlives it or is seen by another.
#ifndef MOVANE_ENVIRONMENT_H
#define MOVANE_ENVIRONMENT_H

#include <napi.h>

#include <memory>
#include <unordered_map>

#include "call_thread.h"

class ModuleEnvironment {
 public:
  // Made when the module is loaded into the environment; deleted with it.
  static void Install(Napi::Env env);
  static ModuleEnvironment& Of(Napi::Env env) { return *env.GetInstanceData<ModuleEnvironment>(); }
  // Whether the environment is the process's main thread (the only one on
  // libuv's default loop; each worker thread has a loop of its own).
  static bool IsMainThread(Napi::Env env);

  // Hands the environment's finished calls back to its JavaScript thread.
  SettleQueue settle;

  // What one part of the module keeps for the environment, a T of its own
  // (a type that part alone names), made at its first use. JavaScript
  // thread only.
  template <class T>
  T& Data() {
    static const char key = 0;  // one for each T
    std::unique_ptr<Slot>& slot = slots[&key];
    if (!slot) slot = std::make_unique<Held<T>>();
    return static_cast<Held<T>&>(*slot).value;
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct Held : Slot {
    T value;
  };
  // Deleted before the settle queue.
  std::unordered_map<const void*, std::unique_ptr<Slot>> slots;
};

#endif
