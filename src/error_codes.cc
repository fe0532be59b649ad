#include "error_codes.h"

#include <cstdlib>

#include "name_table.h"

namespace {

// The module's own codes, in the order the documentation lists them.
const Named<ErrorCode> kModuleErrorCodes[] = {
    {"MOVANE_NOT_OPEN", ErrorCode::kNotOpen},
    {"MOVANE_DESTROYED", ErrorCode::kDestroyed},
    {"MOVANE_INVALID_ARGUMENT", ErrorCode::kInvalidArgument},
    {"MOVANE_OUT_OF_RANGE", ErrorCode::kOutOfRange},
    {"MOVANE_UNKNOWN_MODEL", ErrorCode::kUnknownModel},
    {"MOVANE_NOT_SUPPORTED", ErrorCode::kNotSupported},
    {"MOVANE_SYSTEM", ErrorCode::kSystem},
    {"MOVANE_BUSY", ErrorCode::kBusy},
    {"MOVANE_LOAD_FAILED", ErrorCode::kLoadFailed},
};

// Hamlib's status names by magnitude. The last two exist from Hamlib 4.6;
// they are named in every build, since a newer rigctld can answer them.
const Named<int> kHamlibStatuses[] = {
    {"RIG_EINVAL", 1},    {"RIG_ECONF", 2},        {"RIG_ENOMEM", 3},     {"RIG_ENIMPL", 4},
    {"RIG_ETIMEOUT", 5},  {"RIG_EIO", 6},          {"RIG_EINTERNAL", 7},  {"RIG_EPROTO", 8},
    {"RIG_ERJCTED", 9},   {"RIG_ETRUNC", 10},      {"RIG_ENAVAIL", 11},   {"RIG_ENTARGET", 12},
    {"RIG_BUSERROR", 13}, {"RIG_BUSBUSY", 14},     {"RIG_EARG", 15},      {"RIG_EVFO", 16},
    {"RIG_EDOM", 17},     {"RIG_EDEPRECATED", 18}, {"RIG_ESECURITY", 19}, {"RIG_EPOWER", 20},
    {"RIG_ELIMIT", 21},   {"RIG_EACCESS", 22},
};

constexpr char kUnknownStatus[] = "MOVANE_UNKNOWN_STATUS";

}  // namespace

const char* HamlibStatusName(int status) {
  // Hamlib reports failures negated, some backends not; INT_MIN has no magnitude.
  if (status == 0 || status < -1000 || status > 1000) return kUnknownStatus;
  const char* name = NameOf(kHamlibStatuses, std::abs(status));
  return name ? name : kUnknownStatus;
}

void SetErrorCode(Napi::Error& error, ErrorCode code) {
  error.Set("code", NameOf(kModuleErrorCodes, code));
}

void SetHamlibStatus(Napi::Error& error, int status) {
  error.Set("code", HamlibStatusName(status));
  error.Set("status", static_cast<double>(status));
}

Napi::Array ErrorCodeNames(Napi::Env env) {
  Napi::Array names = Napi::Array::New(env);
  uint32_t next = 0;
  for (const auto& row : kHamlibStatuses) names.Set(next++, row.name);
  names.Set(next++, kUnknownStatus);
  for (const auto& row : kModuleErrorCodes) names.Set(next++, row.name);
  return names;
}
