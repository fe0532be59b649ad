// What a rotator is and how it is reached: getInfo, getCapabilities, the
// handle's settings (setConfig, getConfig, by Hamlib's own names) and the
// catalogue of models.
#ifndef MOVANE_ROTATOR_INFO_H
#define MOVANE_ROTATOR_INFO_H

#include <string>

#include "rotator.h"

struct RotatorGetInfoWorker : RotWorker<RotatorGetInfoWorker> {
  using RotWorker::RotWorker;
  std::string text;
  int Call(ROT* rot);
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, text); }
};

struct RotatorSetConfigWorker : RotWorker<RotatorSetConfigWorker> {
  using RotWorker::RotWorker;
  token_t token = 0;
  std::string value;
  int Call(ROT* rot) { return rot_set_conf(rot, token, value.c_str()); }
};

struct RotatorGetConfigWorker : RotWorker<RotatorGetConfigWorker> {
  using RotWorker::RotWorker;
  token_t token = 0;
  char value[HAMLIB_FILPATHLEN] = {0};
  int Call(ROT* rot) { return rot_get_conf2(rot, token, value, sizeof(value)); }
  Napi::Value Result(Napi::Env env) { return Napi::String::New(env, value); }
};

#endif
