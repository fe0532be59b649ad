// The one way the module throws: an Error, TypeError or RangeError with the
// message. Each returns what a method hands back after throwing (JavaScript
// sees only the exception), so that a method can return the call.
#ifndef MOVANE_THROW_HELPERS_H
#define MOVANE_THROW_HELPERS_H

#include <napi.h>

#include <string>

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

#endif
