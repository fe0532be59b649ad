/*
 * Turns the JavaScript calls on a rotator into queued Hamlib jobs. A method first requires an open
 * rotator, then checks its arguments on the JavaScript thread, so that a bad one throws at once
 * and queues nothing, and last starts the worker that makes the Hamlib call. Angles and directions
 * are judged against limits copied from the handle. The calls that can set the rotator turning
 * register it with WatchTurning just before the worker starts. Positions and status flags leave
 * through AngleValue and StatusNames, which the snapshot in rotator_state.cc uses too.
 */
#include "rotator_motion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "name_table.h"

namespace {

// Which axes a direction turns.
struct Direction {
  // Hamlib's own constant, handed to rot_move as it is.
  int value;
  // Move refuses a direction when an axis flagged here has no range, so a diagonal needs both axes
  // to turn.
  bool azimuth;
  bool elevation;
};

// Hamlib's words for them; the diagonals where the headers know them
// (4.6 and later).
const Named<Direction> kDirections[] = {
    {"UP", {ROT_MOVE_UP, false, true}},
    {"DOWN", {ROT_MOVE_DOWN, false, true}},
    {"LEFT", {ROT_MOVE_LEFT, true, false}},
    {"CCW", {ROT_MOVE_CCW, true, false}},
    {"RIGHT", {ROT_MOVE_RIGHT, true, false}},
    {"CW", {ROT_MOVE_CW, true, false}},
#ifdef ROT_MOVE_UP_LEFT
    {"UP_LEFT", {ROT_MOVE_UP_LEFT, true, true}},
    {"UP_CCW", {ROT_MOVE_UP_CCW, true, true}},
    {"UP_RIGHT", {ROT_MOVE_UP_RIGHT, true, true}},
    {"UP_CW", {ROT_MOVE_UP_CW, true, true}},
    {"DOWN_LEFT", {ROT_MOVE_DOWN_LEFT, true, true}},
    {"DOWN_CCW", {ROT_MOVE_DOWN_CCW, true, true}},
    {"DOWN_RIGHT", {ROT_MOVE_DOWN_RIGHT, true, true}},
    {"DOWN_CW", {ROT_MOVE_DOWN_CW, true, true}},
#endif
};

// Reset looks names up here and builds its error message from the same rows, so a new row is
// accepted and listed at once.
const Named<rot_reset_t> kResetTypes[] = {{"ALL", ROT_RESET_ALL}};

// Hamlib's names of the status flags, in its order.
const Named<int> kStatusFlags[] = {
    {"BUSY", ROT_STATUS_BUSY},
    {"MOVING", ROT_STATUS_MOVING},
    {"MOVING_AZ", ROT_STATUS_MOVING_AZ},
    {"MOVING_LEFT", ROT_STATUS_MOVING_LEFT},
    {"MOVING_RIGHT", ROT_STATUS_MOVING_RIGHT},
    {"MOVING_EL", ROT_STATUS_MOVING_EL},
    {"MOVING_UP", ROT_STATUS_MOVING_UP},
    {"MOVING_DOWN", ROT_STATUS_MOVING_DOWN},
    {"LIMIT_UP", ROT_STATUS_LIMIT_UP},
    {"LIMIT_DOWN", ROT_STATUS_LIMIT_DOWN},
    {"LIMIT_LEFT", ROT_STATUS_LIMIT_LEFT},
    {"LIMIT_RIGHT", ROT_STATUS_LIMIT_RIGHT},
    {"OVERLAP_UP", ROT_STATUS_OVERLAP_UP},
    {"OVERLAP_DOWN", ROT_STATUS_OVERLAP_DOWN},
    {"OVERLAP_LEFT", ROT_STATUS_OVERLAP_LEFT},
    {"OVERLAP_RIGHT", ROT_STATUS_OVERLAP_RIGHT},
};

// Move's error message spells these bounds out as text: change both together.
constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 100;
// Beyond any rotator's range, and well inside a float's.
constexpr double kFarOut = 1e6;

// What Hamlib checks a position against, and how it shifts the angles first.
struct Limits {
  // Hamlib's limits, which apply to the angle after the offset is added, not to the angle the
  // program gave.
  float minAz, maxAz, minEl, maxEl;
  float azOffset, elOffset;
  bool southZero;
};

// Copies the values out inside WithHandle, so no caller keeps a pointer into the handle. With no
// handle every limit is 0: only the angle 0 then passes CheckAngle, and Move finds no axis that
// turns.
Limits ReadLimits(NodeRotator* owner) {
  return owner->WithHandle([](ROT* rot) {
    if (!rot) return Limits{0, 0, 0, 0, 0, 0, false};
    const rot_state& s = *RotState(rot);
    return Limits{s.min_az, s.max_az, s.min_el, s.max_el, s.az_offset, s.el_offset, s.south_zero != 0};
  });
}

// Six significant digits without trailing zeros: 450 gives "450", 123.456789 gives "123.457".
std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

// The angle as Hamlib compares it with its limits: as its float, shifted by
// the offset, and for a south-oriented azimuth by half a turn.
bool WithinLimits(double angle, float offset, bool southZero, float min, float max) {
  // Must come before the cast: NaN and the infinities end here, and a double outside a float's
  // range has no defined conversion to one.
  if (!std::isfinite(angle) || std::fabs(angle) > kFarOut) return false;
  float shifted = static_cast<float>(angle) + offset;
  // Half a turn towards the middle of the circle: 90 becomes 270, 200 becomes 20, and 180 itself
  // becomes 0.
  if (southZero) shifted += shifted >= 180 ? -180 : 180;
  return shifted >= min && shifted <= max;
}

// True when the angle is one Hamlib will send; otherwise a RangeError naming
// the range, in the program's own degrees.
bool CheckAngle(Napi::Env env, const char* what, double angle, float offset, bool southZero, float min, float max) {
  if (WithinLimits(angle, offset, southZero, min, max)) return true;
  // The offset is taken off again: limits of 0 and 360 with an offset of 10 read "between -10 and
  // 350". Equal limits leave a single value, so that one is named instead of a range.
  std::string range = min == max ? NumberText(min - offset) + " degrees for this rotator"
                                 : "between " + NumberText(min - offset) + " and " + NumberText(max - offset) + " degrees";
  ThrowRangeError(env, std::string(what) + " must be " + range + " (got " + NumberText(angle) + ")");
  return false;
}

}  // namespace

