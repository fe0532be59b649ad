#include "call_thread.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "async_worker.h"

namespace {

// How long an open object keeps its thread while no call comes.
constexpr std::chrono::seconds kIdleEnd{3};
// How long the object's thread watches for the next call before it sleeps: a
// caller awaiting each result sends the next call within microseconds, and a
// sleeping thread takes tens of them to wake.
constexpr std::chrono::microseconds kWatch{50};
// The same on the JavaScript thread: how long after a submit the loop polls
// for finished calls instead of sleeping (ns). A radio that answers in
// milliseconds costs this much per call, never a spinning core.
constexpr uint64_t kPollNs = 50000;
// How long one turn of the loop settles finished calls before it lets timers
// and I/O run (ns).
constexpr uint64_t kTurnNs = 500000;
// Threads let go by their objects, kept for other objects' calls: how many,
// and for how long each.
constexpr size_t kSpareThreads = 8;
constexpr std::chrono::seconds kSpareEnd{2};

// Names for ps, top and debuggers: a thread that runs an object's calls, and
// one that waits for an object.
constexpr const char* kThreadName = "movane";
constexpr const char* kSpareName = "movane-spare";

// The process's call threads that no object holds. Never destroyed: a spare
// thread may still wait on it while statics are torn down.
class SpareThreads {
 public:
  static SpareThreads& Get() {
    static auto* threads = new SpareThreads();
    return *threads;
  }

  // Gives the object's calls to a spare thread, or to a new one; false when
  // no thread can be had.
  bool Start(CallThread* calls) {
    {
      std::lock_guard<std::mutex> guard(lock);
      if (!spare.empty()) {
        Spare* thread = spare.back();
        spare.pop_back();
        thread->calls = calls;
        thread->wake.notify_one();
        return true;
      }
    }
    // Detached: its stack goes back as soon as it ends.
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    bool started = pthread_create(&thread, &attributes, &SpareThreads::Main, calls) == 0;
    pthread_attr_destroy(&attributes);
    return started;
  }

 private:
  struct Spare {
    std::condition_variable wake;
    CallThread* calls = nullptr;
  };

  static void* Main(void* first) {
    AlternateSignalStack signalStack;
    Spare self;
    for (auto* calls = static_cast<CallThread*>(first); calls; calls = Get().Park(self)) {
      pthread_setname_np(pthread_self(), kThreadName);
      calls->Run();
    }
    return nullptr;
  }

  // Waits for another object's calls; null: the thread ends.
  CallThread* Park(Spare& self) {
    std::unique_lock<std::mutex> guard(lock);
    if (spare.size() >= kSpareThreads) return nullptr;
    pthread_setname_np(pthread_self(), kSpareName);
    self.calls = nullptr;
    spare.push_back(&self);
    if (!self.wake.wait_for(guard, kSpareEnd, [&] { return self.calls != nullptr; })) {
      spare.erase(std::find(spare.begin(), spare.end(), &self));
    }
    return self.calls;
  }

  std::mutex lock;
  std::vector<Spare*> spare;  // the most recently parked last
};

}  // namespace

bool CanRunJavaScript(napi_env env) {
  // A call that Node-API refuses in exactly that state.
  napi_value undefined;
  bool same = false;
  if (napi_get_undefined(env, &undefined) != napi_ok) return false;
  return napi_strict_equals(env, undefined, undefined, &same) == napi_ok;
}

// ------------------------------------------------------------ SettleQueue

// The idle handle outlives the queue's teardown until libuv has closed it.
struct SettleQueue::Watch {
  uv_idle_t idle;
  SettleQueue* queue;
  napi_async_cleanup_hook_handle cleanup = nullptr;
};

