/*
 * Turns a constructor's JavaScript arguments into the fixed fields Hamlib is opened with, and
 * reports such an address back as a plain object. Read runs the checks in order: argument count,
 * model type, options, then the path, and stops at the first that fails with an exception pending.
 * Fields are filled along the way, so after a false return the struct may hold a new path beside a
 * default model. Use it only when Read returned true.
 */
#include "object_address.h"

#include <cmath>
#include <cstring>
#include <string>

#include "boundary_checks.h"
#include "throw_helpers.h"

namespace {

// The range test must come before the cast, since converting a double outside int64_t is
// undefined. -1.5 becomes -1 and gives 4294967295; 4294967297 gives 1.
uint32_t ModelNumber(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)) & 0xffffffffu);
}

void CopyPath(char (&dest)[HAMLIB_FILPATHLEN], const char* src) {
  size_t n = 0;
  // Stops one byte short of the buffer, so the terminator below has room even when src is cut.
  while (n < HAMLIB_FILPATHLEN - 1 && src[n] != '\0') {
    dest[n] = src[n];
    n++;
  }
  dest[n] = '\0';
}

// The third argument, { network: daemon | 'direct' }: true in *direct for
// 'direct' (an address is the model's own backend's), false for the daemon
// or none given; false with a TypeError thrown for anything else.
bool DirectNetwork(const Napi::CallbackInfo& info, const char* daemon, bool* direct) {
  Napi::Env env = info.Env();
  *direct = false;
  // Only undefined counts as not given: null goes on to the object test and is refused there.
  if (info.Length() < 3 || info[2].IsUndefined()) return true;
  if (!info[2].IsObject()) {
    ThrowTypeError(env, "Options must be an object");
    return false;
  }
  Napi::Value network = info[2].As<Napi::Object>().Get("network");
  // Reading the property can run a getter that throws; its exception is left pending and no other
  // is thrown over it.
  if (env.IsExceptionPending()) return false;
  if (network.IsUndefined()) return true;
  std::string word = network.IsString() ? network.As<Napi::String>().Utf8Value() : "";
  if (word != daemon && word != "direct") {
    ThrowTypeError(env, std::string("network must be '") + daemon + "' or 'direct'");
    return false;
  }
  *direct = word == "direct";
  return true;
}

}  // namespace

// Only the first colon counts: "localhost:4532" is a network address, "COM3:" and "/dev/ttyUSB0"
// are not.
bool IsNetworkAddress(const char* path) {
  if (!path) return false;
  const char* colon = std::strchr(path, ':');
  return colon && colon[1] != '\0';
}

Napi::Object ConnectionInfo(Napi::Env env, bool network, const char* path, bool open, uint32_t originalModel,
                            uint32_t currentModel) {
  Napi::Object result = Napi::Object::New(env);
  result.Set("connectionType", network ? "network" : "serial");
  result.Set("portPath", path);
  result.Set("isOpen", open);
  result.Set("originalModel", static_cast<double>(originalModel));
  result.Set("currentModel", static_cast<double>(currentModel));
  return result;
}

bool ObjectAddress::Read(const Napi::CallbackInfo& info, const char* invalidModel, const char* daemon) {
  Napi::Env env = info.Env();
  if (info.Length() == 0) {
    ThrowTypeError(env, "Wrong number of arguments");
    return false;
  }
  if (!info[0].IsNumber()) {
    ThrowTypeError(env, invalidModel);
    return false;
  }
  // The default goes in first, so a port that is missing or not a string leaves it standing
  // without an error.
  CopyPath(path, "/dev/ttyUSB0");
  if (info.Length() >= 2 && info[1].IsString()) {
    // Byte-wise: a long path is cut after 511 bytes, an embedded NUL ends it.
    std::string text = info[1].As<Napi::String>().Utf8Value();
    CopyPath(path, text.c_str());
  }
  bool direct;
  if (!DirectNetwork(info, daemon, &direct)) return false;
  model = ModelNumber(info[0].As<Napi::Number>().DoubleValue());
  network = IsNetworkAddress(path);
  // A host:port with 'direct' gives network true and viaDaemon false; a device path gives false
  // for both, whatever the options say.
  viaDaemon = network && !direct;
  // Hamlib parses the path into fixed buffers at open.
  std::string pathFault = PortPathFault(path, network);
  if (!pathFault.empty()) {
    ThrowTypeError(env, pathFault);
    return false;
  }
  return true;
}
