// Serial line settings and Hamlib's I/O timing, by name, in the rig's port
// record; and the catalogue of the names and words they take.
#ifndef MOVANE_SERIAL_CONFIG_H
#define MOVANE_SERIAL_CONFIG_H

#include <cstddef>
#include <string>

#include "async_worker.h"

// One word of a closed vocabulary and the value Hamlib stores for it.
struct NamedValue {
  const char* name;
  int value;
};

// A vocabulary: words compared exactly, in row order.
struct NameTable {
  const NamedValue* rows;
  size_t count;

  const NamedValue* begin() const { return rows; }
  const NamedValue* end() const { return rows + count; }
  // The value of the first row named so; false when none is.
  bool Find(const std::string& name, int* value) const;
  // The name of the first row with the value, or nullptr.
  const char* NameOf(int value) const;
};

template <size_t N>
constexpr NameTable MakeTable(const NamedValue (&rows)[N]) {
  return NameTable{rows, N};
}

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
