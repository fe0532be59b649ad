// The address every object over a Hamlib handle is made with, read from its
// constructor's (model, port, { network }) the one way: the model number,
// the port path as Hamlib's fixed buffer holds it, whether that path is a
// host:port, and whether it is then the daemon's (rigctld, rotctld: reached
// through Hamlib's network model) or the model's own line on the network
// ({ network: 'direct' }: ser2net, a serial server).
#ifndef MOVANE_OBJECT_ADDRESS_H
#define MOVANE_OBJECT_ADDRESS_H

#include <napi.h>
#include <hamlib/rig.h>

#include <cstdint>

struct ObjectAddress {
  // Truncated toward zero to 64 bits, the low 32 bits kept; NaN, the
  // infinities and magnitudes from 2^63 on give 0.
  uint32_t model = 0;
  char path[HAMLIB_FILPATHLEN] = {0};
  bool network = false;
  // A host:port that is the daemon's.
  bool viaDaemon = false;

  // Reads info[0] (the model), info[1] (the port, when a string; else
  // /dev/ttyUSB0) and info[2] ({ network: daemon | 'direct' }, daemon being
  // "rigctld" or "rotctld"; by default the daemon's). False, with a
  // TypeError thrown, when there is no argument ("Wrong number of
  // arguments"), the model is not a number (invalidModel), the options are
  // not those, or the path is one Hamlib cannot parse safely.
  bool Read(const Napi::CallbackInfo& info, const char* invalidModel, const char* daemon);
};

// What getConnectionInfo() reports of any object: how it is reached, its
// path, whether it is open, the model given and the one in use.
Napi::Object ConnectionInfo(Napi::Env env, bool network, const char* path, bool open, uint32_t originalModel,
                            uint32_t currentModel);

// Whether the path names a daemon: a colon with something after it.
bool IsNetworkAddress(const char* path);

#endif
