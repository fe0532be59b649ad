// The rotator's compass rose: the needle where the antenna points, a mark
// where it is turning to, north up. A click or tap on the rose points it
// there; as a slider, the arrows turn the mark a degree (Page Up and Page
// Down ten) and Enter points it. Elevation has a slider of its own where the
// rotator has that axis. Every value stays within the rotator's limits.
'use strict';

(function compassPart(panel) {
  const SVG = 'http://www.w3.org/2000/svg';
  const RADIUS = 90;
  const LABELS = [['N', 0], ['E', 90], ['S', 180], ['W', 270]];
  // How long the mark the operator moves ignores the rotator's readings.
  const EDIT_HOLD_MS = 1500;

  const svg = (name, attributes) => {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    return node;
  };
  // The point on the circle of radius r at a bearing (degrees from north, clockwise).
  const at = (bearing, r) => {
    const a = ((bearing - 90) * Math.PI) / 180;
    return [100 + r * Math.cos(a), 100 + r * Math.sin(a)];
  };
  const wrap = (bearing) => ((bearing % 360) + 360) % 360;

  // el: { rotator, rose, needle, mark, azimuth, elevation, elevationRow,
  //   elevationValue, status, stop }; point(azimuth, elevation) and stop()
  // send the commands.
  panel.compass = function compass(el, { point, stop }) {
    let limits = null;
    let position = null;
    let chosen = null;
    let editedAt = -Infinity;

    // The rose's face: ticks every 10 degrees, longer every 30, the four points.
    const face = [svg('circle', { cx: 100, cy: 100, r: RADIUS, class: 'rose-rim' })];
    for (let b = 0; b < 360; b += 10) {
      const [x1, y1] = at(b, RADIUS);
      const [x2, y2] = at(b, RADIUS - (b % 30 === 0 ? 10 : 5));
      face.push(svg('line', { x1, y1, x2, y2, class: 'rose-tick' }));
    }
    for (const [label, b] of LABELS) {
      const [x, y] = at(b, RADIUS - 22);
      const text = svg('text', { x, y, class: 'rose-label', 'text-anchor': 'middle', 'dominant-baseline': 'central' });
      text.textContent = label;
      face.push(text);
    }
    el.rose.prepend(...face);

    // A bearing as the value within the rotator's limits nearest where it
    // points now (a rotator from -180 to 450 reaches 350 as -10 too: the
    // shorter turn is taken).
    function within(bearing) {
      const near = position ? position.azimuth : 0;
      const a = Math.round(wrap(bearing));
      const reachable = [a - 360, a, a + 360].filter((v) => v >= limits.minAzimuth && v <= limits.maxAzimuth);
      if (reachable.length === 0) return Math.min(limits.maxAzimuth, Math.max(limits.minAzimuth, a));
      return reachable.reduce((best, v) => (Math.abs(v - near) < Math.abs(best - near) ? v : best));
    }

    // SVG has no hidden property: shown or not by its display (none in the
    // style sheet until drawn).
    function draw(node, bearing) {
      const none = bearing === undefined || bearing === null;
      node.style.display = none ? 'none' : 'inline';
      if (!none) node.setAttribute('transform', `rotate(${wrap(bearing)} 100 100)`);
    }

    function choose(azimuth) {
      chosen = within(azimuth);
      draw(el.mark, chosen);
      el.rose.setAttribute('aria-valuenow', String(chosen));
      el.rose.setAttribute('aria-valuetext', `point to ${chosen} degrees`);
    }

    const elevation = () => (limits && limits.elevation ? Number(el.elevation.value) : undefined);

    el.rose.addEventListener('click', (event) => {
      if (!limits) return;
      const box = el.rose.getBoundingClientRect();
      const x = event.clientX - box.left - box.width / 2;
      const y = event.clientY - box.top - box.height / 2;
      choose((Math.atan2(x, -y) * 180) / Math.PI);
      point(chosen, elevation());
    });
    el.rose.addEventListener('keydown', (event) => {
      if (!limits) return;
      const steps = { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1, PageUp: 10, PageDown: -10 };
      const from = chosen !== null ? chosen : position ? position.azimuth : 0;
      if (steps[event.key] !== undefined) {
        choose(from + steps[event.key]);
        editedAt = performance.now();
      } else if (event.key === 'Enter' && chosen !== null) {
        editedAt = -Infinity;
        point(chosen, elevation());
      } else {
        return;
      }
      event.preventDefault();
    });
    el.elevation.addEventListener('change', () => {
      const azimuth = chosen !== null ? chosen : position ? position.azimuth : undefined;
      if (azimuth !== undefined) point(azimuth, elevation());
    });
    el.elevation.addEventListener('input', () => { el.elevationValue.textContent = `${el.elevation.value}°`; });
    el.stop.addEventListener('click', () => stop());

    // What the rotator offers: its limits (null: no rotator is served).
    function offer(offered) {
      limits = offered;
      el.rotator.hidden = !offered;
      if (!offered) return;
      el.rose.setAttribute('aria-valuemin', String(offered.minAzimuth));
      el.rose.setAttribute('aria-valuemax', String(offered.maxAzimuth));
      el.elevationRow.hidden = !offered.elevation;
      el.elevation.min = String(offered.minElevation);
      el.elevation.max = String(offered.maxElevation);
      el.stop.hidden = !offered.stop;
    }

    // Its readings: { online, error, state, target }.
    function show({ online, error, state, target }) {
      position = state && state.azimuth !== undefined ? state : position;
      draw(el.needle, position ? position.azimuth : undefined);
      // The mark shows where it turns to (unless the operator is moving it);
      // once there, where it was pointed.
      if (target && performance.now() - editedAt > EDIT_HOLD_MS) choose(target.azimuth);
      else if (chosen === null) draw(el.mark, undefined);
      el.azimuth.textContent = position ? `${position.azimuth}°` : '-';
      if (position && document.activeElement !== el.elevation && limits && limits.elevation) {
        el.elevation.value = String(target ? target.elevation : position.elevation);
        el.elevationValue.textContent = `${position.elevation}°`;
      }
      const moving = state && Array.isArray(state.status) && state.status.includes('MOVING');
      el.status.textContent = !online ? `offline${error ? `: ${error}` : ''}` : target || moving ? 'turning' : 'stopped';
    }

    return { offer, show };
  };
}(window.movanePanel = window.movanePanel || {}));
