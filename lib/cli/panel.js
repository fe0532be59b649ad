'use strict';
// movane panel: serve a page that shows and controls the radio, until
// interrupted. The server is loaded only for this command.
const { UsageError, RADIO_OPTIONS, timerCount } = require('./options');
const { radioTarget, open } = require('./target');
const { untilSignal } = require('./until-signal');

const DEFAULT_LISTEN = '127.0.0.1:8073';
const DEFAULT_MAX_TRANSMIT_S = 180;

async function run(values) {
  const { startPanel, parseListen } = require('../panel/server');
  let listen;
  try {
    listen = parseListen(values.listen === undefined ? DEFAULT_LISTEN : values.listen);
  } catch (err) {
    throw new UsageError(err.message);
  }
  const poll = timerCount(values.poll, '--poll', 'milliseconds');
  const maxTransmitMs = (values['max-transmit'] === undefined ? DEFAULT_MAX_TRANSMIT_S
    : timerCount(values['max-transmit'], '--max-transmit', 'seconds')) * 1000;
  const options = { maxTransmitMs, ...(poll === undefined ? {} : { poll }) };
  const t = radioTarget(values, options);
  let server;
  try {
    await open(t);
    server = await startPanel(t.rig, { ...listen, title: t.title }).catch((err) => {
      throw new Error(`cannot listen on ${values.listen || DEFAULT_LISTEN}: ${err.message}`);
    });
  } catch (err) {
    await t.rig.destroy().catch(() => {});
    throw err;
  }
  console.log(`movane panel for ${t.title}: ${server.url}`);
  if (server.token) console.log('Every request needs the token in this address; give it only to those who may transmit.');
  await untilSignal();
  await server.close();
  await t.rig.close().catch(() => {});
  await t.rig.destroy().catch(() => {});
}

module.exports = {
  usage: `  panel [--listen HOST:PORT] [--poll MS] [--max-transmit S]
                         serve a page that shows and controls the radio
                         (default 127.0.0.1:8073; any other address needs the
                         token printed at start); PTT is dropped after S
                         seconds of transmitting (default 180)
`,
  options: { ...RADIO_OPTIONS, listen: { type: 'string' }, poll: { type: 'string' }, 'max-transmit': { type: 'string' } },
  run,
};
