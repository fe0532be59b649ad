// open, close and destroy: the workers that move a Movane between Closed,
// Open and Released.
#ifndef MOVANE_LIFECYCLE_H
#define MOVANE_LIFECYCLE_H

#include "rig_connection.h"

struct OpenAsyncWorker : RigWorker<OpenAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG* rig);
};

struct CloseAsyncWorker : RigWorker<CloseAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG* rig);
};

struct DestroyAsyncWorker : RigWorker<DestroyAsyncWorker> {
  using RigWorker::RigWorker;
  // Released on the JavaScript thread when its port is not open.
  bool Here();
  int Call(RIG* rig);
  std::unique_lock<std::mutex> port;  // HamlibPortLock, when taken here
};

#endif