// Prints with one more significant digit each time until the text reads back as the same float.
// For 123.4 the tries are 1e+02, 1.2e+02, 123 and 123.4, which matches. Nine digits are enough for
// any finite float; a NaN equals nothing, runs through all nine and is still read back as NaN.
double AngleValue(float angle) {
  char text[32];
  for (int digits = 1; digits <= 9; digits++) {
    std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(angle));
    if (std::strtof(text, nullptr) == angle) break;
  }
  // Read as a double: strtof here would bring back the float's long tail of digits.
  return std::strtod(text, nullptr);
}

// Status is a set of bits, so several names can come back at once, and a zero status gives an
// empty array. A bit without a row in the table is left out.
Napi::Array StatusNames(Napi::Env env, int status) {
  Napi::Array names = Napi::Array::New(env);
  uint32_t next = 0;
  for (const Named<int>& flag : kStatusFlags) {
    if (status & flag.value) names.Set(next++, flag.name);
  }
  return names;
}

Napi::Value RotatorGetPositionWorker::Result(Napi::Env env) {
  Napi::Object position = Napi::Object::New(env);
  position.Set("azimuth", AngleValue(azimuth));
  position.Set("elevation", AngleValue(elevation));
  return position;
}

// An elevation that is missing or undefined counts as 0 and is still checked, so a rotator whose
// elevation range excludes 0 needs both angles.
Napi::Value NodeRotator::SetPosition(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsNumber()) return ThrowTypeError(env, "Expected azimuth as number");
  bool elevationGiven = info.Length() >= 2 && !info[1].IsUndefined();
  if (elevationGiven && !info[1].IsNumber()) return ThrowTypeError(env, "Expected elevation as number");
  double azimuth = info[0].As<Napi::Number>().DoubleValue();
  double elevation = elevationGiven ? info[1].As<Napi::Number>().DoubleValue() : 0;
  Limits limits = ReadLimits(this);
  // The || stops at the first bad angle, so at most one exception is thrown.
  if (!CheckAngle(env, "Azimuth", azimuth, limits.azOffset, limits.southZero, limits.minAz, limits.maxAz) ||
      !CheckAngle(env, "Elevation", elevation, limits.elOffset, false, limits.minEl, limits.maxEl)) {
    return env.Null();
  }
  // After the checks, so that a refused call does not put the rotator under watch, and before the
  // job is queued, so that the exit paths know of it before it can turn.
  WatchTurning(this);
  return StartWorker<RotatorSetPositionWorker>(this, env, [&](auto& w) {
    w.azimuth = static_cast<azimuth_t>(azimuth);
    w.elevation = static_cast<elevation_t>(elevation);
  });
}

