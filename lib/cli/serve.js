'use strict';
// movane serve: open the radio once and share it with the station's other
// programs over rigctld's and flrig's protocols (and the panel), and a
// rotator beside it over rotctld's, until interrupted; then unkey, stop the
// rotator, close and exit 0. The server is loaded only for this command.
const { UsageError, RADIO_OPTIONS, timerCount } = require('./options');
const { radioTarget, prepare, open } = require('./target');
const { untilSignal } = require('./until-signal');
const { rotatorTarget, applySettings, connect } = require('./rotator/target');

const DEFAULT_MAX_TRANSMIT_S = 180;
const PROTOCOLS = ['rigctld', 'flrig', 'panel'];

// "--flrig off" turns a protocol off.
const address = (value) => (value === 'off' ? false : value);

async function run(values) {
  const { serve } = require('../serve');
  const poll = timerCount(values.poll, '--poll', 'milliseconds');
  const maxTransmitMs = (values['max-transmit'] === undefined ? DEFAULT_MAX_TRANSMIT_S
    : timerCount(values['max-transmit'], '--max-transmit', 'seconds')) * 1000;
  const options = {
    rigctld: address(values.rigctld),
    flrig: address(values.flrig),
    panel: values.panel === undefined ? false : address(values.panel),
    allow: values.allow,
    vfoMode: values.vfo === true,
    ...(poll === undefined ? {} : { poll }),
  };
  // A rotator when one is named, or its protocol asked for.
  const r = values['rotator-model'] !== undefined || values['rotator-port'] !== undefined
    || values['rotator-set'] !== undefined || (values.rotctld !== undefined && values.rotctld !== 'off')
    ? rotatorTarget({ model: values['rotator-model'], port: values['rotator-port'], set: values['rotator-set'] }, {}, '--rotator-set')
    : null;
  if (r) {
    options.rotator = r.rot;
    options.rotctld = address(values.rotctld);
  }
  const release = async () => {
    if (r) await r.rot.destroy().catch(() => {});
  };
  // The options' own faults (and the rotator's settings) before the radio is opened.
  try {
    const { checkOptions } = require('../serve');
    checkOptions(options);
  } catch (err) {
    await release();
    throw new UsageError(err.message);
  }
  if (r) await applySettings(r).catch(async (err) => { await release(); throw err; });
  // The Radio polls only for the panel's page; the servers read on demand.
  const t = radioTarget(values, { maxTransmitMs, ...(options.panel && poll !== undefined ? { poll } : {}) });
  let server;
  try {
    // The line settings and the title first; the ports are bound before
    // the radio opens (and the rotator connects), so a port in use fails
    // with nothing opened.
    await prepare(t);
    const opening = async () => {
      await open(t);
      if (r) await connect(r);
    };
    server = await serve(t.rig, { ...options, title: t.title, open: opening });
  } catch (err) {
    await t.rig.destroy().catch(() => {});
    await release();
    throw err;
  }
  const lines = [`movane serve: ${t.title}`];
  if (server.addresses.rigctld) lines.push(`  rigctld protocol on ${server.addresses.rigctld} (Hamlib's "NET rigctl", model 2)`);
  if (server.addresses.flrig) lines.push(`  flrig protocol on ${server.addresses.flrig} (XML-RPC; Hamlib's "FLRig", model 4)`);
  if (server.addresses.rotctld) lines.push(`  rotctld protocol on ${server.addresses.rotctld} (Hamlib's "NET rotctl", model 2) for ${r.title}`);
  if (server.addresses.panel) lines.push(`  panel on ${server.addresses.panel}`);
  console.log(lines.join('\n'));
  server.hub.on('connect', (c) => process.stderr.write(`movane serve: client ${c.id} (${c.protocol}) connected from ${c.address}\n`));
  server.hub.on('disconnect', (c) => process.stderr.write(`movane serve: client ${c.id} (${c.protocol}) from ${c.address} left\n`));
  await untilSignal();
  await server.close();
  await t.rig.close().catch(() => {});
  await t.rig.destroy().catch(() => {});
  // Stopped, if a client left it turning.
  if (r) await r.rot.close().catch(() => {});
  await release();
}

module.exports = {
  synopsis: 'serve [--rigctld HOST:PORT] [--flrig HOST:PORT] [--panel HOST:PORT] [--allow NETS] '
    + '[--max-transmit S] [--poll MS] [--vfo] [--rotator-model N] [--rotator-port P] [--rotator-set NAME=VALUE,...] '
    + '[--rotctld HOST:PORT]',
  summary: 'share the radio with other programs until interrupted, over rigctld\'s and flrig\'s protocols '
    + '(and the panel when asked), and a rotator beside it over rotctld\'s',
  help: {
    options: [
      ['--rigctld HOST:PORT', 'rigctld\'s protocol (default 127.0.0.1:4532; "off" turns it off)'],
      ['--flrig HOST:PORT', 'flrig\'s XML-RPC (default 127.0.0.1:12345; "off" turns it off)'],
      ['--panel HOST:PORT', 'the panel\'s page too'],
      ['--allow NETS', 'the clients\' addresses or networks, needed for any address but the loopback'],
      ['--max-transmit S', `PTT is dropped after S seconds (default ${DEFAULT_MAX_TRANSMIT_S})`],
      ['--poll MS', 'what is read from the radio is shared for MS milliseconds (default 1000; with --panel '
        + 'also how often its page is updated)'],
      ['--vfo', 'rigctld\'s VFO argument form (as rigctld --vfo)'],
      ['--rotator-model N', 'a rotator beside the radio, by number or name (movane rotator models lists them; '
        + 'default 1, the dummy rotator)'],
      ['--rotator-port P', 'its serial device, or HOST:PORT of a rotctld'],
      ['--rotator-set NAME=VALUE,...', 'its settings by Hamlib\'s names, as movane rotator --set takes them (may be repeated)'],
      ['--rotctld HOST:PORT', 'rotctld\'s protocol for the rotator (default 127.0.0.1:4533; "off" turns it off); '
        + 'a rotator a client left turning is stopped when serve ends'],
    ],
    examples: [
      'serve --model ts2000 --port /dev/ttyUSB0 --set rate=9600',
      'serve --model IC-7300 --port /dev/ttyUSB0 --flrig off --panel 127.0.0.1:8073 --rotator-model GS-232A '
        + '--rotator-port /dev/ttyUSB1',
      'serve --model ts2000 --port /dev/ttyUSB0 --rigctld 0.0.0.0:4532 --allow 192.168.1.0/24',
    ],
  },
  options: {
    ...RADIO_OPTIONS,
    ...Object.fromEntries(PROTOCOLS.map((name) => [name, { type: 'string' }])),
    allow: { type: 'string' },
    poll: { type: 'string' },
    'max-transmit': { type: 'string' },
    vfo: { type: 'boolean' },
    'rotator-model': { type: 'string' },
    'rotator-port': { type: 'string' },
    'rotator-set': { type: 'string', multiple: true },
    rotctld: { type: 'string' },
  },
  run,
};
