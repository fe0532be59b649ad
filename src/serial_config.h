// Serial line settings and Hamlib's I/O timing, by name, in the rig's port
// record; and the catalogue of the names and words they take.
#ifndef MOVANE_SERIAL_CONFIG_H
#define MOVANE_SERIAL_CONFIG_H

#include <string>

#include "rig_connection.h"
#include "name_table.h"

struct SetSerialConfigAsyncWorker : RigWorker<SetSerialConfigAsyncWorker> {
  using RigWorker::RigWorker;
  std::string paramName;
  std::string paramValue;
  int Call(RIG* rig);
};

struct GetSerialConfigAsyncWorker : RigWorker<GetSerialConfigAsyncWorker> {
  using RigWorker::RigWorker;
  std::string paramName;
  std::string paramValue;
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, paramValue); }
};

#endif
