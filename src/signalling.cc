#include "signalling.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <thread>

#include "boundary_checks.h"
#include "exit_guard.h"
#include "name_table.h"
#include "vfo_mode_args.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The characters a keyer sends, as dots and dashes; the prosign marks < > ^
// only join the letters between them.
const Named<const char*> kMorseCodes[] = {
    {"A", ".-"},     {"B", "-..."},   {"C", "-.-."},    {"D", "-.."},    {"E", "."},      {"F", "..-."},
    {"G", "--."},    {"H", "...."},   {"I", ".."},      {"J", ".---"},   {"K", "-.-"},    {"L", ".-.."},
    {"M", "--"},     {"N", "-."},     {"O", "---"},     {"P", ".--."},   {"Q", "--.-"},   {"R", ".-."},
    {"S", "..."},    {"T", "-"},      {"U", "..-"},     {"V", "...-"},   {"W", ".--"},    {"X", "-..-"},
    {"Y", "-.--"},   {"Z", "--.."},   {"0", "-----"},   {"1", ".----"},  {"2", "..---"},  {"3", "...--"},
    {"4", "....-"},  {"5", "....."},  {"6", "-...."},   {"7", "--..."},  {"8", "---.."},  {"9", "----."},
    {".", ".-.-.-"}, {",", "--..--"}, {":", "---..."},  {"?", "..--.."}, {"'", ".----."}, {"-", "-....-"},
    {"/", "-..-."},  {"(", "-.--."},  {")", "-.--.-"},  {"\"", ".-..-."}, {"=", "-...-"},  {"+", ".-.-."},
    {"@", ".--.-."}, {"!", "-.-.--"}, {"&", ".-..."},
};

// How long the keyer takes for the text, in units of a dot: a dash is three,
// the gap inside a character one, after it three, between words seven.
int MorseUnits(const std::string& text) {
  int units = 0;
  for (char c : text) {
    if (c == ' ') {
      units += 4;
      continue;
    }
    const Named<const char*>* row = FindName(kMorseCodes, std::string(1, static_cast<char>(std::toupper(c))));
    if (!row) continue;
    for (const char* e = row->value; *e; e++) units += (*e == '-' ? 3 : 1) + 1;
    units += 2;
  }
  return units;
}

// Hamlib's own wait gives the keyer this long to key the transmitter, then
// reads PTT this often.
constexpr milliseconds kKeyerStart{200};
constexpr milliseconds kPttReadEvery{50};
// After its text a radio holds the transmitter a moment (its break-in delay).
constexpr milliseconds kBreakInHold{1000};
// The keyer speed assumed where the radio does not report its own, slow so
// that a wait never ends before the text does; and the fastest a keyer goes.
constexpr int kSlowestWpm = 10;
constexpr int kFastestWpm = 100;

// The length of a dot at the speed: "PARIS " is 50 units, sent wpm times a
// minute.
milliseconds DotAt(int wpm) { return milliseconds(1200 / wpm); }

// The keyer's speed as the radio reports it, or the slow default. Hamlib's
// own Morse thread (4.6 on) may be talking to the radio at the same moment and
// take the answer, so a failed read is tried again: the slow default makes the
// wait several times longer than the text.
int KeyerSpeed(RIG* rig) {
  if (!rig_has_get_level(rig, RIG_LEVEL_KEYSPD)) return kSlowestWpm;
  for (int attempt = 0; attempt < 3; ++attempt) {
    value_t speed{};
    if (rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, &speed) == RIG_OK && speed.i > 0) {
      return std::min(speed.i, kFastestWpm);
    }
  }
  return kSlowestWpm;
}


// Where a text for the keyer stands with Hamlib's Morse queue.
enum class MorseQueue { kRoom, kMissing, kFull };

#if MOVANE_HAMLIB_HEADERS_NUMBER >= 406
// Hamlib's queue as its 4.6 and 4.7 sources lay it out: the characters in a
// ring, then the index of the next one sent and of the next free place. 4.7
// no longer publishes the type, only the pointer to it.
constexpr int kMorseQueueSize = 1024;
struct MorseQueueRing {
  char data[kMorseQueueSize];
  int head;
  int tail;
};
#if MOVANE_HAMLIB_HEADERS_NUMBER == 406
static_assert(HAMLIB_FIFO_SIZE == kMorseQueueSize && offsetof(FIFO_RIG, head) == offsetof(MorseQueueRing, head) &&
                  offsetof(FIFO_RIG, tail) == offsetof(MorseQueueRing, tail),
              "Hamlib's Morse queue is laid out as read here");
