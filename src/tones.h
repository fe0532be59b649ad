// CTCSS tones and DCS codes, for transmit and for squelch, and the PTT and
// DCD state: one Hamlib call per method, for one VFO.
#ifndef MOVANE_TONES_H
#define MOVANE_TONES_H

#include "rig_connection.h"
#include "vfo_mode_args.h"

// A tone or code handed to Hamlib as is (tenths of a hertz for CTCSS).
template <class Self, int (*Set)(RIG*, vfo_t, tone_t)>
struct ToneSetWorker : RigWorker<Self> {
  using RigWorker<Self>::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  tone_t value = 0;
  int Call(RIG* rig) { return Set(rig, vfo, value); }
};

// Resolves with the unsigned value Hamlib wrote.
template <class Self, int (*Get)(RIG*, vfo_t, tone_t*)>
struct ToneGetWorker : RigWorker<Self> {
  using RigWorker<Self>::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  tone_t value = 0;
  int Call(RIG* rig) { return Get(rig, vfo, &value); }
  Napi::Value Result(Napi::Env env) { return Napi::Number::New(env, static_cast<double>(value)); }
};

struct SetCtcssToneAsyncWorker : ToneSetWorker<SetCtcssToneAsyncWorker, rig_set_ctcss_tone> {
  using ToneSetWorker::ToneSetWorker;
};
struct GetCtcssToneAsyncWorker : ToneGetWorker<GetCtcssToneAsyncWorker, rig_get_ctcss_tone> {
  using ToneGetWorker::ToneGetWorker;
};
struct SetDcsCodeAsyncWorker : ToneSetWorker<SetDcsCodeAsyncWorker, rig_set_dcs_code> {
  using ToneSetWorker::ToneSetWorker;
};
struct GetDcsCodeAsyncWorker : ToneGetWorker<GetDcsCodeAsyncWorker, rig_get_dcs_code> {
  using ToneGetWorker::ToneGetWorker;
};
struct SetCtcssSqlAsyncWorker : ToneSetWorker<SetCtcssSqlAsyncWorker, rig_set_ctcss_sql> {
  using ToneSetWorker::ToneSetWorker;
};
struct GetCtcssSqlAsyncWorker : ToneGetWorker<GetCtcssSqlAsyncWorker, rig_get_ctcss_sql> {
  using ToneGetWorker::ToneGetWorker;
};
struct SetDcsSqlAsyncWorker : ToneSetWorker<SetDcsSqlAsyncWorker, rig_set_dcs_sql> {
  using ToneSetWorker::ToneSetWorker;
};
struct GetDcsSqlAsyncWorker : ToneGetWorker<GetDcsSqlAsyncWorker, rig_get_dcs_sql> {
  using ToneGetWorker::ToneGetWorker;
};

struct GetPttAsyncWorker : RigWorker<GetPttAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  EnumOutput<ptt_t> ptt{RIG_PTT_OFF};
  int Call(RIG* rig) { return rig_get_ptt(rig, vfo, ptt.Out()); }
  // Transmitting from the microphone or data input only is not "on".
  Napi::Value Result(Napi::Env env) { return Napi::Boolean::New(env, ptt.value == RIG_PTT_ON); }
};

struct GetDcdAsyncWorker : RigWorker<GetDcdAsyncWorker> {
  using RigWorker::RigWorker;
  vfo_t vfo = RIG_VFO_CURR;
  EnumOutput<dcd_t> dcd{RIG_DCD_OFF};
  int Call(RIG* rig) { return rig_get_dcd(rig, vfo, dcd.Out()); }
  Napi::Value Result(Napi::Env env) { return Napi::Boolean::New(env, dcd.value == RIG_DCD_ON); }
};

#endif
