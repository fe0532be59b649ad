// NodeMovane: the native object behind each Movane, owning one Hamlib rig
// handle (over the shared object machinery), and the base of its workers.
#ifndef MOVANE_RIG_CONNECTION_H
#define MOVANE_RIG_CONNECTION_H

#include <napi.h>
#include <hamlib/rig.h>

#include <string>

#include "async_worker.h"
#include "hamlib_object.h"
#include "hamlib_services.h"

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

// Hamlib answers reads from its cache for 500 ms after the last one, with a
// single timeout per handle whatever selection it is given: a job that must
// read the radio itself (the snapshot, waitMorse's PTT reads) turns it off for
// its own reads and gives it back afterwards, so the object's other calls
// keep the program's setting.
class CacheOff {
 public:
  explicit CacheOff(RIG* rig) : rig(rig), saved(rig_get_cache_timeout_ms(rig, HAMLIB_CACHE_ALL)) {
    rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
  }
  ~CacheOff() { rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, saved); }
  CacheOff(const CacheOff&) = delete;
  CacheOff& operator=(const CacheOff&) = delete;

 private:
  RIG* rig;
  int saved;
};

class NodeMovane : public HamlibObject<NodeMovane, RIG> {
 public:
  static constexpr char kNotOpenMessage[] = "Rig is not open!";
  static constexpr char kDestroyedMessage[] = "RIG is not initialized or has been destroyed";

  static Napi::Function GetClass(Napi::Env env);

  explicit NodeMovane(const Napi::CallbackInfo& info);

  static bool isNetworkAddress(const char* port);

  // Lifecycle.
  Napi::Value Open(const Napi::CallbackInfo& info);
  Napi::Value Close(const Napi::CallbackInfo& info);
  Napi::Value Destroy(const Napi::CallbackInfo& info);
  Napi::Value GetConnectionInfo(const Napi::CallbackInfo& info);
  static int freq_change_cb(RIG* rig, vfo_t vfo, freq_t freq, rig_ptr_t arg);

  // rig_open of a handle, on the thread that makes its calls, with
  // HamlibPortLock held. When Hamlib could not start one of its threads
  // meanwhile, the handle keeps that thread in its books, and rig_close or
  // rig_cleanup would join it (a crash or a hang): the handle is set aside
  // for good (*setAside), never to be closed or released, and the status is
  // -RIG_EINTERNAL with message saying so.
  static int OpenHandle(RIG* rig, std::string& message, bool* setAside);
  // OpenHandle of the object's own handle: one set aside leaves the object,
  // which behaves as destroyed from then on.
  int OpenPort(RIG* rig, std::string& message);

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

 private:
  // The port is a host:port address.
  bool isNetworkRig = false;
  // Reached through rigctld (Hamlib's model 2), not the model's own backend.
  bool viaRigctld = false;
  rig_model_t originalModel = 0;
  char portPath[HAMLIB_FILPATHLEN] = {0};
};

// The machinery part of a Movane, as the family's parts that outlive the
// object's own code (its release, the exit paths) know it.
using RigObject = HamlibObject<NodeMovane, RIG>;

// Base of NodeMovane's workers: each is its fields, one
//   int Call(RIG* rig)              -- the Hamlib call, on the object's thread;
// and, when it fetches values,
//   Napi::Value Result(Napi::Env)   -- its result, on the JavaScript thread.
template <class Self>
class RigWorker : public HandleWorker<Self, NodeMovane> {
 public:
  using HandleWorker<Self, NodeMovane>::HandleWorker;
};

#endif
