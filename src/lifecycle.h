// open, close and destroy: the workers that move a Movane between Closed,
// Open and Released.
#ifndef MOVANE_LIFECYCLE_H
#define MOVANE_LIFECYCLE_H

#include "async_worker.h"

// rig_close. Hamlib 4.6 and later send Morse from a queue on a thread of
// their own, and a close while text is queued leaves that queue locked: the
// next rig_send_morse after an open waits for ever. So when Morse may still
// be queued, the queue is emptied with rig_stop_morse first (close would
// drop that text anyway).
int CloseRig(RIG* rig, bool morseQueued);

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
  int Call(RIG* rig);
};

#endif
