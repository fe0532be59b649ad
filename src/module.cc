/*
 * Builds what a script gets when it loads the addon: the classes Movane and Rotator, plus a few
 * hidden properties on the exports. Each class is defined from a list that ties a script name to a
 * member function. Init then runs in a fixed order: the Hamlib check, the debug level, the
 * per-environment data, the classes, the hidden properties and last the release and exit hooks.
 * Node runs it for each environment that loads the addon, so a worker thread gets classes of its
 * own.
 */
#include "module.h"

#include "crash_unkey.h"
#include "environment.h"
#include "error_codes.h"
#include "exit_guard.h"
#include "release.h"
#include "rig_connection.h"
#include "rotator.h"
#include "rotator_lifecycle.h"
#include "rotator_state.h"
#include "served.h"
#include "snapshot.h"

// Ties the script names to the member functions. A new method needs its declaration in NodeMovane
// and an entry here; without the entry scripts cannot reach it. The string is the public name and
// need not follow the C++ one: MW2Power is "mW2power" to a script. NamedMethod takes the member as
// a template argument, so each entry is its own instantiation. The four StaticMethod entries at
// the end belong to the class, not to its objects: a script calls Movane.getSupportedRigs()
// without creating a radio.
Napi::Function NodeMovane::GetClass(Napi::Env env) {
  // The class's 84 methods, in the order they are defined.
  Napi::Function cls = DefineClass(
      env, "Movane",
      {
          NamedMethod<&NodeMovane::Open>("open"),
          NamedMethod<&NodeMovane::SetVFO>("setVfo"),
          NamedMethod<&NodeMovane::SetFrequency>("setFrequency"),
          NamedMethod<&NodeMovane::SetMode>("setMode"),
          NamedMethod<&NodeMovane::SetPtt>("setPtt"),
          NamedMethod<&NodeMovane::GetVFO>("getVfo"),
          NamedMethod<&NodeMovane::GetFrequency>("getFrequency"),
          NamedMethod<&NodeMovane::GetMode>("getMode"),
          NamedMethod<&NodeMovane::GetStrength>("getStrength"),
          NamedMethod<&NodeMovane::SetMemoryChannel>("setMemoryChannel"),
          NamedMethod<&NodeMovane::GetMemoryChannel>("getMemoryChannel"),
          NamedMethod<&NodeMovane::SelectMemoryChannel>("selectMemoryChannel"),
          NamedMethod<&NodeMovane::SetRit>("setRit"),
          NamedMethod<&NodeMovane::GetRit>("getRit"),
          NamedMethod<&NodeMovane::SetXit>("setXit"),
          NamedMethod<&NodeMovane::GetXit>("getXit"),
          NamedMethod<&NodeMovane::ClearRitXit>("clearRitXit"),
          NamedMethod<&NodeMovane::StartScan>("startScan"),
          NamedMethod<&NodeMovane::StopScan>("stopScan"),
          NamedMethod<&NodeMovane::SetLevel>("setLevel"),
          NamedMethod<&NodeMovane::GetLevel>("getLevel"),
          NamedMethod<&NodeMovane::GetSupportedLevels>("getSupportedLevels"),
          NamedMethod<&NodeMovane::SetFunction>("setFunction"),
          NamedMethod<&NodeMovane::GetFunction>("getFunction"),
          NamedMethod<&NodeMovane::GetSupportedFunctions>("getSupportedFunctions"),
          NamedMethod<&NodeMovane::GetSupportedModes>("getSupportedModes"),
          NamedMethod<&NodeMovane::SetSplitFreq>("setSplitFreq"),
          NamedMethod<&NodeMovane::GetSplitFreq>("getSplitFreq"),
          NamedMethod<&NodeMovane::SetSplitMode>("setSplitMode"),
          NamedMethod<&NodeMovane::GetSplitMode>("getSplitMode"),
          NamedMethod<&NodeMovane::SetSplit>("setSplit"),
          NamedMethod<&NodeMovane::GetSplit>("getSplit"),
          NamedMethod<&NodeMovane::VfoOperation>("vfoOperation"),
          NamedMethod<&NodeMovane::SetAntenna>("setAntenna"),
          NamedMethod<&NodeMovane::GetAntenna>("getAntenna"),
          NamedMethod<&NodeMovane::SetSerialConfig>("setSerialConfig"),
          NamedMethod<&NodeMovane::GetSerialConfig>("getSerialConfig"),
          NamedMethod<&NodeMovane::SetPttType>("setPttType"),
          NamedMethod<&NodeMovane::GetPttType>("getPttType"),
          NamedMethod<&NodeMovane::SetDcdType>("setDcdType"),
          NamedMethod<&NodeMovane::GetDcdType>("getDcdType"),
          NamedMethod<&NodeMovane::GetSupportedSerialConfigs>("getSupportedSerialConfigs"),
          NamedMethod<&NodeMovane::SetPowerstat>("setPowerstat"),
          NamedMethod<&NodeMovane::GetPowerstat>("getPowerstat"),
          NamedMethod<&NodeMovane::GetPtt>("getPtt"),
          NamedMethod<&NodeMovane::GetDcd>("getDcd"),
          NamedMethod<&NodeMovane::SetTuningStep>("setTuningStep"),
          NamedMethod<&NodeMovane::GetTuningStep>("getTuningStep"),
          NamedMethod<&NodeMovane::SetRepeaterShift>("setRepeaterShift"),
          NamedMethod<&NodeMovane::GetRepeaterShift>("getRepeaterShift"),
          NamedMethod<&NodeMovane::SetRepeaterOffset>("setRepeaterOffset"),
          NamedMethod<&NodeMovane::GetRepeaterOffset>("getRepeaterOffset"),
          NamedMethod<&NodeMovane::SetCtcssTone>("setCtcssTone"),
          NamedMethod<&NodeMovane::GetCtcssTone>("getCtcssTone"),
          NamedMethod<&NodeMovane::SetDcsCode>("setDcsCode"),
          NamedMethod<&NodeMovane::GetDcsCode>("getDcsCode"),
          NamedMethod<&NodeMovane::SetCtcssSql>("setCtcssSql"),
          NamedMethod<&NodeMovane::GetCtcssSql>("getCtcssSql"),
          NamedMethod<&NodeMovane::SetDcsSql>("setDcsSql"),
          NamedMethod<&NodeMovane::GetDcsSql>("getDcsSql"),
          NamedMethod<&NodeMovane::SetParm>("setParm"),
          NamedMethod<&NodeMovane::GetParm>("getParm"),
          NamedMethod<&NodeMovane::SendDtmf>("sendDtmf"),
          NamedMethod<&NodeMovane::RecvDtmf>("recvDtmf"),
          NamedMethod<&NodeMovane::GetMem>("getMem"),
          NamedMethod<&NodeMovane::SetBank>("setBank"),
          NamedMethod<&NodeMovane::MemCount>("memCount"),
          NamedMethod<&NodeMovane::SendMorse>("sendMorse"),
          NamedMethod<&NodeMovane::StopMorse>("stopMorse"),
          NamedMethod<&NodeMovane::WaitMorse>("waitMorse"),
          NamedMethod<&NodeMovane::SendVoiceMem>("sendVoiceMem"),
          NamedMethod<&NodeMovane::StopVoiceMem>("stopVoiceMem"),
          NamedMethod<&NodeMovane::SetSplitFreqMode>("setSplitFreqMode"),
          NamedMethod<&NodeMovane::GetSplitFreqMode>("getSplitFreqMode"),
          NamedMethod<&NodeMovane::Power2mW>("power2mW"),
          NamedMethod<&NodeMovane::MW2Power>("mW2power"),
          NamedMethod<&NodeMovane::Reset>("reset"),
          NamedMethod<&NodeMovane::Close>("close"),
          NamedMethod<&NodeMovane::Destroy>("destroy"),
          NamedMethod<&NodeMovane::GetConnectionInfo>("getConnectionInfo"),
          StaticMethod("getSupportedRigs", &NodeMovane::GetSupportedRigs, napi_static),
          StaticMethod("getHamlibVersion", &NodeMovane::GetHamlibVersion, napi_static),
          StaticMethod("setDebugLevel", &NodeMovane::SetDebugLevel, napi_static),
          StaticMethod("getDebugLevel", &NodeMovane::GetDebugLevel, napi_static),
      });
  // Each call defines a new class, so the caller has to hold on to this one.
  return cls;
}

