'use strict';
// The panel beside the other protocols: its page shows the station (who is
// connected, by which protocol, what each did last, who holds PTT), and its
// operator is a client of the hub who comes first: their calls go before
// the clients' waiting ones, and their PTT release drops every hold.
const { startPanel } = require('../panel/server');

// Calls that change the radio: writes of the operator.
const WRITES = /^(set|vfoOperation|start|stop|send|reset|clear|select)/;

// The Radio as the panel's server uses it, through the hub as its operator.
function operatorRadio(hub, operator) {
  const radio = hub.radio;
  return new Proxy(radio, {
    get(target, name) {
      if (name === 'setPtt') return (on) => hub.ptt(operator, on).then(() => 0);
      const value = Reflect.get(target, name, target);
      if (typeof value !== 'function') return value;
      if (typeof name === 'string' && WRITES.test(name)) return (...args) => hub.write(operator, () => value.apply(target, args));
      return value.bind(target);
    },
  });
}

async function servePanel(hub, { host, port }, { title, rotator }) {
  const operator = hub.connect('panel', `${host}:${port}`);
  hub.operator = operator;
  const panel = await startPanel(operatorRadio(hub, operator), { host, port, title, station: hub, rotator });
  operator.address = panel.url.replace(/\?.*$/, '');
  return {
    url: panel.url,
    async close() {
      await panel.close();
      await hub.disconnect(operator);
    },
  };
}

module.exports = { servePanel };
