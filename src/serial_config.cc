/*
 * Reads and writes the port settings of a radio by name, with values passed as text, and lists the
 * choices offered for some of them. A table row ties each name to a port field and to the rule
 * that judges its text. Setting and getting run as queued jobs: the job finds the row, and a set
 * then judges the text and stores the number, while a get loads the number and turns it back into
 * text. An unknown name or bad value is therefore refused by the job, not thrown by the method
 * that queued it. The catalogue of choices is built at once, without a job.
 */
#include "serial_config.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "line_types.h"

namespace {

const Named<int> kParityRows[] = {
    {"None", RIG_PARITY_NONE}, {"Even", RIG_PARITY_EVEN}, {"Odd", RIG_PARITY_ODD}};
const Named<int> kHandshakeRows[] = {
    {"None", RIG_HANDSHAKE_NONE}, {"Hardware", RIG_HANDSHAKE_HARDWARE}, {"Software", RIG_HANDSHAKE_XONXOFF}};
const Named<int> kLineStateRows[] = {{"ON", RIG_SIGNAL_ON}, {"OFF", RIG_SIGNAL_OFF}};
// Two spellings for each value are accepted when setting; a reading always comes back as "true" or
// "false".
const Named<int> kFlushxRows[] = {{"true", 1}, {"1", 1}, {"false", 0}, {"0", 0}};

const NameTable<int> kParityWords = MakeTable(kParityRows);
const NameTable<int> kHandshakeWords = MakeTable(kHandshakeRows);
const NameTable<int> kLineStateWords = MakeTable(kLineStateRows);
const NameTable<int> kFlushxWords = MakeTable(kFlushxRows);

// A rate must equal one of these: 9600 passes, 9601 does not.
const int kBaudRates[] = {150,    300,    600,     1200,    2400,    4800,    9600,    19200,
                          38400,  57600,  115200,  230400,  460800,  500000,  576000,  921600,
                          1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

// What the catalogue offers for the two bit counts (the setting itself takes
// any integer).
const char* const kDataBitsChoices[] = {"5", "6", "7", "8"};
const char* const kStopBitsChoices[] = {"1", "2"};

// A new field needs a case in both StoreField and LoadField; without one, storing does nothing and
// loading gives 0.
enum class Field {
  DataBits, StopBits, Parity, Handshake, RtsState, DtrState,
  Rate, Timeout, Retry, WriteDelay, PostWriteDelay, Flushx,
};

enum class Kind {
  Integer,      // any decimal integer
  Word,         // one of the row's words
  Rate,         // a rate of the baud table
  NonNegative,  // a decimal integer of 0 or more
  Flag,         // "true"/"1"/"false"/"0", reads "true"/"false"
};

// One row for each setting. Supporting another setting of an existing kind takes a row here and
// its Field cases, with no change to the workers.
struct SerialParam {
  const char* name;
  Field field;
  Kind kind;
  // Must be set for these two kinds, as JudgeValue follows it without a null check; null for the
  // rest.
  const NameTable<int>* words;  // Word and Flag rows
  // Null for the Integer kind, whose only refusals are the messages ReadInteger writes itself.
  const char* invalid;     // the rejection of a value the row refuses
};

const SerialParam kSerialParams[] = {
    {"data_bits", Field::DataBits, Kind::Integer, nullptr, nullptr},
    {"stop_bits", Field::StopBits, Kind::Integer, nullptr, nullptr},
    {"serial_parity", Field::Parity, Kind::Word, &kParityWords, "Invalid parity value"},
    {"serial_handshake", Field::Handshake, Kind::Word, &kHandshakeWords, "Invalid handshake value"},
    {"rts_state", Field::RtsState, Kind::Word, &kLineStateWords, "Invalid RTS state value"},
    {"dtr_state", Field::DtrState, Kind::Word, &kLineStateWords, "Invalid DTR state value"},
    {"rate", Field::Rate, Kind::Rate, nullptr, "Invalid baud rate value"},
    {"timeout", Field::Timeout, Kind::NonNegative, nullptr, "Timeout must be non-negative"},
    {"retry", Field::Retry, Kind::NonNegative, nullptr, "Retry count must be non-negative"},
    {"write_delay", Field::WriteDelay, Kind::NonNegative, nullptr, "Write delay must be non-negative"},
    {"post_write_delay", Field::PostWriteDelay, Kind::NonNegative, nullptr, "Post write delay must be non-negative"},
    {"flushx", Field::Flushx, Kind::Flag, &kFlushxWords, "Flushx must be true/false or 1/0"},
};

const char* const kUnknownParam = "Unknown serial configuration parameter";

// Exact and case-sensitive; null for a name that is not in the table.
const SerialParam* FindParam(const std::string& name) {
  for (const SerialParam& p : kSerialParams) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

bool IsBaudRate(int rate) {
  for (int r : kBaudRates) {
    if (r == rate) return true;
  }
  return false;
}

// The live record and its deprecated mirror have the same fields. rig_open
// takes the path and the line types from the mirror, so the two records are
// kept alike for every field written here.
template <class Port>
void StoreField(Port& port, Field field, int value) {
  // Does no checking of its own: the casts to Hamlib's enums rely on JudgeValue having let through
  // only values from the word tables.
  switch (field) {
    case Field::DataBits: port.parm.serial.data_bits = value; break;
    case Field::StopBits: port.parm.serial.stop_bits = value; break;
    case Field::Parity: port.parm.serial.parity = static_cast<serial_parity_e>(value); break;
    case Field::Handshake: port.parm.serial.handshake = static_cast<serial_handshake_e>(value); break;
    case Field::RtsState: port.parm.serial.rts_state = static_cast<serial_control_state_e>(value); break;
    case Field::DtrState: port.parm.serial.dtr_state = static_cast<serial_control_state_e>(value); break;
    case Field::Rate: port.parm.serial.rate = value; break;
    case Field::Timeout: port.timeout = value; break;
    // Hamlib's field holds the low 16 bits.
    case Field::Retry: port.retry = static_cast<short>(value); break;
    case Field::WriteDelay: port.write_delay = value; break;
    case Field::PostWriteDelay: port.post_write_delay = value; break;
    case Field::Flushx: port.flushx = static_cast<short>(value); break;
  }
}

int LoadField(const hamlib_port_t& port, Field field) {
  switch (field) {
    case Field::DataBits: return port.parm.serial.data_bits;
    case Field::StopBits: return port.parm.serial.stop_bits;
    case Field::Parity: return port.parm.serial.parity;
    case Field::Handshake: return port.parm.serial.handshake;
    case Field::RtsState: return port.parm.serial.rts_state;
    case Field::DtrState: return port.parm.serial.dtr_state;
    case Field::Rate: return port.parm.serial.rate;
    case Field::Timeout: return port.timeout;
    // Gives what was stored, not what was asked for: a retry of 70000 was cut to its low 16 bits
    // and reads back as 4464.
    case Field::Retry: return port.retry;
    case Field::WriteDelay: return port.write_delay;
    case Field::PostWriteDelay: return port.post_write_delay;
    case Field::Flushx: return port.flushx;
  }
  return 0;
}

// Reads a leading decimal integer as strtol does (blanks, sign, digits; the
// rest ignored). Sets message and returns false when there is none or it
// does not fit an int.
bool ReadInteger(const SerialParam& param, const std::string& text, int* value, std::string* message) {
  const char* start = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
  // look too large.
  errno = 0;
  long number = std::strtol(start, &end, 10);
  // No digits were found, as in "" or "abc". "12abc" does move the end pointer and reads as 12.
  if (end == start) {
    *message = std::string("Invalid value for ") + param.name + ": expected a decimal integer";
    return false;
  }
  // Both tests are needed: where long has 64 bits, 3000000000 fits it and only the comparison with
  // INT_MAX catches it; where long has 32 bits, strtol reports ERANGE.
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX) {
    *message = std::string("Invalid value for ") + param.name + ": out of the 32-bit integer range";
    return false;
  }
  *value = static_cast<int>(number);
  return true;
}

// The value to store for the text, or false with the rejection in message.
bool JudgeValue(const SerialParam& param, const std::string& text, int* value, std::string* message) {
  switch (param.kind) {
    case Kind::Word:
    case Kind::Flag:
      // The text must match a word of the table; for a flag, "true" and "1" both store 1.
      if (const Named<int>* row = FindName(*param.words, text)) {
        *value = row->value;
        return true;
      }
      *message = param.invalid;
      return false;
    case Kind::Integer:
      return ReadInteger(param, text, value, message);
    case Kind::Rate:
      // The number is written before the rate is judged, so after a refusal the output may hold a
      // bad value, such as 9601. Callers may use it only when the result is true.
      if (!ReadInteger(param, text, value, message)) return false;
      if (IsBaudRate(*value)) return true;
      *message = param.invalid;
      return false;
    case Kind::NonNegative:
      if (!ReadInteger(param, text, value, message)) return false;
      // "0" is accepted, "-1" is refused with the row's own message.
      if (*value >= 0) return true;
      *message = param.invalid;
      return false;
  }
  return false;
}

// Takes any array of C strings; the choices reach JavaScript as strings, the form in which
// SetSerialConfig expects them.
template <class Strings>
Napi::Array StringArray(Napi::Env env, const Strings& strings) {
  Napi::Array array = Napi::Array::New(env);
  uint32_t next = 0;
  for (const char* s : strings) array.Set(next++, s);
  return array;
}

// Lists the words in table order, so the catalogue offers the same words JudgeValue accepts.
Napi::Array NameArray(Napi::Env env, const NameTable<int>& table) {
  Napi::Array array = Napi::Array::New(env);
  uint32_t next = 0;
  for (const Named<int>& row : table) array.Set(next++, row.name);
  return array;
}

}  // namespace

int SetSerialConfigAsyncWorker::Call(RIG* rig) {
  const SerialParam* param = FindParam(paramName);
  if (!param) return Refuse(ErrorCode::kInvalidArgument, kUnknownParam);
  int value = 0;
  std::string refusal;
  // Judged before either record is touched, so a refused value leaves both as they were.
  if (!JudgeValue(*param, paramValue, &value, &refusal)) return Refuse(ErrorCode::kInvalidArgument, refusal);
  StoreField(*RigPort(rig), param->field, value);
  StoreField(rig->state.rigport_deprecated, param->field, value);
  return RIG_OK;
}

int GetSerialConfigAsyncWorker::Call(RIG* rig) {
  const SerialParam* param = FindParam(paramName);
  if (!param) return Refuse(ErrorCode::kInvalidArgument, kUnknownParam);
  // Only the live record is read; the mirror gets the same values from SetSerialConfigAsyncWorker.
  int value = LoadField(*RigPort(rig), param->field);
  switch (param->kind) {
    case Kind::Word: {
      // The port may hold a value that has no word in the table; that is reported as "Unknown" and
      // is not an error.
      const char* word = NameOf(*param->words, value);
      paramValue = word ? word : "Unknown";
      break;
    }
    case Kind::Flag:
      // Any value but 0 counts as true, not just the 1 that a set stores.
      paramValue = value != 0 ? "true" : "false";
      break;
    // Integers, rates and non-negative numbers read back as plain decimal text.
    default:
      paramValue = std::to_string(value);
  }
  return RIG_OK;
}

// Checks only that both arguments are strings, so a rate is passed as "9600", not as a number. No
// open radio is asked for here.
Napi::Value NodeMovane::SetSerialConfig(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 2 || !info[0].IsString() || !info[1].IsString()) {
    return ThrowTypeError(env, "Expected parameter name and value as strings");
  }
  std::string name = info[0].As<Napi::String>().Utf8Value();
  std::string value = info[1].As<Napi::String>().Utf8Value();
  return StartWorker<SetSerialConfigAsyncWorker>(this, env, [&](auto& w) {
    // The strings are moved into the worker, so name and value must not be used after this.
    w.paramName = std::move(name);
    w.paramValue = std::move(value);
  });
}

