// open, close and destroy of a Rotator, and what taking a rotator out of use
// must know of it: whether it was set turning. A rotator that a program set
// turning (setPosition, move, park) counts as turning from that call's
// return until a later stop succeeds; close and destroy stop it before the
// port is closed, and the exit guard (exit_guard.h) stops it when the
// program ends in any other way. Hamlib's rot_close stops nothing, and
// rotctld does not stop for a client that leaves.
#ifndef MOVANE_ROTATOR_LIFECYCLE_H
#define MOVANE_ROTATOR_LIFECYCLE_H

#include <string>

#include "exit_guard.h"
#include "release_sequence.h"
#include "rotator.h"

struct RotatorOpenWorker : RotWorker<RotatorOpenWorker> {
  using RotWorker::RotWorker;
  int Call(ROT* rot);
};

struct RotatorCloseWorker : RotWorker<RotatorCloseWorker> {
  using RotWorker::RotWorker;
  int Call(ROT* rot);
};

struct RotatorDestroyWorker : RotWorker<RotatorDestroyWorker> {
  using RotWorker::RotWorker;
  int Call(ROT* rot);
};

// On the JavaScript thread, before a call that may set the rotator turning
// is queued: the exit paths look after the object from now on.
void WatchTurning(NodeRotator* owner);

// Such a call's Hamlib command, with callLock held: records that the rotator
// may be turning. Refuses to turn one whose environment is past its exit.
template <class Command>
int TurnRotator(NodeRotator* owner, Command command) {
  if (!MayEngage(*owner)) return -RIG_EINTERNAL;
  int status = command();
  if (MayHaveReached(status)) SetEngaged(*owner, true);
  return status;
}

// stop's Hamlib call, with callLock held: a stopped rotator turns no more.
int StopRotator(NodeRotator* owner, ROT* rot);

// Registers the release of a collected object's handle.
void InitRotatorRelease();

#endif
