// The guard over what an object has set going on its device that must not
// outlive the program: a transmitter it keyed, a rotator it set turning.
// Whatever the kind of object, it is watched from the first call that may
// set something going, counts as engaged from that call's return until a
// later call undoes it, and is undone, in one try, on every path that ends
// the program without its own close: an environment's end (a worker's end,
// the main thread's teardown) and the process's exit (the exported function
// the JavaScript exit hook calls). An object's engaged state changes only
// under its callLock, so an exit path that holds callLock sees it settled
// and never overlaps a call. The kind of object says what undoing is
// (ExitUndo); its close, destroy and collection undo it themselves, the last
// after leaving the watch (Leave).
#ifndef MOVANE_EXIT_GUARD_H
#define MOVANE_EXIT_GUARD_H

#include <napi.h>
#include <hamlib/rig.h>

#include <mutex>
#include <string>

#include "hamlib_object.h"

struct ExitUndo {
  // What standard error says when the object's call in flight did not
  // return in time, so that nothing could be undone.
  const char* stuck;
  // One try, on the exiting thread, with the object's callLock held, open
  // or not; reports its own failure (ReportExitFailure). waitMs: how long it
  // may wait for a lock another object holds.
  void (*undo)(ObjectCore& object, int waitMs);
};

// Takes the lock once it is free, or gives up after waitMs (waits for as long
// as it takes when waitMs is negative).
bool LockWithin(std::unique_lock<std::mutex>& lock, int waitMs);

// How long an exit waits for a call in flight on the port: its timeout for
// each try, for each answer it waits for (a set that the backend verifies
// waits for two), and a second more; past that the call is taken for stuck.
int CallBoundMs(const hamlib_port_t& port);

// A command that failed this way may still have reached the device.
bool MayHaveReached(int status);

// Where an exit's failures go: no promise can settle any more.
void ReportExitFailure(const std::string& text);

// On the JavaScript thread, before a call that may engage the object is
// queued: the exit paths look after the object from now on. waitMs: how
// long an exit waits for its call in flight (CallBoundMs).
void WatchObject(ObjectCore& object, napi_env env, int waitMs, const ExitUndo& undo);

// With callLock held: false once the object's environment is past its exit,
// when nothing may be set going any more.
bool MayEngage(const ObjectCore& object);
// With callLock held: the object is now engaged, or no longer.
void SetEngaged(const ObjectCore& object, bool engaged);
// Whether the object is watched and engaged.
bool IsEngaged(const ObjectCore& object);

// The object is going (its collection): it leaves the watch, once no exit
// path of another thread uses it. True when it was engaged and no exit has
// undone it.
bool LeaveWatch(const ObjectCore& object);

// Registers the environment's cleanup hook and the exit path's function on
// the exports (releaseAtExit(everyThread)), where the JavaScript entry
// finds it; not enumerable, it is not part of the API. The main thread's
// exit undoes the workers' objects too: a signal ends the process without
// ending its workers first.
void InstallExitGuard(Napi::Env env, Napi::Object exports);

#endif
