// How Hamlib keys the transmitter (PTT type) and senses a busy channel (DCD
// type): the two name tables and the workers that set and read them.
#ifndef MOVANE_LINE_TYPES_H
#define MOVANE_LINE_TYPES_H

#include <string>

#include "name_table.h"
#include "rig_connection.h"

extern const NameTable<int> kPttTypeTable;
extern const NameTable<int> kDcdTypeTable;

struct SetPttTypeAsyncWorker : RigWorker<SetPttTypeAsyncWorker> {
  using RigWorker::RigWorker;
  std::string typeName;
  int Call(RIG* rig);
};

struct GetPttTypeAsyncWorker : RigWorker<GetPttTypeAsyncWorker> {
  using RigWorker::RigWorker;
  std::string typeName;
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, typeName); }
};

struct SetDcdTypeAsyncWorker : RigWorker<SetDcdTypeAsyncWorker> {
  using RigWorker::RigWorker;
  std::string typeName;
  int Call(RIG* rig);
};

struct GetDcdTypeAsyncWorker : RigWorker<GetDcdTypeAsyncWorker> {
  using RigWorker::RigWorker;
  std::string typeName;
  int Call(RIG* rig);
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, typeName); }
};

#endif
