#include "crash_unkey.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>

#include "call_thread.h"
#include "rig_connection.h"

namespace {

// One keyed handle's unkey: the bytes and the file they go to, told apart by
// its device and inode from a file that took the same number since.
struct Prepared {
  std::atomic<const RIG*> rig{nullptr};  // null: the slot is free
  std::atomic<bool> ready{false};        // the fields below are complete
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  char bytes[16] = {};
  size_t length = 0;
};

// More radios keyed at once than a station has; past them, none is prepared.
Prepared prepared[64];

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = std::size(kFatalSignals);
// The action each signal had before this module's: the handler chained to.
struct sigaction chained[kSignalCount];
std::mutex installLock;

// Only async-signal-safe calls from here to OnFatalSignal.
void WriteUnkeys() {
  static std::atomic<bool> written{false};
  if (written.exchange(true)) return;
  for (Prepared& p : prepared) {
    if (!p.ready.load(std::memory_order_acquire)) continue;
    struct stat now;
    if (fstat(p.fd, &now) != 0 || now.st_dev != p.device || now.st_ino != p.inode) continue;
    // A serial driver may hold a write back (flow control): never wait.
    int flags = fcntl(p.fd, F_GETFL);
    if (flags != -1) fcntl(p.fd, F_SETFL, flags | O_NONBLOCK);
    ssize_t written_bytes = write(p.fd, p.bytes, p.length);
    (void)written_bytes;
  }
}

// The default action (or a fault the kernel raised, which cannot be ignored)
// ends the process: the unkey goes first.
bool GivenToDefault(int sig) {
  struct sigaction now;
  sigset_t pending;
  bool byDefault = sigaction(sig, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
  return byDefault || (sigpending(&pending) == 0 && sigismember(&pending, sig) == 1);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  size_t i = 0;
  while (i < kSignalCount && kFatalSignals[i] != sig) i++;
  const struct sigaction& before = chained[i < kSignalCount ? i : 0];
  // abort() of this process ends it whatever a handler does; a SIGABRT sent
  // by another is the program's (and signal-exit's) to take.
  if (sig == SIGABRT && info && info->si_code == SI_TKILL && info->si_pid == getpid()) WriteUnkeys();
  bool siginfo = before.sa_flags & SA_SIGINFO;
  if (siginfo ? before.sa_sigaction != nullptr : (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)) {
    // The handler before decides first: Node's turns a WebAssembly bounds
    // trap into an exception, and gives any other fault to the default
    // action, raised again for when this returns.
    if (siginfo) {
      before.sa_sigaction(sig, info, context);
    } else {
      before.sa_handler(sig);
    }
    if (GivenToDefault(sig)) WriteUnkeys();
  } else if (before.sa_handler == SIG_DFL || (info && info->si_code > 0)) {
    WriteUnkeys();
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);
  }
  errno = savedErrno;
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == &OnFatalSignal;
}

// Installed when a radio is first keyed, and again over a handler installed
// since (libuv's, when the program starts listening for SIGABRT).
void InstallHandlers() {
  std::lock_guard<std::mutex> lock(installLock);
  for (size_t i = 0; i < kSignalCount; i++) {
    struct sigaction now;
    if (sigaction(kFatalSignals[i], nullptr, &now) != 0 || IsOurs(now)) continue;
    chained[i] = now;
    struct sigaction ours = {};
    ours.sa_sigaction = &OnFatalSignal;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&ours.sa_mask);
    sigaction(kFatalSignals[i], &ours, nullptr);
  }
}

// Whether the backend's PTT call is the named function of Hamlib's.
bool SetsPttWith(const RIG* rig, const char* name) {
  Dl_info info;
  void* entry = reinterpret_cast<void*>(rig->caps->set_ptt);
  return entry && dladdr(entry, &info) && info.dli_sname && std::strcmp(info.dli_sname, name) == 0;
}

// What the backend itself sends for PTT off, where it is one fixed command
// on the port's own file; null elsewhere.
const char* UnkeyCommand(RIG* rig) {
  ptt_type_t line = PttPort(rig)->type.ptt;
  if (line != RIG_PTT_RIG && line != RIG_PTT_RIG_MICDATA) return nullptr;
  const hamlib_port_t& port = *RigPort(rig);
  if (port.type.rig == RIG_PORT_NETWORK && rig->caps->rig_model == RIG_MODEL_NETRIGCTL) {
    // netrigctl_set_ptt's, with the VFO that rigctld's VFO mode expects.
    return rig->state.vfo_opt ? "T VFOA 0\n" : "T 0\n";
  }
  if (port.type.rig == RIG_PORT_SERIAL && SetsPttWith(rig, "kenwood_set_ptt")) {
    // kenwood_set_ptt's RX, after a terminator that ends whatever the radio
    // may have half read.
    return ";RX;";
  }
  return nullptr;
}

Prepared* SlotOf(const RIG* rig, bool claim) {
  for (Prepared& p : prepared) {
    if (p.rig.load() == rig) return &p;
  }
  if (!claim) return nullptr;
  for (Prepared& p : prepared) {
    const RIG* none = nullptr;
    if (p.rig.compare_exchange_strong(none, rig)) return &p;
  }
  return nullptr;
}

}  // namespace

void ArmCrashUnkey(RIG* rig) {
  const char* command = UnkeyCommand(rig);
  int fd = RigPort(rig)->fd;
  struct stat file;
  if (!command || fd < 0 || fstat(fd, &file) != 0) {
    DisarmCrashUnkey(rig);
    return;
  }
  InstallHandlers();
  Prepared* slot = SlotOf(rig, true);
  if (!slot) return;
  slot->ready.store(false);
  slot->fd = fd;
  slot->device = file.st_dev;
  slot->inode = file.st_ino;
  slot->length = std::min(std::strlen(command), sizeof(slot->bytes));
  std::memcpy(slot->bytes, command, slot->length);
  slot->ready.store(true, std::memory_order_release);
}

void DisarmCrashUnkey(RIG* rig) {
  Prepared* slot = SlotOf(rig, false);
  if (!slot) return;
  slot->ready.store(false);
  slot->rig.store(nullptr);
}

void InitCrashUnkey(Napi::Env env) {
  auto* stack = new AlternateSignalStack();
  env.AddCleanupHook([stack] { delete stack; });
}
