// Registration of the module and its one class.
#ifndef MOVANE_MODULE_H
#define MOVANE_MODULE_H

#include <napi.h>

Napi::Object Init(Napi::Env env, Napi::Object exports);

#endif
