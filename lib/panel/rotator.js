'use strict';
// The rotator beside the radio on the panel's page, when one is served: what
// the page shows of it (its readings, the position it is turning to, whether
// it answers) with the limits it may be pointed within, and the commands
// that point and stop it. Its readings reach the page as they change.

// A number of degrees the page sent, or a refusal.
function degrees(value, what) {
  if (typeof value !== 'number' || !Number.isFinite(value)) throw new TypeError(`${what} must be a number of degrees`);
  return value;
}

// rotator: an open Rotator. send(event, data) reaches every page.
function panelRotator(rotator, send) {
  const caps = rotator.getCapabilities();
  const offer = {
    minAzimuth: caps.minAzimuth,
    maxAzimuth: caps.maxAzimuth,
    minElevation: caps.minElevation,
    maxElevation: caps.maxElevation,
    elevation: caps.maxElevation > caps.minElevation,
    stop: caps.canStop,
    title: `${caps.mfgName} ${caps.modelName}`,
  };
  let error = null;
  const picture = () => ({ online: rotator.online, error, state: rotator.state, target: rotator.target });
  const listeners = {
    change: () => send('rotator', picture()),
    arrived: () => send('rotator', picture()),
    offline: (err) => {
      error = err.message;
      send('rotator', picture());
    },
    online: () => {
      error = null;
      send('rotator', picture());
    },
  };
  for (const [event, fn] of Object.entries(listeners)) rotator.on(event, fn);

  // The commands' names on the page's API, as the radio's are.
  const commands = {
    // { azimuth, elevation }: elevation left out keeps the one it has.
    point: (body) => {
      const azimuth = degrees(body.azimuth, 'azimuth');
      const now = rotator.target || rotator.state || {};
      const elevation = body.elevation === undefined ? (now.elevation || 0) : degrees(body.elevation, 'elevation');
      // The page's checks are the rotator's own: its limits, before anything is sent.
      return rotator.setPosition(azimuth, elevation).then((status) => {
        send('rotator', picture());
        return status;
      });
    },
    stopRotator: () => rotator.stop().then((status) => {
      send('rotator', picture());
      return status;
    }),
  };

  return {
    offer,
    picture,
    commands,
    close() {
      for (const [event, fn] of Object.entries(listeners)) rotator.off(event, fn);
    },
  };
}

module.exports = { panelRotator };