void SettleQueue::Start(Napi::Env env) {
  this->env = env;
  napi_value name = Napi::String::New(env, "movane:settle");
  NAPI_THROW_IF_FAILED_VOID(env, napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, nullptr, nullptr,
                                                                 this, &SettleQueue::OnWake, &wake));
  napi_unref_threadsafe_function(env, wake);
  // Added after the threadsafe function, so that it runs before that
  // function's own teardown: the threads that wake it are ended first.
  napi_add_env_cleanup_hook(env, &SettleQueue::OnTeardown, this);
  uv_loop_t* loop = nullptr;
  if (napi_get_uv_event_loop(env, &loop) != napi_ok || !loop) return;
  watch = new Watch{{}, this};
  uv_idle_init(loop, &watch->idle);
  watch->idle.data = watch;
  // The loop is kept alive by the threadsafe function while calls are
  // unsettled, never by the watch.
  uv_unref(reinterpret_cast<uv_handle_t*>(&watch->idle));
  napi_add_async_cleanup_hook(env, &SettleQueue::OnAsyncTeardown, watch, &watch->cleanup);
}

void SettleQueue::Added(bool poll) {
  if (unsettled++ == 0) napi_ref_threadsafe_function(env, wake);
  if (!poll) return;
  watchUntil = uv_hrtime() + kPollNs;
  if (!watching) StartWatching();
}

void SettleQueue::StartWatching() {
  if (!watch) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    polling = true;
  }
  watching = true;
  uv_idle_start(&watch->idle, &SettleQueue::OnWatch);
}

void SettleQueue::Finished(CallThread* thread, MovaneAsyncWorker* worker) {
  bool wakeUp;
  {
    std::lock_guard<std::mutex> guard(lock);
    // Something already waits to be taken: its wake-up, or the loop's
    // polling, takes this one too.
    wakeUp = finished.empty() && !polling;
    finished.push_back({thread, worker});
    anyFinished.store(true, std::memory_order_release);
  }
  if (wakeUp) napi_call_threadsafe_function(wake, nullptr, napi_tsfn_nonblocking);
}

void SettleQueue::SettleNow(MovaneAsyncWorker* worker) {
  worker->Settle();
  delete worker;
}

void SettleQueue::OnWake(napi_env env, napi_value, void* context, void*) {
  // No environment: the function is being torn down; the teardown hook has
  // taken the calls.
  if (env) static_cast<SettleQueue*>(context)->SettleFinished(env);
}

void SettleQueue::OnWatch(uv_idle_t* handle) {
  SettleQueue* self = static_cast<Watch*>(handle->data)->queue;
  bool any = self->anyFinished.load(std::memory_order_acquire);
  if (!any) {
    if (self->unsettled != 0 && uv_hrtime() < self->watchUntil) return;
    {
      // Stops only with nothing finished: from now on a finished call wakes
      // the loop.
      std::lock_guard<std::mutex> guard(self->lock);
      any = !self->finished.empty();
      if (!any) self->polling = false;
    }
    if (!any) {
      self->watching = false;
      uv_idle_stop(handle);
      return;
    }
  }
  // Straight from the event loop, as a threadsafe function's call would be:
  // a scope for the values, and an exception left over is the process's.
  napi_env env = self->env;
  napi_handle_scope scope;
  if (napi_open_handle_scope(env, &scope) != napi_ok) return;
  self->SettleFinished(env);
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value error;
    if (napi_get_and_clear_last_exception(env, &error) == napi_ok) napi_fatal_exception(env, error);
  }
  napi_close_handle_scope(env, scope);
}

