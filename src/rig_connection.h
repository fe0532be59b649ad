// NodeMovane: the native object behind each Movane, owning one Hamlib handle.
#ifndef MOVANE_RIG_CONNECTION_H
#define MOVANE_RIG_CONNECTION_H

#include <napi.h>
#include <hamlib/rig.h>

#include <atomic>
#include <cstddef>
#include <mutex>

#include "call_thread.h"

class MovaneAsyncWorker;

// Hamlib's process-wide tables (backend registry, catalogue, debug level,
// handle creation and release) have no lock of their own.
std::mutex& HamlibGlobalLock();
// rig_open and rig_close (also inside rig_cleanup) of different handles
// corrupt each other when they run at once: they are made one at a time.
// Taken before HamlibGlobalLock when both are needed.
std::mutex& HamlibPortLock();
// Serialises every Hamlib call of every object, used only where Hamlib's
// debug log could not be kept out of the way of parallel calls.
std::mutex& HamlibCallLock();

// The live port records of a handle. Hamlib 4.6 and later give accessors
// that find them wherever that version keeps them; 4.5 has only the fields.
inline hamlib_port_t* RigPort(RIG* rig) {
#ifdef HAMLIB_RIGPORT
  return HAMLIB_RIGPORT(rig);
#else
  return &rig->state.rigport;
#endif
}
inline hamlib_port_t* PttPort(RIG* rig) {
#ifdef HAMLIB_PTTPORT
  return HAMLIB_PTTPORT(rig);
#else
  return &rig->state.pttport;
#endif
}
inline hamlib_port_t* DcdPort(RIG* rig) {
#ifdef HAMLIB_DCDPORT
  return HAMLIB_DCDPORT(rig);
#else
  return &rig->state.dcdport;
#endif
}

// The one way a method throws: an Error, TypeError or RangeError with the
// message. Each returns what a method hands back after throwing (JavaScript
// sees only the exception), so that a method can return the call.
template <class E>
Napi::Value ThrowAs(Napi::Env env, const std::string& message) {
  E::New(env, message).ThrowAsJavaScriptException();
  return env.Null();
}
inline Napi::Value ThrowError(Napi::Env env, const std::string& message) {
  return ThrowAs<Napi::Error>(env, message);
}
inline Napi::Value ThrowTypeError(Napi::Env env, const std::string& message) {
  return ThrowAs<Napi::TypeError>(env, message);
}
inline Napi::Value ThrowRangeError(Napi::Env env, const std::string& message) {
  return ThrowAs<Napi::RangeError>(env, message);
}

class NodeMovane : public Napi::ObjectWrap<NodeMovane> {
 public:
  static Napi::Function GetClass(Napi::Env env);
  // A class-table entry for an instance method: its calls carry its name.
  template <Napi::Value (NodeMovane::*Method)(const Napi::CallbackInfo&)>
  static Napi::ClassPropertyDescriptor<NodeMovane> NamedMethod(const char* name) {
    return InstanceMethod<&NodeMovane::Called<Method>>(name, napi_default, const_cast<char*>(name));
  }

  explicit NodeMovane(const Napi::CallbackInfo& info);
  ~NodeMovane() override;

  static bool isNetworkAddress(const char* port);

  // Lifecycle.
  Napi::Value Open(const Napi::CallbackInfo& info);
  Napi::Value Close(const Napi::CallbackInfo& info);
  Napi::Value Destroy(const Napi::CallbackInfo& info);
  Napi::Value GetConnectionInfo(const Napi::CallbackInfo& info);
  static int freq_change_cb(RIG* rig, vfo_t vfo, freq_t freq, rig_ptr_t arg);

  // Frequency, VFO, mode and PTT.
  Napi::Value SetVFO(const Napi::CallbackInfo& info);
  Napi::Value GetVFO(const Napi::CallbackInfo& info);
  Napi::Value SetFrequency(const Napi::CallbackInfo& info);
  Napi::Value GetFrequency(const Napi::CallbackInfo& info);
  Napi::Value SetMode(const Napi::CallbackInfo& info);
  Napi::Value GetMode(const Napi::CallbackInfo& info);
  Napi::Value SetPtt(const Napi::CallbackInfo& info);
  Napi::Value GetSupportedModes(const Napi::CallbackInfo& info);

