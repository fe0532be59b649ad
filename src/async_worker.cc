#include "async_worker.h"

#include <mutex>

const char* const kDestroyedMessage = "RIG is not initialized or has been destroyed";

std::string HamlibErrorText(int code) {
  // Hamlib indexes its table with the code's magnitude, and INT_MIN has none; a
  // daemon can answer any status.
  if (code <= -RIG_EEND || code >= RIG_EEND) return "Unknown Hamlib status " + std::to_string(code);
  // rigerror2 answers from a static buffer.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  const char* text = rigerror2(code);
  std::string message = text ? text : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

MovaneAsyncWorker::MovaneAsyncWorker(Napi::Env env, NodeMovane* owner)
    : owner(owner),
      env(env),
      context(env, (std::string("movane:") + owner->CallName()).c_str()),
      deferred(Napi::Promise::Deferred::New(env)),
      ownerRef(Napi::Persistent(owner->Value())) {}

void MovaneAsyncWorker::Settle() {
  Napi::HandleScope scope(env);
  Napi::CallbackScope callback(env, context);
  if (resultCode != 0 && !errorMessage.empty()) {
    deferred.Reject(Napi::Error::New(env, errorMessage).Value());
  } else {
    deferred.Resolve(Outcome(env));
  }
}

RIG* MovaneAsyncWorker::Handle() {
  RIG* rig = owner->CallHandle();
  if (!rig) {
    resultCode = -1;
    errorMessage = kDestroyedMessage;
  }
  return rig;
}

void MovaneAsyncWorker::Record(int status) {
  resultCode = status;
  if (status != RIG_OK && errorMessage.empty()) errorMessage = HamlibErrorText(status);
}