void SettleQueue::SettleFinished(napi_env env) {
  uint64_t until = uv_hrtime() + kTurnNs;
  std::deque<Call> batch;
  {
    std::lock_guard<std::mutex> guard(lock);
    batch.swap(finished);
    anyFinished.store(false, std::memory_order_relaxed);
  }
  while (!batch.empty()) {
    Call call = batch.front();
    batch.pop_front();
    // Checked for each call: a settled promise's continuation may end the
    // environment (process.exit() in a worker thread). The call's object,
    // and so its thread, lives while the call does.
    if (CanRunJavaScript(env)) {
      call.thread->Settled(uv_hrtime() - call.worker->submitted);
      call.worker->Settle();
    }
    Done(call.worker);
    if (uv_hrtime() >= until) break;
  }
  if (batch.empty()) return;
  // The turn's share is spent: the rest goes first in the next turn, after
  // the timers and I/O that are due.
  {
    std::lock_guard<std::mutex> guard(lock);
    finished.insert(finished.begin(), batch.begin(), batch.end());
    anyFinished.store(true, std::memory_order_relaxed);
  }
  StartWatching();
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
  std::deque<Call> batch;
  {
    std::lock_guard<std::mutex> guard(self->lock);
    batch.swap(self->finished);
  }
  for (const Call& call : batch) self->Drop(call.worker);
}

void SettleQueue::OnAsyncTeardown(napi_async_cleanup_hook_handle, void* arg) {
  Watch* watch = static_cast<Watch*>(arg);
  SettleQueue* self = watch->queue;
  {
    // From now on a finished call wakes the loop (and finds the teardown).
    std::lock_guard<std::mutex> guard(self->lock);
    self->polling = false;
  }
  self->watching = false;
  self->watch = nullptr;
  uv_close(reinterpret_cast<uv_handle_t*>(&watch->idle), [](uv_handle_t* handle) {
    Watch* closed = static_cast<Watch*>(handle->data);
    napi_remove_async_cleanup_hook(closed->cleanup);
    delete closed;
  });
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
  // Nothing before it to wait for: a call that can be made here takes no
  // thread.
  if (pending == 0 && worker->ExecuteHere()) return settle->SettleNow(worker);
  pending++;
  worker->submitted = uv_hrtime();
  settle->Added(typical < kPollNs);
  {
    std::lock_guard<std::mutex> guard(lock);
    queue.push_back(worker);
    hasCalls = true;
    if (running) {
      if (waiting) wake.notify_one();
      return;
    }
    stopping = false;
    running = true;
  }
  if (SpareThreads::Get().Start(this)) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    running = false;
    queue.pop_back();
    hasCalls = !queue.empty();
  }
  worker->resultCode = worker->Refuse(ErrorCode::kSystem, "Unable to start a thread for the radio's calls");
  settle->Finished(this, worker);
}

void CallThread::Settled(uint64_t took) {
  pending--;
  // A running mean over the last few calls.
  typical = typical - typical / 8 + took / 8;
}

std::deque<MovaneAsyncWorker*> CallThread::Stop() {
  std::unique_lock<std::mutex> guard(lock);
  stopping = true;
  wake.notify_one();
  // The thread finishes its call in flight and lets the object go.
  left.wait(guard, [this] { return !running; });
  std::deque<MovaneAsyncWorker*> remaining;
  remaining.swap(queue);
  hasCalls = false;
  return remaining;
}

AlternateSignalStack::AlternateSignalStack() {
  stack_t current;
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t stack = std::max<size_t>(64 * 1024, static_cast<size_t>(sysconf(_SC_SIGSTKSZ)));
  stack = (stack + page - 1) / page * page;
  void* mapped = mmap(nullptr, stack + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  mprotect(mapped, page, PROT_NONE);
  stack_t mine = {};
  mine.ss_sp = static_cast<char*>(mapped) + page;
  mine.ss_size = stack;
  if (sigaltstack(&mine, nullptr) != 0) {
    munmap(mapped, stack + page);
    return;
  }
  memory = mapped;
  size = stack + page;
}

AlternateSignalStack::~AlternateSignalStack() {
  if (!memory) return;
  stack_t off = {};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  munmap(memory, size);
}

HamlibThreadName::HamlibThreadName() { pthread_setname_np(pthread_self(), "hamlib"); }
HamlibThreadName::~HamlibThreadName() { pthread_setname_np(pthread_self(), kThreadName); }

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
  left.notify_all();
}
