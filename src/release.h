// Taking a radio out of use: the one release sequence that every path runs
// (close, destroy, the object's collection, an environment's end, the
// process's exit), and what it must know of the object: whether it keyed
// the transmitter, whether Morse may still be queued. Hamlib's rig_close
// drops only a PTT carried on a control line, never CAT PTT, and rigctld
// does not unkey a client that leaves, so this module is the last code that
// can.
//
// A keyed transmitter is what the exit guard (exit_guard.h) watches a radio
// for: from its first setPtt that asks to transmit, keyed from that call's
// return until a later successful unkey.
#ifndef MOVANE_RELEASE_H
#define MOVANE_RELEASE_H

#include <napi.h>
#include <hamlib/rig.h>

#include <chrono>
#include <mutex>
#include <string>

#include "release_sequence.h"
#include "rig_connection.h"

// On the JavaScript thread, before a keying call is queued: the exit paths
// look after the object from now on.
void WatchTransmitter(NodeMovane* owner, ptt_t ptt);

// setPtt's Hamlib call, with callLock held: records whether the object keyed.
// Refuses to key an object whose environment is past its exit unkey.
int KeyTransmitter(NodeMovane* owner, RIG* rig, ptt_t ptt);

// open's success, on the object's thread: a radio that still counts as keyed
// (its line was lost, or an unkey failed) has its unkey ready for a fatal
// signal again.
void NoteOpened(NodeMovane* owner, RIG* rig);

// sendMorse's success, on the object's thread: Hamlib may hold the text
// until the port is closed, and the radio sends it, after the texts before
// it, in `units` Morse units (dots) from now.
void NoteMorseQueued(NodeMovane* owner, int units);

// When the radio will have sent the texts handed to Hamlib since the port
// opened, at `unit` a dot (the clock's epoch when there were none).
std::chrono::steady_clock::time_point MorseSentBy(NodeMovane* owner, std::chrono::milliseconds unit);

// close (kClosePort) and destroy (kCleanupHandle), on the object's thread
// with callLock held: the release sequence up to the step named. The port's
// own failure comes first; then a failed release of the transmitter
// ("Failed to release PTT: <Hamlib text>" in message).
// port: HamlibPortLock, when the caller holds it already.
int ReleaseRig(NodeMovane* owner, RIG* rig, unsigned steps, std::string& message,
               std::unique_lock<std::mutex> port = std::unique_lock<std::mutex>());

// Radio's close of an object its supervision closed already (the line was
// lost): PTT off, through the port opened once more, when the object may
// have keyed; nothing otherwise.
struct ReleaseTransmitterAsyncWorker : RigWorker<ReleaseTransmitterAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG* rig) { return ReleaseRig(owner, rig, 0, errorMessage); }
};

// Registers the release of a collected object's handle.
void InitRelease();

#endif