// Built like Movane's list, with getSupportedRotators as the one static entry. Several names, such
// as open, close and reset, occur in both classes; they lead to NodeRotator's own members here, so
// a change to one class leaves the other as it was.
Napi::Function NodeRotator::GetClass(Napi::Env env) {
  // The rotator's methods, in the order they are defined.
  return DefineClass(
      env, "Rotator",
      {
          NamedMethod<&NodeRotator::Open>("open"),
          NamedMethod<&NodeRotator::Close>("close"),
          NamedMethod<&NodeRotator::Destroy>("destroy"),
          NamedMethod<&NodeRotator::GetConnectionInfo>("getConnectionInfo"),
          NamedMethod<&NodeRotator::SetPosition>("setPosition"),
          NamedMethod<&NodeRotator::GetPosition>("getPosition"),
          NamedMethod<&NodeRotator::Stop>("stop"),
          NamedMethod<&NodeRotator::Park>("park"),
          NamedMethod<&NodeRotator::Reset>("reset"),
          NamedMethod<&NodeRotator::Move>("move"),
          NamedMethod<&NodeRotator::GetStatus>("getStatus"),
          NamedMethod<&NodeRotator::GetInfo>("getInfo"),
          NamedMethod<&NodeRotator::GetCapabilities>("getCapabilities"),
          NamedMethod<&NodeRotator::SetConfig>("setConfig"),
          NamedMethod<&NodeRotator::GetConfig>("getConfig"),
          StaticMethod("getSupportedRotators", &NodeRotator::GetSupportedRotators, napi_static),
      });
}