Napi::Value NodeMovane::GetSerialConfig(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected parameter name as string");
  std::string name = info[0].As<Napi::String>().Utf8Value();
  return StartWorker<GetSerialConfigAsyncWorker>(this, env, [&](auto& w) { w.paramName = std::move(name); });
}

// Covers only settings with a short list of choices; rate, timeout, retry, the delays and flushx
// can be set but are not listed.
Napi::Value NodeMovane::GetSupportedSerialConfigs(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Object serial = Napi::Object::New(env);
  serial.Set("data_bits", StringArray(env, kDataBitsChoices));
  serial.Set("stop_bits", StringArray(env, kStopBitsChoices));
  serial.Set("serial_parity", NameArray(env, kParityWords));
  serial.Set("serial_handshake", NameArray(env, kHandshakeWords));
  // One array object serves both keys, as the two lines take the same words.
  Napi::Array lineStates = NameArray(env, kLineStateWords);
  serial.Set("rts_state", lineStates);
  serial.Set("dtr_state", lineStates);
  Napi::Object catalogue = Napi::Object::New(env);
  catalogue.Set("serial", serial);
  // The PTT and DCD types stand beside "serial", not in it: they have no row in kSerialParams, so
  // SetSerialConfig does not know these names.
  catalogue.Set("ptt_type", NameArray(env, kPttTypeTable));
  catalogue.Set("dcd_type", NameArray(env, kDcdTypeTable));
  return catalogue;
}
