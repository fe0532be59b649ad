#include "rig_connection.h"

#include <cmath>
#include <cstring>
#include <string>

#include "boundary_checks.h"

namespace {

// rig_init of an unregistered model whose backend family is loaded already
// re-registers the family and exits the process; with every backend loaded
// once, rig_get_caps tells unknown models apart first. Called under the
// global lock.
bool ModelKnown(rig_model_t model) {
  static bool loaded = false;
  if (!loaded) {
    rig_load_all_backends();
    loaded = true;
  }
  return rig_get_caps(model) != nullptr;
}

// Truncates toward zero to 64 bits and keeps the low 32 bits; NaN, the
// infinities and magnitudes from 2^63 on give 0.
rig_model_t ModelNumber(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0) return 0;
  return static_cast<rig_model_t>(static_cast<uint64_t>(static_cast<int64_t>(value)) & 0xffffffffu);
}

// The third argument, { network: 'rigctld' | 'direct' }: true for 'direct'
// (an address is the model's own backend's), false for 'rigctld' or none
// given (an address is rigctld's); false with a TypeError thrown for
// anything else.
bool DirectNetwork(Napi::Env env, const Napi::CallbackInfo& info, bool* direct) {
  *direct = false;
  if (info.Length() < 3 || info[2].IsUndefined()) return true;
  if (!info[2].IsObject()) {
    ThrowTypeError(env, "Options must be an object");
    return false;
  }
  Napi::Value network = info[2].As<Napi::Object>().Get("network");
  if (env.IsExceptionPending()) return false;
  if (network.IsUndefined()) return true;
  std::string word = network.IsString() ? network.As<Napi::String>().Utf8Value() : "";
  if (word != "rigctld" && word != "direct") {
    ThrowTypeError(env, "network must be 'rigctld' or 'direct'");
    return false;
  }
  *direct = word == "direct";
  return true;
}

void CopyPath(char (&dest)[HAMLIB_FILPATHLEN], const char* src) {
  size_t n = 0;
  while (n < HAMLIB_FILPATHLEN - 1 && src[n] != '\0') {
    dest[n] = src[n];
    n++;
  }
  dest[n] = '\0';
}

}  // namespace

bool NodeMovane::isNetworkAddress(const char* port) {
  if (!port) return false;
  const char* colon = std::strchr(port, ':');
  return colon && colon[1] != '\0';
}

NodeMovane::NodeMovane(const Napi::CallbackInfo& info) : HamlibObject(info) {
  Napi::Env env = info.Env();
  if (info.Length() == 0) {
    ThrowTypeError(env, "Wrong number of arguments");
    return;
  }
  if (!info[0].IsNumber()) {
    ThrowTypeError(env, "Invalid Rig number");
    return;
  }
  CopyPath(portPath, "/dev/ttyUSB0");
  if (info.Length() >= 2 && info[1].IsString()) {
    // Byte-wise: a long path is cut after 511 bytes, an embedded NUL ends it.
    std::string text = info[1].As<Napi::String>().Utf8Value();
    CopyPath(portPath, text.c_str());
  }
  bool direct;
  if (!DirectNetwork(env, info, &direct)) return;
  originalModel = ModelNumber(info[0].As<Napi::Number>().DoubleValue());
  isNetworkRig = isNetworkAddress(portPath);
  viaRigctld = isNetworkRig && !direct;
  // Hamlib parses the path into fixed buffers at open.
  std::string pathFault = PortPathFault(portPath, isNetworkRig);
  if (!pathFault.empty()) {
    ThrowTypeError(env, pathFault);
    return;
  }
  rig_model_t model = viaRigctld ? RIG_MODEL_NETRIGCTL : originalModel;

  RIG* rig;
  {
    std::lock_guard<std::mutex> lock(HamlibGlobalLock());
    rig = ModelKnown(model) ? rig_init(model) : nullptr;
  }
  if (!rig) {
    std::string message = "Unable to initialize rig (model: " + std::to_string(model) +
                          "). Please check if the model number is valid.";
    ThrowTypeError(env, ErrorCode::kUnknownModel, message);
    return;
  }

  // Through Hamlib's own setting, which also fills the deprecated mirror
  // that rig_open takes the path from, wherever this version keeps either.
  rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), portPath);
  // A model without a serial line keeps its own port type: forcing serial
  // would make the dummy rig open its path as a tty. An address reached
  // directly is the model's own backend's over TCP (Hamlib makes it UDP for
  // Icom's).
  if (isNetworkRig) {
    RigPort(rig)->type.rig = RIG_PORT_NETWORK;
  } else if (rig->caps->port_type == RIG_PORT_SERIAL) {
    RigPort(rig)->type.rig = RIG_PORT_SERIAL;
  }
  SetHandle(rig);
  SetOpen(false);
}

Napi::Value NodeMovane::GetConnectionInfo(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Object result = Napi::Object::New(env);
  result.Set("connectionType", isNetworkRig ? "network" : "serial");
  result.Set("portPath", portPath);
  result.Set("isOpen", IsOpen());
  result.Set("originalModel", static_cast<double>(originalModel));
  result.Set("currentModel", static_cast<double>(viaRigctld ? RIG_MODEL_NETRIGCTL : originalModel));
  return result;
}
