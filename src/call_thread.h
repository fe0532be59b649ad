// Where the Hamlib calls run: each object's calls run one after another on a
// thread of its own, never on libuv's pool, so slow radios cannot starve the
// application's fs, dns, zlib and crypto work; the environment's settle
// queue hands the finished calls back to the JavaScript thread.
#ifndef MOVANE_CALL_THREAD_H
#define MOVANE_CALL_THREAD_H

#include <napi.h>
#include <uv.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_set>

class MovaneAsyncWorker;
class CallThread;

// False once the environment can no longer run JavaScript (a worker thread
// being terminated, the process exiting): Node-API then refuses promises
// and throws, so a call is neither made nor settled.
bool CanRunJavaScript(napi_env env);

// One per environment (main thread or worker thread), in its instance data.
//
// A call that takes a few microseconds comes back after the JavaScript thread
// has gone to sleep in the event loop, and waking it costs tens of
// microseconds. So for a short while after a submit to an object whose calls
// come back that fast the loop polls without sleeping (an active idle
// handle) and takes finished calls itself, with no wake-up; past that, with
// nothing pending, or for an object whose calls take longer (a radio on a
// serial line, a loaded machine), a finished call wakes it through a
// threadsafe function.
class SettleQueue {
 public:
  SettleQueue() = default;
  SettleQueue(const SettleQueue&) = delete;
  SettleQueue& operator=(const SettleQueue&) = delete;
  // When the module is loaded into the environment.
  void Start(Napi::Env env);

  // JavaScript thread: a call was submitted; the event loop stays alive
  // while any call is unsettled. poll: its result is expected within the
  // polling window.
  void Added(bool poll);
  // Any thread: the call's Hamlib part is done.
  void Finished(CallThread* thread, MovaneAsyncWorker* worker);
  // JavaScript thread: settles a call that never left it (nothing was
  // added for it).
  void SettleNow(MovaneAsyncWorker* worker);

  void Attach(CallThread* thread) { threads.insert(thread); }
  void Detach(CallThread* thread) { threads.erase(thread); }

 private:
  struct Watch;
  static void OnWake(napi_env env, napi_value, void* context, void*);
  static void OnWatch(uv_idle_t* handle);
  static void OnTeardown(void* arg);
  static void OnAsyncTeardown(napi_async_cleanup_hook_handle handle, void* arg);
  // Settles finished calls for at most one turn's budget; what is left waits
  // for the next turn, so that timers and I/O run between.
  void SettleFinished(napi_env env);
  void StartWatching();
  // Deletes a call that will never settle: its environment is going away.
  void Drop(MovaneAsyncWorker* worker);
  void Done(MovaneAsyncWorker* worker);

  napi_env env = nullptr;
  napi_threadsafe_function wake = nullptr;
  Watch* watch = nullptr;
  std::mutex lock;
  struct Call {
    CallThread* thread;
    MovaneAsyncWorker* worker;
  };
  std::deque<Call> finished;  // under lock
  // Set with finished not empty, so that the polling loop can look without
  // taking the lock from the threads that finish calls.
  std::atomic<bool> anyFinished{false};
  bool polling = false;  // under lock: the loop takes finished calls without a wake-up
  // Touched on the JavaScript thread only.
  bool watching = false;      // the idle handle is active
  uint64_t watchUntil = 0;    // uv_hrtime() at which the loop may sleep again
  size_t unsettled = 0;
  std::unordered_set<CallThread*> threads;
};

// One per object: its calls run in order on one thread at a time, taken for
// its first call and kept while the object is open and calls keep coming,
// let go a few seconds after the last one, at once when the object is closed
// or released. A thread let go waits a while for another object's calls
// before it ends, so making a thread is rare.
class CallThread {
 public:
  // open: the object's open flag, read after each call.
  CallThread(SettleQueue* settle, const std::atomic<bool>* open);
  ~CallThread();
  CallThread(const CallThread&) = delete;
  CallThread& operator=(const CallThread&) = delete;

  // JavaScript thread: queues the call behind the object's others.
  void Push(MovaneAsyncWorker* worker);
  // JavaScript thread: lets the thread go after the call in flight, if any;
  // returns the calls it never started.
  std::deque<MovaneAsyncWorker*> Stop();
  // Calls pushed and not settled yet (queued, running or being handed back).
  size_t Pending() const { return pending; }
  // JavaScript thread, by the settle queue: a call is about to settle, ns
  // after it was submitted.
  void Settled(uint64_t took);

  // On the thread given to the object: runs its calls until it lets the
  // thread go; after that it never touches the object.
  void Run();

 private:
  SettleQueue* settle;
  const std::atomic<bool>* open;
  size_t pending = 0;  // JavaScript thread only
  uint64_t typical = 0;  // JavaScript thread only: its calls' recent time to settle, ns
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable left;  // signalled when the thread lets the object go
  std::deque<MovaneAsyncWorker*> queue;
  std::atomic<bool> hasCalls{false};  // queue not empty, read without the lock
  bool running = false;  // a thread runs the object's calls
  bool waiting = false;  // it sleeps until the next call
  bool stopping = false;
};

// An alternate signal stack for the calling thread while this lives, unless
// the thread has one already: a handler of a fatal signal then runs even
// where the thread's own stack has overflowed. The module's threads carry
// one.
class AlternateSignalStack {
 public:
  AlternateSignalStack();
  ~AlternateSignalStack();
  AlternateSignalStack(const AlternateSignalStack&) = delete;
  AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

 private:
  void* memory = nullptr;  // with a guard page below the stack
  size_t size = 0;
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
