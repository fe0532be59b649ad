// A rotator's position and motion: setPosition, getPosition, stop, park,
// reset, move, getStatus; and the one way an angle or a status is reported.
#ifndef MOVANE_ROTATOR_MOTION_H
#define MOVANE_ROTATOR_MOTION_H

#include "rotator.h"
#include "rotator_lifecycle.h"

// The float Hamlib reports, as the shortest decimal that reads back as it
// (123.4, not 123.40000152587891).
double AngleValue(float angle);

// The names of the status flags set, in Hamlib's order.
Napi::Array StatusNames(Napi::Env env, int status);

struct RotatorSetPositionWorker : RotWorker<RotatorSetPositionWorker> {
  using RotWorker::RotWorker;
  azimuth_t azimuth = 0;
  elevation_t elevation = 0;
  int Call(ROT* rot) {
    return TurnRotator(owner, [&] { return rot_set_position(rot, azimuth, elevation); });
  }
};

struct RotatorGetPositionWorker : RotWorker<RotatorGetPositionWorker> {
  using RotWorker::RotWorker;
  azimuth_t azimuth = 0;
  elevation_t elevation = 0;
  int Call(ROT* rot) { return rot_get_position(rot, &azimuth, &elevation); }
  Napi::Value Result(Napi::Env env);
};

struct RotatorStopWorker : RotWorker<RotatorStopWorker> {
  using RotWorker::RotWorker;
  int Call(ROT* rot) { return StopRotator(owner, rot); }
};

struct RotatorParkWorker : RotWorker<RotatorParkWorker> {
  using RotWorker::RotWorker;
  int Call(ROT* rot) {
    return TurnRotator(owner, [&] { return rot_park(rot); });
  }
};

struct RotatorResetWorker : RotWorker<RotatorResetWorker> {
  using RotWorker::RotWorker;
  rot_reset_t resetType = ROT_RESET_ALL;
  int Call(ROT* rot) { return rot_reset(rot, resetType); }
};

struct RotatorMoveWorker : RotWorker<RotatorMoveWorker> {
  using RotWorker::RotWorker;
  int direction = 0;
  int speed = ROT_SPEED_NOCHANGE;
  int Call(ROT* rot) {
    return TurnRotator(owner, [&] { return rot_move(rot, direction, speed); });
  }
};

struct RotatorGetStatusWorker : RotWorker<RotatorGetStatusWorker> {
  using RotWorker::RotWorker;
  EnumOutput<rot_status_t> status{ROT_STATUS_NONE};
  int Call(ROT* rot) { return rot_get_status(rot, status.Out()); }
  Napi::Value Result(Napi::Env env) { return StatusNames(env, status.value); }
};

#endif