#endif

// The room for `length` characters, read under the handle's lock: only this
// module's sends fill the queue, and the thread that empties it only makes
// room meanwhile.
MorseQueue MorseQueueFor(RIG* rig, vfo_t vfo, size_t length) {
  const rig_state* state = &rig->state;
  // Hamlib answers these sends itself, without the queue.
  if (!rig->caps->send_morse || !state->comm_state || (vfo != RIG_VFO_CURR && vfo != state->current_vfo)) {
    return MorseQueue::kRoom;
  }
  const void* queue = __atomic_load_n(&state->fifo_morse, __ATOMIC_ACQUIRE);
  if (!queue) return MorseQueue::kMissing;
#if MOVANE_HAMLIB_HEADERS_NUMBER <= 407
  const MorseQueueRing* ring = static_cast<const MorseQueueRing*>(queue);
  int head = __atomic_load_n(&ring->head, __ATOMIC_ACQUIRE);
  int tail = __atomic_load_n(&ring->tail, __ATOMIC_ACQUIRE);
  if (head < 0 || head >= kMorseQueueSize || tail < 0 || tail >= kMorseQueueSize) return MorseQueue::kFull;
  // Hamlib's push fails, or wraps over what is queued, as the ring reaches
  // its last free place: a text may fill it up to the one before.
  size_t queued = static_cast<size_t>((tail - head + kMorseQueueSize) % kMorseQueueSize);
  if (length > kMorseQueueSize - 1 - queued) return MorseQueue::kFull;
#else
  (void)length;
#endif
  return MorseQueue::kRoom;
}
#else
// 4.5 sends Morse in the call itself.
MorseQueue MorseQueueFor(RIG*, vfo_t, size_t) { return MorseQueue::kRoom; }
#endif

// How long a send waits for the queue's thread to make it (it runs as the
// port opens), and how often it looks at the queue.
constexpr milliseconds kMorseQueueStart{2000};
constexpr milliseconds kMorseQueueLook{20};

// The most digits recvDtmf asks for; radios hold a few dozen.
constexpr int kMaxDtmfDigits = 65535;
// Backends may write more than the maximum they are given (the dummy rig
// copies 17 bytes whatever it is), so the buffer never is smaller.
constexpr size_t kDtmfBufferFloor = 256;

// The text argument at 0, only what its command can carry, and an optional
// VFO at 1.
// then: what else the worker takes from its text.
template <class Worker, class Then = void (*)(Worker&)>
Napi::Value StartTextWorker(NodeMovane* self, const Napi::CallbackInfo& info, const char* message,
                            const TextRule& rule, std::string Worker::*field, Then then = [](Worker&) {}) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, message);
  std::string text = info[0].As<Napi::String>().Utf8Value();
  std::string fault = TextFault(rule, text);
  if (!fault.empty()) return ThrowTypeError(env, fault);
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<Worker>(self, env, [&](auto& w) {
    w.*field = std::move(text);
    w.vfo = vfo;
    then(w);
  });
}

}  // namespace

void RecvDtmfAsyncWorker::Allocate() {
  digits.assign(std::max(static_cast<size_t>(maxLength) + 1, kDtmfBufferFloor), '\0');
}

Napi::Value RecvDtmfAsyncWorker::Result(Napi::Env env) {
  // The digits are the first `length` bytes of the maxLength + 1 asked for;
  // a count outside that takes all of them.
  size_t size = static_cast<size_t>(maxLength) + 1;
  size_t count = (length < 0 || static_cast<size_t>(length) > size) ? size : static_cast<size_t>(length);
  Napi::Object result = Napi::Object::New(env);
  result.Set("digits", Napi::String::New(env, digits.data(), count));
  result.Set("length", Napi::Number::New(env, length));
  return result;
}

