'use strict';
// The one place that turns a failure into the status a protocol answers
// with (rigctld's "RPRT -N", flrig's fault code): Hamlib's own status when
// the module carries it, otherwise what the module's code means in Hamlib's
// terms. It reads codes, never messages.
const RIG_EINVAL = -1;
const RIG_ENIMPL = -4;
const RIG_EIO = -6;
const RIG_ENAVAIL = -11;
const RIG_EDOM = -17;

const BY_CODE = {
  MOVANE_OFFLINE: RIG_EIO,
  MOVANE_NOT_OPEN: RIG_EIO,
  MOVANE_DESTROYED: RIG_EIO,
  MOVANE_NOT_SUPPORTED: RIG_ENAVAIL,
  // Hamlib 4.7's own answer to a Morse text its queue has no room for.
  MOVANE_BUSY: RIG_EDOM,
};

// A failure a server raises itself, with the status to answer.
class Refused extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

function statusOf(err) {
  if (err && Number.isInteger(err.status) && err.status < 0) return err.status;
  if (err && Object.prototype.hasOwnProperty.call(BY_CODE, err.code)) return BY_CODE[err.code];
  // The module refused the request before anything reached the radio.
  return RIG_EINVAL;
}

module.exports = { statusOf, Refused, RIG_EINVAL, RIG_ENIMPL, RIG_EIO, RIG_ENAVAIL };