// Fills the exports object and returns it. The same object comes back on the early return, so a
// caller cannot tell from the return value whether the classes were added.
Napi::Object Init(Napi::Env env, Napi::Object exports) {
  // Comes first because the rest is compiled against the structure layouts in Hamlib's headers.
  // When the check fails, no class is defined and no hook is installed.
  if (!HamlibMatchesHeaders(env)) return exports;
  // Hamlib has one debug level for the whole process, not one per environment. Scripts raise it
  // with setDebugLevel.
  SetHamlibDebug(RIG_DEBUG_NONE);
  // Per-environment data hangs on this object, the catalogue cache among it, so it has to exist
  // before a script can call a class.
  ModuleEnvironment::Install(env);
  Napi::Function movane = NodeMovane::GetClass(env);
  // One constructor is both kept and exported. Calling GetClass a second time for the export would
  // give scripts a different class from the one KeepClass received.
  NodeMovane::KeepClass(env, movane);
  exports.Set(Napi::String::New(env, "Movane"), movane);
  Napi::Function rotator = NodeRotator::GetClass(env);
  // As with Movane, the class is handed to KeepClass before scripts can see it.
  NodeRotator::KeepClass(env, rotator);
  exports.Set(Napi::String::New(env, "Rotator"), rotator);
  // Not enumerable: the module's exports stay its classes.
  Napi::Object internals = RadioInternals(env);
  // The error code names join the object RadioInternals returned, so scripts find them as
  // internals.errorCodes and not as an export of their own.
  internals.Set("errorCodes", ErrorCodeNames(env));
  // napi_default makes the property read-only and fixed as well as hidden from enumeration: it can
  // be read by name, but not replaced or deleted. The classes above are set as ordinary
  // properties. The object held by the property is not frozen by this.
  exports.DefineProperty(Napi::PropertyDescriptor::Value("internals", internals, napi_default));
  exports.DefineProperty(Napi::PropertyDescriptor::Value("served", ServedInternals(env), napi_default));
  exports.DefineProperty(Napi::PropertyDescriptor::Value("rotatorInternals", RotatorInternals(env), napi_default));
  // For the exit hook, which must not wait for worker_threads to load.
  exports.DefineProperty(
      Napi::PropertyDescriptor::Value("mainThread", Napi::Boolean::New(env, ModuleEnvironment::IsMainThread(env)), napi_default));
  // The hooks follow once the classes and properties are in place. InstallExitGuard is given the
  // exports object, so a property added for it belongs above this point.
  InitRelease();
  InitCrashUnkey(env);
  InitRotatorRelease();
  InstallExitGuard(env, exports);
  return exports;
}

// Registers Init as the function Node calls on load. The first argument is a bare module name, not
// a string.
NODE_API_MODULE(movane, Init)