  // Split.
  Napi::Value SetSplitFreq(const Napi::CallbackInfo& info);
  Napi::Value GetSplitFreq(const Napi::CallbackInfo& info);
  Napi::Value SetSplitMode(const Napi::CallbackInfo& info);
  Napi::Value GetSplitMode(const Napi::CallbackInfo& info);
  Napi::Value SetSplit(const Napi::CallbackInfo& info);
  Napi::Value GetSplit(const Napi::CallbackInfo& info);
  Napi::Value SetSplitFreqMode(const Napi::CallbackInfo& info);
  Napi::Value GetSplitFreqMode(const Napi::CallbackInfo& info);

  // RIT, XIT, tuning step and repeater offsets.
  Napi::Value SetRit(const Napi::CallbackInfo& info);
  Napi::Value GetRit(const Napi::CallbackInfo& info);
  Napi::Value SetXit(const Napi::CallbackInfo& info);
  Napi::Value GetXit(const Napi::CallbackInfo& info);
  Napi::Value ClearRitXit(const Napi::CallbackInfo& info);
  Napi::Value SetTuningStep(const Napi::CallbackInfo& info);
  Napi::Value GetTuningStep(const Napi::CallbackInfo& info);
  Napi::Value SetRepeaterShift(const Napi::CallbackInfo& info);
  Napi::Value GetRepeaterShift(const Napi::CallbackInfo& info);
  Napi::Value SetRepeaterOffset(const Napi::CallbackInfo& info);
  Napi::Value GetRepeaterOffset(const Napi::CallbackInfo& info);

  // Levels and signal strength.
  Napi::Value GetStrength(const Napi::CallbackInfo& info);
  Napi::Value SetLevel(const Napi::CallbackInfo& info);
  Napi::Value GetLevel(const Napi::CallbackInfo& info);
  Napi::Value GetSupportedLevels(const Napi::CallbackInfo& info);

  // Functions and parameters.
  Napi::Value SetFunction(const Napi::CallbackInfo& info);
  Napi::Value GetFunction(const Napi::CallbackInfo& info);
  Napi::Value GetSupportedFunctions(const Napi::CallbackInfo& info);
  Napi::Value SetParm(const Napi::CallbackInfo& info);
  Napi::Value GetParm(const Napi::CallbackInfo& info);

  // Memory channels and banks.
  Napi::Value SetMemoryChannel(const Napi::CallbackInfo& info);
  Napi::Value GetMemoryChannel(const Napi::CallbackInfo& info);
  Napi::Value SelectMemoryChannel(const Napi::CallbackInfo& info);
  Napi::Value GetMem(const Napi::CallbackInfo& info);
  Napi::Value SetBank(const Napi::CallbackInfo& info);
  Napi::Value MemCount(const Napi::CallbackInfo& info);

  // Scanning, VFO operations, antennas, power state and reset.
  Napi::Value StartScan(const Napi::CallbackInfo& info);
  Napi::Value StopScan(const Napi::CallbackInfo& info);
  Napi::Value VfoOperation(const Napi::CallbackInfo& info);
  Napi::Value SetAntenna(const Napi::CallbackInfo& info);
  Napi::Value GetAntenna(const Napi::CallbackInfo& info);
  Napi::Value SetPowerstat(const Napi::CallbackInfo& info);
  Napi::Value GetPowerstat(const Napi::CallbackInfo& info);
  Napi::Value Reset(const Napi::CallbackInfo& info);

  // Transmit power conversion.
  Napi::Value Power2mW(const Napi::CallbackInfo& info);
  Napi::Value MW2Power(const Napi::CallbackInfo& info);

  // Serial port configuration.
  Napi::Value SetSerialConfig(const Napi::CallbackInfo& info);
  Napi::Value GetSerialConfig(const Napi::CallbackInfo& info);
  Napi::Value GetSupportedSerialConfigs(const Napi::CallbackInfo& info);

  // PTT and DCD line types.
  Napi::Value SetPttType(const Napi::CallbackInfo& info);
  Napi::Value GetPttType(const Napi::CallbackInfo& info);
  Napi::Value SetDcdType(const Napi::CallbackInfo& info);
  Napi::Value GetDcdType(const Napi::CallbackInfo& info);

