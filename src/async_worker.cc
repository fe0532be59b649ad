/*
 * Carries a call's outcome to its promise: Record and Refuse leave status, message and code in the
 * worker, and Settle later turns them into a rejection or a result.
 */
#include "async_worker.h"

MovaneAsyncWorker::MovaneAsyncWorker(Napi::Env env, const char* name, Napi::Object object)
    : env(env),
      context(env, (std::string("movane:") + name).c_str()),
      deferred(Napi::Promise::Deferred::New(env)),
      ownerRef(Napi::Persistent(object)) {}

void MovaneAsyncWorker::Settle() {
  Napi::HandleScope scope(env);
  // Declared after the handle scope so it closes first: closing it can run promise continuations,
  // which still need that scope.
  Napi::CallbackScope callback(env, context);
  if (resultCode != 0 && !errorMessage.empty()) {
    Napi::Error error = Napi::Error::New(env, errorMessage);
    if (errorCode) {
      SetErrorCode(error, *errorCode);
    } else {
      SetHamlibStatus(error, resultCode);
    }
    deferred.Reject(error.Value());
  } else {
    deferred.Resolve(Outcome(env));
  }
}

void MovaneAsyncWorker::Record(int status) {
  resultCode = status;
  if (status != RIG_OK && errorMessage.empty()) errorMessage = HamlibErrorText(status);
}

int MovaneAsyncWorker::Refuse(ErrorCode code, std::string message) {
  errorCode = code;
  errorMessage = std::move(message);
  // Leaves resultCode alone: the caller must store this -1, or Settle sees 0 and resolves.
  return -1;
}
