#include "call_thread.h"

#include <chrono>

#include "async_worker.h"

namespace {

// How long an open object's thread waits for its next call before it ends.
constexpr std::chrono::seconds kIdleEnd{3};
// How long it watches for the next call before it sleeps: a caller awaiting
// each result sends the next call within microseconds, and a sleeping
// thread takes tens of them to wake.
constexpr std::chrono::microseconds kWatch{50};

}  // namespace

bool CanRunJavaScript(napi_env env) {
  // A call that Node-API refuses in exactly that state.
  napi_value undefined;
  bool same = false;
  if (napi_get_undefined(env, &undefined) != napi_ok) return false;
  return napi_strict_equals(env, undefined, undefined, &same) == napi_ok;
}

// ------------------------------------------------------------ SettleQueue

void SettleQueue::Start(Napi::Env env) {
  this->env = env;
  napi_value name = Napi::String::New(env, "movane:settle");
  NAPI_THROW_IF_FAILED_VOID(env, napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, nullptr, nullptr,
                                                                 this, &SettleQueue::OnWake, &wake));
  napi_unref_threadsafe_function(env, wake);
  // Added after the threadsafe function, so that it runs before that
  // function's own teardown: the threads that wake it are ended first.
  napi_add_env_cleanup_hook(env, &SettleQueue::OnTeardown, this);
}

void SettleQueue::Added() {
  if (unsettled++ == 0) napi_ref_threadsafe_function(env, wake);
}

void SettleQueue::Finished(CallThread* thread, MovaneAsyncWorker* worker) {
  bool first;
  {
    std::lock_guard<std::mutex> guard(lock);
    first = finished.empty();
    finished.push_back({thread, worker});
  }
  // One wake-up for everything that finishes before the JavaScript thread
  // takes the list.
  if (first) napi_call_threadsafe_function(wake, nullptr, napi_tsfn_nonblocking);
}

void SettleQueue::OnWake(napi_env env, napi_value, void* context, void*) {
  // No environment: the function is being torn down; the teardown hook has
  // taken the calls.
  if (env) static_cast<SettleQueue*>(context)->SettleFinished(env);
}

void SettleQueue::SettleFinished(napi_env env) {
  std::vector<Call> batch;
  {
    std::lock_guard<std::mutex> guard(lock);
    batch.swap(finished);
  }
  for (auto [thread, worker] : batch) {
    // Checked for each call: a settled promise's continuation may end the
    // environment (process.exit() in a worker thread). The call's object,
    // and so its thread, lives while the call does.
    if (CanRunJavaScript(env)) {
      thread->Settled();
      worker->Settle();
    }
    Done(worker);
  }
}

void SettleQueue::Done(MovaneAsyncWorker* worker) {
  delete worker;
  if (--unsettled == 0) napi_unref_threadsafe_function(env, wake);
}

void SettleQueue::Drop(MovaneAsyncWorker* worker) {
  delete worker;
  --unsettled;
}

void SettleQueue::OnTeardown(void* arg) {
  SettleQueue* self = static_cast<SettleQueue*>(arg);
  // Each thread finishes its call in flight; what it never started, and what
  // finished without settling, is dropped: the promises never settle.
  std::vector<CallThread*> threads(self->threads.begin(), self->threads.end());
  for (CallThread* thread : threads) {
    for (MovaneAsyncWorker* worker : thread->Stop()) self->Drop(worker);
  }
  std::vector<Call> batch;
  {
    std::lock_guard<std::mutex> guard(self->lock);
    batch.swap(self->finished);
  }
  for (const Call& call : batch) self->Drop(call.worker);
}

// ------------------------------------------------------------ CallThread

CallThread::CallThread(SettleQueue* settle, const std::atomic<bool>* open) : settle(settle), open(open) {
  settle->Attach(this);
}

CallThread::~CallThread() {
  Stop();
  settle->Detach(this);
}

void CallThread::Push(MovaneAsyncWorker* worker) {
  pending++;
  settle->Added();
  std::unique_lock<std::mutex> guard(lock);
  queue.push_back(worker);
  hasCalls = true;
  if (running) {
    if (waiting) wake.notify_one();
    return;
  }
  // The last thread ended on its own (idle or closed): it is past its last
  // use of the queue, so joining it takes no time.
  if (joinable) pthread_join(thread, nullptr);
  stopping = false;
  joinable = running = pthread_create(&thread, nullptr, &CallThread::Main, this) == 0;
  if (running) return;
  queue.pop_back();
  hasCalls = !queue.empty();
  guard.unlock();
  worker->resultCode = worker->Refuse(ErrorCode::kSystem, "Unable to start a thread for the radio's calls");
  settle->Finished(this, worker);
}

std::deque<MovaneAsyncWorker*> CallThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    wake.notify_one();
  }
  if (joinable) pthread_join(thread, nullptr);
  joinable = false;
  std::lock_guard<std::mutex> guard(lock);
  std::deque<MovaneAsyncWorker*> left;
  left.swap(queue);
  hasCalls = false;
  return left;
}

namespace {
constexpr const char* kThreadName = "movane";
}  // namespace

HamlibThreadName::HamlibThreadName() { pthread_setname_np(pthread_self(), "hamlib"); }
HamlibThreadName::~HamlibThreadName() { pthread_setname_np(pthread_self(), kThreadName); }

void* CallThread::Main(void* self) {
  // Named for ps, top and debuggers.
  pthread_setname_np(pthread_self(), kThreadName);
  static_cast<CallThread*>(self)->Run();
  return nullptr;
}

void CallThread::Run() {
  std::unique_lock<std::mutex> guard(lock);
  bool isOpen = false;
  while (!stopping) {
    if (queue.empty()) {
      // A closed or released object lets its thread go at once.
      if (!isOpen) break;
      guard.unlock();
      auto until = std::chrono::steady_clock::now() + kWatch;
      while (!hasCalls.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
      }
      guard.lock();
      if (stopping) break;
      if (!queue.empty()) continue;
      waiting = true;
      bool more = wake.wait_for(guard, kIdleEnd, [this] { return stopping || !queue.empty(); });
      waiting = false;
      if (!more || stopping) break;
    }
    MovaneAsyncWorker* worker = queue.front();
    queue.pop_front();
    hasCalls = !queue.empty();
    guard.unlock();
    worker->Execute();
    // As the call left the object: a close or a destroy lets the thread go.
    isOpen = open->load();
    settle->Finished(this, worker);
    guard.lock();
  }
  running = false;
}
