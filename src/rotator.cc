#include "rotator.h"

#include <cstring>
#include <string>

#include "object_address.h"

NodeRotator::NodeRotator(const Napi::CallbackInfo& info) : HamlibObject(info) {
  Napi::Env env = info.Env();
  ObjectAddress address;
  if (!address.Read(info, "Invalid Rotator number", "rotctld")) return;
  std::memcpy(portPath, address.path, sizeof(portPath));
  originalModel = static_cast<rot_model_t>(address.model);
  isNetwork = address.network;
  viaRotctld = address.viaDaemon;
  rot_model_t model = viaRotctld ? ROT_MODEL_NETROTCTL : originalModel;

  // rot_init loads the model's backend family when it is not yet
  // registered; an unknown model of a known family gives no handle.
  ROT* rot;
  {
    std::lock_guard<std::mutex> lock(HamlibGlobalLock());
    rot = rot_init(model);
  }
  if (!rot) {
    std::string message = "Unable to initialize rotator (model: " + std::to_string(model) +
                          "). Please check if the model number is valid.";
    ThrowTypeError(env, ErrorCode::kUnknownModel, message);
    return;
  }
  // Through Hamlib's own setting, which fills the deprecated mirror too.
  rot_set_conf(rot, rot_token_lookup(rot, "rot_pathname"), portPath);
  // A model without a serial line keeps its own port type; an address
  // reached directly is the model's own backend's over TCP.
  if (isNetwork) RotPort(rot)->type.rig = RIG_PORT_NETWORK;
  SetHandle(rot);
  SetOpen(false);
}

Napi::Value NodeRotator::GetConnectionInfo(const Napi::CallbackInfo& info) {
  rot_model_t current = viaRotctld ? ROT_MODEL_NETROTCTL : originalModel;
  return ConnectionInfo(info.Env(), isNetwork, portPath, IsOpen(), static_cast<uint32_t>(originalModel),
                        static_cast<uint32_t>(current));
}