  // Tone squelch and line status.
  Napi::Value GetPtt(const Napi::CallbackInfo& info);
  Napi::Value GetDcd(const Napi::CallbackInfo& info);
  Napi::Value SetCtcssTone(const Napi::CallbackInfo& info);
  Napi::Value GetCtcssTone(const Napi::CallbackInfo& info);
  Napi::Value SetDcsCode(const Napi::CallbackInfo& info);
  Napi::Value GetDcsCode(const Napi::CallbackInfo& info);
  Napi::Value SetCtcssSql(const Napi::CallbackInfo& info);
  Napi::Value GetCtcssSql(const Napi::CallbackInfo& info);
  Napi::Value SetDcsSql(const Napi::CallbackInfo& info);
  Napi::Value GetDcsSql(const Napi::CallbackInfo& info);

  // DTMF, Morse and voice memory.
  Napi::Value SendDtmf(const Napi::CallbackInfo& info);
  Napi::Value RecvDtmf(const Napi::CallbackInfo& info);
  Napi::Value SendMorse(const Napi::CallbackInfo& info);
  Napi::Value StopMorse(const Napi::CallbackInfo& info);
  Napi::Value WaitMorse(const Napi::CallbackInfo& info);
  Napi::Value SendVoiceMem(const Napi::CallbackInfo& info);
  Napi::Value StopVoiceMem(const Napi::CallbackInfo& info);

  // Catalogue, version and debug level (static).
  static Napi::Value GetSupportedRigs(const Napi::CallbackInfo& info);
  static Napi::Value GetHamlibVersion(const Napi::CallbackInfo& info);
  static Napi::Value SetDebugLevel(const Napi::CallbackInfo& info);
  static Napi::Value GetDebugLevel(const Napi::CallbackInfo& info);
  static int rig_list_callback(const struct rig_caps* caps, rig_ptr_t data);

  // The open guard: false (with "Rig is not open!" thrown) when the rig is not open.
  bool RequireOpen(Napi::Env env);

  // Queues the worker behind this object's pending calls and returns its
  // promise: one Hamlib call at a time per handle, on the object's own
  // thread, settled in call order.
  Napi::Value Submit(MovaneAsyncWorker* worker);
  // Calls submitted and not settled yet (queued, running or being handed
  // back).
  size_t PendingCount() const { return pendingCalls; }
  // Called by the settle queue just before a call's promise settles.
  void CallSettled() { pendingCalls--; }
  // The JavaScript name of the method called last ("getFrequency").
  const char* CallName() const { return callName; }

  // Runs f(handle) on the JavaScript thread while no worker can release the
  // handle; the handle is null after destroy.
  template <class F>
  auto WithHandle(F f) {
    std::lock_guard<std::mutex> lock(handleLock);
    return f(rigHandle);
  }
  // The handle for a call on the object's thread, the only thread that
  // changes it once the object is made.
  RIG* CallHandle() const { return rigHandle; }
  // Sets the handle on the object's thread (destroy), so synchronous readers
  // never see one that is being released.
  void SetHandle(RIG* handle) {
    std::lock_guard<std::mutex> lock(handleLock);
    rigHandle = handle;
  }
  bool IsOpen() const { return rigIsOpen; }
  void SetOpen(bool open) { rigIsOpen = open; }

  // Morse handed to Hamlib since the last close, which Hamlib may still hold.
  std::atomic<bool> morseQueued{false};
  // Held for the length of every Hamlib call on this handle, whatever thread
  // makes it, so that a caller outside the queue (an exit path) can wait for
  // the call in flight and never overlap it.
  std::mutex callLock;

 private:
  template <Napi::Value (NodeMovane::*Method)(const Napi::CallbackInfo&)>
  Napi::Value Called(const Napi::CallbackInfo& info) {
    callName = static_cast<const char*>(info.Data());
    return (this->*Method)(info);
  }

  RIG* rigHandle = nullptr;
  std::atomic<bool> rigIsOpen{false};
  bool isNetworkRig = false;
  rig_model_t originalModel = 0;
  char portPath[HAMLIB_FILPATHLEN] = {0};
  const char* callName = "call";
  size_t pendingCalls = 0;
  std::mutex handleLock;
  // Last: ended first, before the handle is released.
  CallThread calls;
};

#endif
