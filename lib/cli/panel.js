'use strict';
// movane panel: serve a page that shows and controls the radio, until
// interrupted. The server is loaded only for this command. It listens
// before the radio opens, so an address it cannot have is refused with the
// radio untouched.
const { UsageError, RADIO_OPTIONS, timerCount } = require('./options');
const { radioTarget, prepare, open } = require('./target');
const { untilSignal } = require('./until-signal');

const DEFAULT_LISTEN = '127.0.0.1:8073';
const DEFAULT_MAX_TRANSMIT_S = 180;
const DUMMY = 1;

async function run(values) {
  const { startPanel, parseListen } = require('../panel/server');
  const address = values.listen === undefined ? DEFAULT_LISTEN : values.listen;
  let listen;
  try {
    listen = parseListen(address);
  } catch (err) {
    throw new UsageError(err.message);
  }
  const poll = timerCount(values.poll, '--poll', 'milliseconds');
  const maxTransmitMs = (values['max-transmit'] === undefined ? DEFAULT_MAX_TRANSMIT_S
    : timerCount(values['max-transmit'], '--max-transmit', 'seconds')) * 1000;
  const options = { maxTransmitMs, controls: true, ...(poll === undefined ? {} : { poll }) };
  const t = radioTarget(values, options);
  let server;
  try {
    await prepare(t);
    // The demo radio keys through Hamlib (its own PTT type is none).
    if (t.model === DUMMY && values['ptt-type'] === undefined) await t.rig.setPttType('RIG');
    server = await startPanel(t.rig, { ...listen, title: t.title }).catch((err) => {
      throw new UsageError(`cannot listen on ${address}: ${err.message}`);
    });
    await open(t);
  } catch (err) {
    if (server) await server.close();
    await t.rig.destroy().catch(() => {});
    throw err;
  }
  const [first, ...more] = server.urls;
  console.log(`movane panel for ${t.title}: ${first}`);
  for (const url of more) console.log(`  also ${url}`);
  if (server.token) console.log('Every request needs the token in this address; give it only to those who may transmit.');
  await untilSignal();
  await server.close();
  await t.rig.close().catch(() => {});
  await t.rig.destroy().catch(() => {});
}

module.exports = {
  synopsis: 'panel [--listen HOST:PORT] [--poll MS] [--max-transmit S]',
  summary: 'serve a page that shows and controls the radio, until interrupted',
  help: {
    options: [
      ['--listen HOST:PORT', `where the page is served (default ${DEFAULT_LISTEN}); any address but loopback `
        + 'needs the token printed at start, with each address the page can be reached at'],
      ['--poll MS', 'read the radio every MS milliseconds (default 250)'],
      ['--max-transmit S', `PTT is dropped after S seconds of transmitting (default ${DEFAULT_MAX_TRANSMIT_S})`],
    ],
    examples: [
      'panel --model ts2000 --port /dev/ttyUSB0 --set rate=9600',
      'panel --model IC-7300 --port /dev/ttyUSB0 --listen 0.0.0.0:8073 --max-transmit 120',
      'panel --port 127.0.0.1:4532 --poll 500',
    ],
  },
  options: { ...RADIO_OPTIONS, listen: { type: 'string' }, poll: { type: 'string' }, 'max-transmit': { type: 'string' } },
  run,
};
