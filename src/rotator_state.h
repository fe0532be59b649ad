// The snapshot behind Rotator's getState: the position and, where the model
// reports it, the status, read as one queued job; and the native helpers
// rotator.js reaches through the module's hidden `rotatorInternals` export.
#ifndef MOVANE_ROTATOR_STATE_H
#define MOVANE_ROTATOR_STATE_H

#include "rotator.h"

struct RotatorSnapshotWorker : RotWorker<RotatorSnapshotWorker> {
  using RotWorker::RotWorker;
  azimuth_t azimuth = 0;
  elevation_t elevation = 0;
  EnumOutput<rot_status_t> status{ROT_STATUS_NONE};
  bool readPosition = false;
  bool readStatus = false;
  int Call(ROT* rot);
  Napi::Value Result(Napi::Env env);
};

// { snapshot(rotator), queueLength(rotator) }, kept off the class so that
// Rotator keeps exactly its own methods.
Napi::Object RotatorInternals(Napi::Env env);

#endif
