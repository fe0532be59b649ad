#include "rig_connection.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "object_address.h"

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

// Handles Hamlib left with a thread it never started: kept for the life of
// the process, since the threads it did start may still use them.
std::mutex setAsideLock;
std::vector<RIG*>& SetAside() {
  static auto* kept = new std::vector<RIG*>();
  return *kept;
}

const char* const kThreadNotStarted =
    "Internal Hamlib error: Hamlib could not start a thread for the radio (has the process reached its limit of "
    "threads?). Closing this handle would wait for that thread, so it is set aside unclosed and this object "
    "cannot be used again; make a new one";

}  // namespace

bool NodeMovane::isNetworkAddress(const char* port) { return IsNetworkAddress(port); }

NodeMovane::NodeMovane(const Napi::CallbackInfo& info) : HamlibObject(info) {
  Napi::Env env = info.Env();
  ObjectAddress address;
  if (!address.Read(info, "Invalid Rig number", "rigctld")) return;
  std::memcpy(portPath, address.path, sizeof(portPath));
  originalModel = address.model;
  isNetworkRig = address.network;
  viaRigctld = address.viaDaemon;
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

int NodeMovane::OpenHandle(RIG* rig, std::string& message, bool* setAside) {
  HamlibThreadName name;
  unsigned failures = HamlibThreadStartFailures();
  int status = rig_open(rig);
  *setAside = HamlibThreadStartFailures() != failures;
  if (!*setAside) return status;
  std::lock_guard<std::mutex> lock(setAsideLock);
  SetAside().push_back(rig);
  message = kThreadNotStarted;
  return -RIG_EINTERNAL;
}

int NodeMovane::OpenPort(RIG* rig, std::string& message) {
  bool setAside = false;
  int status = OpenHandle(rig, message, &setAside);
  if (setAside) {
    SetOpen(false);
    SetHandle(nullptr);
  }
  return status;
}

Napi::Value NodeMovane::GetConnectionInfo(const Napi::CallbackInfo& info) {
  return ConnectionInfo(info.Env(), isNetworkRig, portPath, IsOpen(), originalModel,
                        viaRigctld ? RIG_MODEL_NETRIGCTL : originalModel);
}
