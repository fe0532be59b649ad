#include "module.h"

#include "library_services.h"
#include "rig_connection.h"
#include "transmit_guard.h"

Napi::Function NodeMovane::GetClass(Napi::Env env) {
  // The class's 84 methods, in the order they are defined.
  Napi::Function cls = DefineClass(
      env, "Movane",
      {
          InstanceMethod("open", &NodeMovane::Open),
          InstanceMethod("setVfo", &NodeMovane::SetVFO),
          InstanceMethod("setFrequency", &NodeMovane::SetFrequency),
          InstanceMethod("setMode", &NodeMovane::SetMode),
          InstanceMethod("setPtt", &NodeMovane::SetPtt),
          InstanceMethod("getVfo", &NodeMovane::GetVFO),
          InstanceMethod("getFrequency", &NodeMovane::GetFrequency),
          InstanceMethod("getMode", &NodeMovane::GetMode),
          InstanceMethod("getStrength", &NodeMovane::GetStrength),
          InstanceMethod("setMemoryChannel", &NodeMovane::SetMemoryChannel),
          InstanceMethod("getMemoryChannel", &NodeMovane::GetMemoryChannel),
          InstanceMethod("selectMemoryChannel", &NodeMovane::SelectMemoryChannel),
          InstanceMethod("setRit", &NodeMovane::SetRit),
          InstanceMethod("getRit", &NodeMovane::GetRit),
          InstanceMethod("setXit", &NodeMovane::SetXit),
          InstanceMethod("getXit", &NodeMovane::GetXit),
          InstanceMethod("clearRitXit", &NodeMovane::ClearRitXit),
          InstanceMethod("startScan", &NodeMovane::StartScan),
          InstanceMethod("stopScan", &NodeMovane::StopScan),
          InstanceMethod("setLevel", &NodeMovane::SetLevel),
          InstanceMethod("getLevel", &NodeMovane::GetLevel),
          InstanceMethod("getSupportedLevels", &NodeMovane::GetSupportedLevels),
          InstanceMethod("setFunction", &NodeMovane::SetFunction),
          InstanceMethod("getFunction", &NodeMovane::GetFunction),
          InstanceMethod("getSupportedFunctions", &NodeMovane::GetSupportedFunctions),
          InstanceMethod("getSupportedModes", &NodeMovane::GetSupportedModes),
          InstanceMethod("setSplitFreq", &NodeMovane::SetSplitFreq),
          InstanceMethod("getSplitFreq", &NodeMovane::GetSplitFreq),
          InstanceMethod("setSplitMode", &NodeMovane::SetSplitMode),
          InstanceMethod("getSplitMode", &NodeMovane::GetSplitMode),
          InstanceMethod("setSplit", &NodeMovane::SetSplit),
          InstanceMethod("getSplit", &NodeMovane::GetSplit),
          InstanceMethod("vfoOperation", &NodeMovane::VfoOperation),
          InstanceMethod("setAntenna", &NodeMovane::SetAntenna),
          InstanceMethod("getAntenna", &NodeMovane::GetAntenna),
          InstanceMethod("setSerialConfig", &NodeMovane::SetSerialConfig),
          InstanceMethod("getSerialConfig", &NodeMovane::GetSerialConfig),
          InstanceMethod("setPttType", &NodeMovane::SetPttType),
          InstanceMethod("getPttType", &NodeMovane::GetPttType),
          InstanceMethod("setDcdType", &NodeMovane::SetDcdType),
          InstanceMethod("getDcdType", &NodeMovane::GetDcdType),
          InstanceMethod("getSupportedSerialConfigs", &NodeMovane::GetSupportedSerialConfigs),
          InstanceMethod("setPowerstat", &NodeMovane::SetPowerstat),
          InstanceMethod("getPowerstat", &NodeMovane::GetPowerstat),
          InstanceMethod("getPtt", &NodeMovane::GetPtt),
          InstanceMethod("getDcd", &NodeMovane::GetDcd),
          InstanceMethod("setTuningStep", &NodeMovane::SetTuningStep),
          InstanceMethod("getTuningStep", &NodeMovane::GetTuningStep),
          InstanceMethod("setRepeaterShift", &NodeMovane::SetRepeaterShift),
          InstanceMethod("getRepeaterShift", &NodeMovane::GetRepeaterShift),
          InstanceMethod("setRepeaterOffset", &NodeMovane::SetRepeaterOffset),
          InstanceMethod("getRepeaterOffset", &NodeMovane::GetRepeaterOffset),
          InstanceMethod("setCtcssTone", &NodeMovane::SetCtcssTone),
          InstanceMethod("getCtcssTone", &NodeMovane::GetCtcssTone),
          InstanceMethod("setDcsCode", &NodeMovane::SetDcsCode),
          InstanceMethod("getDcsCode", &NodeMovane::GetDcsCode),
          InstanceMethod("setCtcssSql", &NodeMovane::SetCtcssSql),
          InstanceMethod("getCtcssSql", &NodeMovane::GetCtcssSql),
          InstanceMethod("setDcsSql", &NodeMovane::SetDcsSql),
          InstanceMethod("getDcsSql", &NodeMovane::GetDcsSql),
          InstanceMethod("setParm", &NodeMovane::SetParm),
          InstanceMethod("getParm", &NodeMovane::GetParm),
          InstanceMethod("sendDtmf", &NodeMovane::SendDtmf),
          InstanceMethod("recvDtmf", &NodeMovane::RecvDtmf),
          InstanceMethod("getMem", &NodeMovane::GetMem),
          InstanceMethod("setBank", &NodeMovane::SetBank),
          InstanceMethod("memCount", &NodeMovane::MemCount),
          InstanceMethod("sendMorse", &NodeMovane::SendMorse),
          InstanceMethod("stopMorse", &NodeMovane::StopMorse),
          InstanceMethod("waitMorse", &NodeMovane::WaitMorse),
          InstanceMethod("sendVoiceMem", &NodeMovane::SendVoiceMem),
          InstanceMethod("stopVoiceMem", &NodeMovane::StopVoiceMem),
          InstanceMethod("setSplitFreqMode", &NodeMovane::SetSplitFreqMode),
          InstanceMethod("getSplitFreqMode", &NodeMovane::GetSplitFreqMode),
          InstanceMethod("power2mW", &NodeMovane::Power2mW),
          InstanceMethod("mW2power", &NodeMovane::MW2Power),
          InstanceMethod("reset", &NodeMovane::Reset),
          InstanceMethod("close", &NodeMovane::Close),
          InstanceMethod("destroy", &NodeMovane::Destroy),
          InstanceMethod("getConnectionInfo", &NodeMovane::GetConnectionInfo),
          StaticMethod("getSupportedRigs", &NodeMovane::GetSupportedRigs, napi_static),
          StaticMethod("getHamlibVersion", &NodeMovane::GetHamlibVersion, napi_static),
          StaticMethod("setDebugLevel", &NodeMovane::SetDebugLevel, napi_static),
          StaticMethod("getDebugLevel", &NodeMovane::GetDebugLevel, napi_static),
      });
  constructor.Reset(cls, 1);
  constructor.SuppressDestruct();
  return cls;
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  if (!HamlibMatchesHeaders(env)) return exports;
  SetHamlibDebug(RIG_DEBUG_NONE);
  exports.Set(Napi::String::New(env, "Movane"), NodeMovane::GetClass(env));
  InitTransmitGuard(env, exports);
  return exports;
}

NODE_API_MODULE(movane, Init)
