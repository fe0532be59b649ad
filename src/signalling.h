// DTMF digits, Morse text from the radio's keyer, and voice memories.
#ifndef MOVANE_SIGNALLING_H
#define MOVANE_SIGNALLING_H

#include <string>
#include <vector>

#include "release.h"
#include "rig_connection.h"

struct SendDtmfAsyncWorker : RigWorker<SendDtmfAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  std::string digits;
  int Call(RIG* rig) { return rig_send_dtmf(rig, vfo, digits.c_str()); }
};

struct RecvDtmfAsyncWorker : RigWorker<RecvDtmfAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int maxLength = 32;
  int length = 0;
  std::vector<char> digits;
  // Sizes the zeroed buffer for maxLength digits.
  void Allocate();
  int Call(RIG* rig) {
    length = maxLength;
    return rig_recv_dtmf(rig, vfo, digits.data(), &length);
  }
  Napi::Value Result(Napi::Env env);
};

// Hamlib 4.6 and later queue Morse for a thread of their own, and the worker
// keeps clear of two faults of that queue: the thread makes it only once it
// runs, so a send right after open would go into nothing; and a text that
// overflows it leaves it locked, so every later send, and the close, wait for
// ever. The text goes once the queue is there and has room for all of it,
// else the call is refused (MOVANE_BUSY) after the port's timeout.
struct SendMorseAsyncWorker : RigWorker<SendMorseAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  std::string message;
  int units = 0;  // how long the radio sends it, in Morse units
  int Call(RIG* rig) {
    int status = rig_send_morse(rig, vfo, message.c_str());
    if (status == RIG_OK) NoteMorseQueued(owner, units);
    return status;
  }
  int Perform();
};

struct StopMorseAsyncWorker : RigWorker<StopMorseAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int Call(RIG* rig) { return rig_stop_morse(rig, vfo); }
};

// Hamlib's rig_wait_morse reads PTT until the radio reports it off, for up to
// 600 reads (15 to 42 s when it stays on, as it does when the program keyed
// it), holding the handle all along. This wait makes the same reads, each a
// call of its own, and ends once the texts sent have had their time and the
// port's timeout.
struct WaitMorseAsyncWorker : RigWorker<WaitMorseAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int Perform();
};

struct SendVoiceMemAsyncWorker : RigWorker<SendVoiceMemAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  int channel = 0;
  int Call(RIG* rig) { return rig_send_voice_mem(rig, vfo, channel); }
};

// This Hamlib has no call to stop a voice memory.
struct StopVoiceMemAsyncWorker : RigWorker<StopVoiceMemAsyncWorker> {
  using RigWorker::RigWorker;
  int Call(RIG*) {
    errorMessage = "rig_stop_voice_mem not available in this hamlib version";
    return -RIG_ENIMPL;
  }
};

#endif