int WaitMorseAsyncWorker::Perform() {
  auto start = steady_clock::now();
  // Only texts still being sent at the slowest speed need the radio's own.
  bool sending = MorseSentBy(owner, DotAt(kSlowestWpm)) > start;
  int wpm = kSlowestWpm;
  milliseconds timeout{0};
  int status = Locked([&](RIG* rig) {
    timeout = milliseconds(RigPort(rig)->timeout);
    if (sending) wpm = KeyerSpeed(rig);
    return RIG_OK;
  });
  if (status != RIG_OK) return status;
  auto deadline = std::max(start + kKeyerStart, MorseSentBy(owner, DotAt(wpm))) + timeout + kBreakInHold;
  std::this_thread::sleep_for(kKeyerStart);
  for (;;) {
    EnumOutput<ptt_t> ptt{RIG_PTT_OFF};
    bool released = false;
    status = Locked([&](RIG* rig) -> int {
      // The exit has unkeyed the radio: nothing is left to wait for.
      released = !MayEngage(*owner);
      if (released) return RIG_OK;
      CacheOff fresh(rig);
      return rig_get_ptt(rig, vfo, ptt.Out());
    });
    if (status != RIG_OK || released || ptt.value != RIG_PTT_ON || steady_clock::now() >= deadline) return status;
    std::this_thread::sleep_for(kPttReadEvery);
  }
}

int SendMorseAsyncWorker::Perform() {
  auto start = steady_clock::now();
  for (;;) {
    MorseQueue queue = MorseQueue::kRoom;
    milliseconds timeout{0};
    int status = Locked([&](RIG* rig) {
      timeout = milliseconds(RigPort(rig)->timeout);
      // Morse keys the transmitter: not once the exit has unkeyed it.
      if (!MayEngage(*owner)) return -RIG_EINTERNAL;
      queue = MorseQueueFor(rig, vfo, message.size());
      return queue == MorseQueue::kRoom ? Call(rig) : RIG_OK;
    });
    if (queue == MorseQueue::kRoom) return status;
    // Between looks the handle is free for the exit's unkey.
    auto waited = steady_clock::now() - start;
    if (queue == MorseQueue::kMissing && waited >= std::max(timeout, kMorseQueueStart)) {
      return Refuse(ErrorCode::kBusy, "Morse queue is not running");
    }
    if (queue == MorseQueue::kFull && waited >= timeout) return Refuse(ErrorCode::kBusy, "Morse queue is full");
    std::this_thread::sleep_for(kMorseQueueLook);
  }
}

Napi::Value NodeMovane::SendDtmf(const Napi::CallbackInfo& info) {
  return StartTextWorker<SendDtmfAsyncWorker>(this, info, "Expected DTMF digits as string", kDtmfDigits,
                                              &SendDtmfAsyncWorker::digits);
}

Napi::Value NodeMovane::RecvDtmf(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int maxLength = 32;
  if (info.Length() >= 1 && info[0].IsNumber()) maxLength = info[0].As<Napi::Number>().Int32Value();
  // A negative maximum means nothing to Hamlib's backends, and a huge one
  // would allocate gigabytes.
  if (maxLength < 0 || maxLength > kMaxDtmfDigits) {
    return ThrowTypeError(env, ErrorCode::kOutOfRange, "DTMF maximum length must be from 0 to 65535");
  }
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<RecvDtmfAsyncWorker>(this, env, [&](auto& w) {
    w.vfo = vfo;
    w.maxLength = maxLength;
    w.Allocate();
  });
}

Napi::Value NodeMovane::SendMorse(const Napi::CallbackInfo& info) {
  return StartTextWorker<SendMorseAsyncWorker>(this, info, "Expected message as string", kMorseText,
                                               &SendMorseAsyncWorker::message,
                                               [](SendMorseAsyncWorker& w) { w.units = MorseUnits(w.message); });
}

Napi::Value NodeMovane::StopMorse(const Napi::CallbackInfo& info) {
  return StartVfoWorker<StopMorseAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::WaitMorse(const Napi::CallbackInfo& info) {
  return StartVfoWorker<WaitMorseAsyncWorker>(this, info, 0);
}

Napi::Value NodeMovane::SendVoiceMem(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected channel number");
  int channel = info[0].As<Napi::Number>().Int32Value();
  vfo_t vfo = parseVfoParameter(info, 1, RIG_VFO_CURR);
  return StartWorker<SendVoiceMemAsyncWorker>(this, env, [&](auto& w) {
    w.channel = channel;
    w.vfo = vfo;
  });
}

Napi::Value NodeMovane::StopVoiceMem(const Napi::CallbackInfo& info) {
  return StartWorker<StopVoiceMemAsyncWorker>(this, info.Env());
}
