// Where the Hamlib calls run: each object's own thread runs its queued calls
// one after another, never on libuv's pool, so slow radios cannot starve the
// application's fs, dns, zlib and crypto work; the environment's settle
// queue hands the finished calls back to the JavaScript thread, one wake-up
// for all that finished meanwhile.
#ifndef MOVANE_CALL_THREAD_H
#define MOVANE_CALL_THREAD_H

#include <napi.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <unordered_set>
#include <vector>

class MovaneAsyncWorker;
class CallThread;

// False once the environment can no longer run JavaScript (a worker thread
// being terminated, the process exiting): Node-API then refuses promises
// and throws, so a call is neither made nor settled.
bool CanRunJavaScript(napi_env env);

// One per environment (main thread or worker thread), in its instance data.
class SettleQueue {
 public:
  SettleQueue() = default;
  SettleQueue(const SettleQueue&) = delete;
  SettleQueue& operator=(const SettleQueue&) = delete;
  // When the module is loaded into the environment.
  void Start(Napi::Env env);

  // JavaScript thread: a call was submitted; the event loop stays alive
  // while any call is unsettled.
  void Added();
  // The object's thread: the call's Hamlib part is done.
  void Finished(CallThread* thread, MovaneAsyncWorker* worker);

  void Attach(CallThread* thread) { threads.insert(thread); }
  void Detach(CallThread* thread) { threads.erase(thread); }

 private:
  static void OnWake(napi_env env, napi_value, void* context, void*);
  static void OnTeardown(void* arg);
  void SettleFinished(napi_env env);
  // Deletes a call that will never settle: its environment is going away.
  void Drop(MovaneAsyncWorker* worker);
  void Done(MovaneAsyncWorker* worker);

  napi_env env = nullptr;
  napi_threadsafe_function wake = nullptr;
  std::mutex lock;
  struct Call {
    CallThread* thread;
    MovaneAsyncWorker* worker;
  };
  std::vector<Call> finished;
  // Touched on the JavaScript thread only.
  size_t unsettled = 0;
  std::unordered_set<CallThread*> threads;
};

// One per object: a thread made for the first call, kept while the object is
// open and calls keep coming, ended a few seconds after the last one, at once
// when the object is closed or released.
class CallThread {
 public:
  // open: the object's open flag, read after each call.
  CallThread(SettleQueue* settle, const std::atomic<bool>* open);
  ~CallThread();
  CallThread(const CallThread&) = delete;
  CallThread& operator=(const CallThread&) = delete;

  // JavaScript thread: queues the call behind the object's others.
  void Push(MovaneAsyncWorker* worker);
  // JavaScript thread: ends the thread after the call in flight, if any;
  // returns the calls it never started.
  std::deque<MovaneAsyncWorker*> Stop();
  // Calls pushed and not settled yet (queued, running or being handed back).
  size_t Pending() const { return pending; }
  // JavaScript thread, by the settle queue: a call is about to settle.
  void Settled() { pending--; }

 private:
  static void* Main(void* self);
  void Run();

  SettleQueue* settle;
  const std::atomic<bool>* open;
  size_t pending = 0;  // JavaScript thread only
  std::mutex lock;
  std::condition_variable wake;
  std::deque<MovaneAsyncWorker*> queue;
  std::atomic<bool> hasCalls{false};  // queue not empty, read without the lock
  pthread_t thread{};
  bool joinable = false;  // a thread was started and not joined yet
  bool running = false;   // that thread still takes calls
  bool waiting = false;   // it sleeps until the next call
  bool stopping = false;
};

// Threads that Hamlib starts (4.6 and later start some in rig_open) inherit
// the name of the thread that starts them: while one lives, the object's
// thread is called "hamlib", so that "movane" names only the module's own.
class HamlibThreadName {
 public:
  HamlibThreadName();
  ~HamlibThreadName();
  HamlibThreadName(const HamlibThreadName&) = delete;
  HamlibThreadName& operator=(const HamlibThreadName&) = delete;
};

#endif
