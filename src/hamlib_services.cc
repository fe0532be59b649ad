#include "hamlib_services.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "throw_helpers.h"

std::mutex& HamlibGlobalLock() {
  static std::mutex lock;
  return lock;
}

std::mutex& HamlibPortLock() {
  static std::mutex lock;
  return lock;
}

std::mutex& HamlibCallLock() {
  static std::mutex lock;
  return lock;
}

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

namespace {

std::atomic<bool> debugLogReplaced{false};
std::mutex debugPrintLock;
thread_local unsigned threadStartFailures = 0;

}  // namespace

// Hamlib 4.5 keeps a log of its recent debug lines, for rigerror, in global
// buffers that every Hamlib call appends to from whatever thread it runs on,
// without a lock: two radios working at once overflow it and abort the
// process. The module never reads that log (its error texts come from
// rigerror2), so it defines the two entry points itself; the dynamic linker
// binds Hamlib's own calls to these, which print what the debug level asks
// for and keep no log.
extern "C" __attribute__((visibility("default"))) void add2debugmsgsave(const char*) {
  debugLogReplaced.store(true, std::memory_order_relaxed);
}

extern "C" __attribute__((visibility("default"))) void rig_debug(enum rig_debug_level_e level, const char* format,
                                                                  ...) {
  debugLogReplaced.store(true, std::memory_order_relaxed);
  // Every version words it so, at this level, where a pthread_create fails.
  if (level == RIG_DEBUG_ERR && std::strstr(format, "pthread_create error")) threadStartFailures++;
  if (!rig_need_debug(level)) return;
  va_list args;
  va_start(args, format);
  {
    std::lock_guard<std::mutex> lock(debugPrintLock);
    vfprintf(stderr, format, args);
  }
  va_end(args);
}

// Hamlib's rigerror and rigerror2 index their table with the magnitude of
// the code, which INT_MIN does not have; a daemon's "RPRT -2147483648"
// reaches them from inside the Hamlib calls that report their status. Codes
// outside the table get Hamlib's own text for them; the rest go to Hamlib.
namespace {
using ErrorTexts = const char* (*)(int);
const char* HamlibText(ErrorTexts hamlib, int errnum) {
  if (errnum <= -RIG_EEND || errnum >= RIG_EEND || !hamlib) return "ERR_OUT_OF_RANGE\n";
  return hamlib(errnum);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) const char* rigerror(int errnum) {
  static const ErrorTexts hamlib = reinterpret_cast<ErrorTexts>(dlsym(RTLD_NEXT, "rigerror"));
  return HamlibText(hamlib, errnum);
}

extern "C" __attribute__((visibility("default"))) const char* rigerror2(int errnum) {
  static const ErrorTexts hamlib = reinterpret_cast<ErrorTexts>(dlsym(RTLD_NEXT, "rigerror2"));
  return HamlibText(hamlib, errnum);
}

unsigned HamlibThreadStartFailures() {
  return threadStartFailures;
}

bool HamlibDebugLogReplaced() {
  return debugLogReplaced.load(std::memory_order_relaxed);
}

void SetHamlibDebug(enum rig_debug_level_e level) {
  std::lock_guard<std::mutex> lock(HamlibGlobalLock());
  rig_set_debug(level);
}

#define MOVANE_TEXT(x) #x
#define MOVANE_EXPAND_TEXT(x) MOVANE_TEXT(x)

const char* HamlibHeadersVersion() {
  return MOVANE_EXPAND_TEXT(MOVANE_HAMLIB_HEADERS);
}

namespace {

// The first dotted number in the text, cut after `parts` numbers: 2 gives
// "4.6" of "Hamlib 4.6.2 from ...".
std::string DottedNumber(const char* text, int parts) {
  const char* p = text ? text : "";
  while (*p && (*p < '0' || *p > '9')) p++;
  const char* start = p;
  while ((*p >= '0' && *p <= '9') || (*p == '.' && --parts > 0 && p[1] >= '0' && p[1] <= '9')) p++;
  return std::string(start, p);
}

}  // namespace

bool HamlibMatchesHeaders(Napi::Env env) {
  std::string built = HamlibHeadersVersion();
  std::string loaded = DottedNumber(hamlib_version2, 3);
  if (DottedNumber(built.c_str(), 2) == DottedNumber(loaded.c_str(), 2)) return true;
  std::string message = "movane.node was built against Hamlib " + built + " but the loaded libhamlib.so.4 is Hamlib " +
                        loaded + "; rebuild it against the installed Hamlib: npm rebuild movane";
  ThrowError(env, ErrorCode::kLoadFailed, message);
  return false;
}
