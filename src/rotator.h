// NodeRotator: the native object behind each Rotator, owning one Hamlib
// rotator handle (over the shared object machinery), and the base of its
// workers.
#ifndef MOVANE_ROTATOR_H
#define MOVANE_ROTATOR_H

#include <napi.h>
#include <hamlib/rotator.h>

#include "async_worker.h"
#include "hamlib_object.h"
#include "hamlib_services.h"

// The live port and state records of a handle, wherever this version keeps
// them (4.6 and later give accessors; 4.5 has only the fields).
inline hamlib_port_t* RotPort(ROT* rot) {
#ifdef HAMLIB_ROTPORT
  return HAMLIB_ROTPORT(rot);
#else
  return &rot->state.rotport;
#endif
}
inline struct rot_state* RotState(ROT* rot) {
#ifdef HAMLIB_ROTSTATE
  return HAMLIB_ROTSTATE(rot);
#else
  return &rot->state;
#endif
}

class NodeRotator : public HamlibObject<NodeRotator, ROT> {
 public:
  static constexpr char kNotOpenMessage[] = "Rotator is not open!";
  static constexpr char kDestroyedMessage[] = "ROT is not initialized or has been destroyed";

  static Napi::Function GetClass(Napi::Env env);

  explicit NodeRotator(const Napi::CallbackInfo& info);

  // Lifecycle.
  Napi::Value Open(const Napi::CallbackInfo& info);
  Napi::Value Close(const Napi::CallbackInfo& info);
  Napi::Value Destroy(const Napi::CallbackInfo& info);
  Napi::Value GetConnectionInfo(const Napi::CallbackInfo& info);

  // Position and motion.
  Napi::Value SetPosition(const Napi::CallbackInfo& info);
  Napi::Value GetPosition(const Napi::CallbackInfo& info);
  Napi::Value Stop(const Napi::CallbackInfo& info);
  Napi::Value Park(const Napi::CallbackInfo& info);
  Napi::Value Reset(const Napi::CallbackInfo& info);
  Napi::Value Move(const Napi::CallbackInfo& info);
  Napi::Value GetStatus(const Napi::CallbackInfo& info);

  // What the rotator is and how it is reached.
  Napi::Value GetInfo(const Napi::CallbackInfo& info);
  Napi::Value GetCapabilities(const Napi::CallbackInfo& info);
  Napi::Value SetConfig(const Napi::CallbackInfo& info);
  Napi::Value GetConfig(const Napi::CallbackInfo& info);

  // The catalogue (static).
  static Napi::Value GetSupportedRotators(const Napi::CallbackInfo& info);

  bool IsNetwork() const { return isNetwork; }

 private:
  // A host:port; and, unless reached directly, rotctld's.
  bool isNetwork = false;
  bool viaRotctld = false;
  rot_model_t originalModel = 0;
  char portPath[HAMLIB_FILPATHLEN] = {0};
};

// The machinery part of a Rotator, as the family's parts that outlive the
// object's own code (its release, the exit paths) know it.
using RotObject = HamlibObject<NodeRotator, ROT>;

// Base of NodeRotator's workers: each is its fields, one
//   int Call(ROT* rot)              -- the Hamlib call, on the object's thread;
// and, when it fetches values,
//   Napi::Value Result(Napi::Env)   -- its result, on the JavaScript thread.
template <class Self>
class RotWorker : public HandleWorker<Self, NodeRotator> {
 public:
  using HandleWorker<Self, NodeRotator>::HandleWorker;
};

#endif
