// The one way the module throws: an Error, TypeError or RangeError with the
// message and its code (error_codes.h). Each returns what a method hands
// back after throwing (JavaScript sees only the exception), so that a method
// can return the call.
#ifndef MOVANE_THROW_HELPERS_H
#define MOVANE_THROW_HELPERS_H

#include <napi.h>

#include <string>

#include "error_codes.h"

template <class E>
Napi::Value ThrowAs(Napi::Env env, ErrorCode code, const std::string& message) {
  Napi::Error error = E::New(env, message);
  SetErrorCode(error, code);
  error.ThrowAsJavaScriptException();
  return env.Null();
}
inline Napi::Value ThrowError(Napi::Env env, ErrorCode code, const std::string& message) {
  return ThrowAs<Napi::Error>(env, code, message);
}
// A TypeError refuses an argument, unless its code says otherwise.
inline Napi::Value ThrowTypeError(Napi::Env env, ErrorCode code, const std::string& message) {
  return ThrowAs<Napi::TypeError>(env, code, message);
}
inline Napi::Value ThrowTypeError(Napi::Env env, const std::string& message) {
  return ThrowTypeError(env, ErrorCode::kInvalidArgument, message);
}
// A RangeError refuses a number outside its range.
inline Napi::Value ThrowRangeError(Napi::Env env, const std::string& message) {
  return ThrowAs<Napi::RangeError>(env, ErrorCode::kOutOfRange, message);
}
// An Error for a status a Hamlib call returned, with its code and status.
inline Napi::Value ThrowHamlibStatus(Napi::Env env, int status, const std::string& message) {
  Napi::Error error = Napi::Error::New(env, message);
  SetHamlibStatus(error, status);
  error.ThrowAsJavaScriptException();
  return env.Null();
}

#endif