Napi::Value NodeRotator::GetPosition(const Napi::CallbackInfo& info) {
  if (!RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<RotatorGetPositionWorker>(this, info.Env());
}

// Needs no WatchTurning, since it starts no motion; when Hamlib reports success, StopRotator
// clears the mark that the rotator is turning.
Napi::Value NodeRotator::Stop(const Napi::CallbackInfo& info) {
  if (!RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<RotatorStopWorker>(this, info.Env());
}

// Parking is a move like any other to the exit paths, hence the watch, but there is no angle to
// check.
Napi::Value NodeRotator::Park(const Napi::CallbackInfo& info) {
  if (!RequireOpen(info.Env())) return info.Env().Null();
  WatchTurning(this);
  return StartWorker<RotatorParkWorker>(this, info.Env());
}

// Without an argument, or with undefined, the type is ROT_RESET_ALL.
Napi::Value NodeRotator::Reset(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  rot_reset_t resetType = ROT_RESET_ALL;
  if (info.Length() >= 1 && !info[0].IsUndefined()) {
    if (!info[0].IsString()) return ThrowTypeError(env, "Expected reset type as string");
    std::string name = info[0].As<Napi::String>().Utf8Value();
    const Named<rot_reset_t>* row = FindName(kResetTypes, name);
    if (!row) {
      return ThrowError(env, ErrorCode::kInvalidArgument,
                        "Invalid reset type: " + name + " (valid: " + NameList(kResetTypes) + ")");
    }
    resetType = row->value;
  }
  return StartWorker<RotatorResetWorker>(this, env, [&](auto& w) { w.resetType = resetType; });
}

Napi::Value NodeRotator::Move(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!RequireOpen(env)) return env.Null();
  if (info.Length() < 1 || !info[0].IsString()) return ThrowTypeError(env, "Expected direction as string");
  std::string name = info[0].As<Napi::String>().Utf8Value();
  const Named<Direction>* row = FindName(kDirections, name);
  if (!row) {
    return ThrowError(env, ErrorCode::kInvalidArgument,
                      "Invalid direction: " + name + " (valid: " + NameList(kDirections) + ")");
  }
  int speed = ROT_SPEED_NOCHANGE;
  if (info.Length() >= 2 && !info[1].IsUndefined()) {
    if (!info[1].IsNumber()) return ThrowTypeError(env, "Expected speed as number");
    double value = info[1].As<Napi::Number>().DoubleValue();
    // Written as a negated range test so that NaN, which fails every comparison, is refused. 50.5
    // is in range but differs from its truncation, 50, and is refused too; only whole numbers
    // reach the cast below.
    if (!(value >= kMinSpeed && value <= kMaxSpeed) || std::trunc(value) != value) {
      return ThrowRangeError(env, "Speed must be an integer from 1 to 100 (got " + NumberText(value) + ")");
    }
    speed = static_cast<int>(value);
  }
  Limits limits = ReadLimits(this);
  // An axis that turns has a maximum above its minimum. With elevation limits of 0 and 0, UP is
  // refused while LEFT still passes.
  if (row->value.azimuth && !(limits.maxAz > limits.minAz)) {
    return ThrowRangeError(env, "This rotator does not turn in azimuth");
  }
  if (row->value.elevation && !(limits.maxEl > limits.minEl)) {
    return ThrowRangeError(env, "This rotator does not turn in elevation");
  }
  WatchTurning(this);
  return StartWorker<RotatorMoveWorker>(this, env, [&](auto& w) {
    // The row lies in a static table, so it stays valid however long the job waits.
    w.direction = row->value.value;
    w.speed = speed;
  });
}

Napi::Value NodeRotator::GetStatus(const Napi::CallbackInfo& info) {
  if (!RequireOpen(info.Env())) return info.Env().Null();
  return StartWorker<RotatorGetStatusWorker>(this, info.Env());
}
