// Transmitter safety: an object that keyed the transmitter sends PTT off
// before its port goes away, however that happens. Hamlib's rig_close drops
// only a PTT carried on a control line, never CAT PTT, and rigctld does not
// unkey a client that leaves, so this module is the last code that can.
//
// An object is watched from its first setPtt that asks to transmit; it counts
// as keyed from that call's return until a later successful unkey. The
// keyed state changes only under the object's callLock, so an exit path that
// holds callLock sees it settled and never overlaps a call.
#ifndef MOVANE_TRANSMIT_GUARD_H
#define MOVANE_TRANSMIT_GUARD_H

#include <napi.h>
#include <hamlib/rig.h>

#include <string>

#include "rig_connection.h"

// On the JavaScript thread, before a keying call is queued: the exit paths
// look after the object from now on.
void WatchTransmitter(NodeMovane* owner, ptt_t ptt);

// setPtt's Hamlib call, with callLock held: records whether the object keyed.
// Refuses to key an object whose environment is past its exit unkey.
int KeyTransmitter(NodeMovane* owner, RIG* rig, ptt_t ptt);

// With callLock held, on an open handle about to be closed: PTT off when the
// object keyed. RIG_OK when it did not (and then no Hamlib call is made).
int ReleaseTransmitter(NodeMovane* owner, RIG* rig);

// The close and destroy result: the port's own failure first, then a failed
// release ("Failed to release PTT: <Hamlib text>" in message).
int ReleaseOutcome(int released, int status, std::string& message);

// First thing in the destructor (it waits while another thread's exit path
// is using the object): the object is gone from the watch; true when it was
// keyed, and then UnkeyBeforeRelease must run before the port is closed.
bool ForgetTransmitter(NodeMovane* owner);
// One try at PTT off on a handle about to be released with no object left to
// report to: a failure goes to standard error.
void UnkeyBeforeRelease(RIG* rig);

// Registers the environment's cleanup hook (a worker's end, the main
// thread's teardown) and the exit path's function on the exports, where the
// JavaScript entry finds it; not enumerable, it is not part of the API. The
// main thread's exit unkeys the workers' transmitters too: a signal ends the
// process without ending its workers first.
void InitTransmitGuard(Napi::Env env, Napi::Object exports);

#endif
