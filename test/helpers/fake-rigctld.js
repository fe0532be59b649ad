'use strict';
// A rigctld that turns hostile on demand: a loopback server in front of a
// real rigctld (so that Hamlib's open, which reads the daemon's whole state,
// succeeds) that passes each command line on until a line matches `after`,
// and from then on answers every line with `answer(line)`.
//
//   const fake = await startFakeRigctld({ after: /3210000/, answer: (line) => 'RPRT -99\n' });
//   new Movane(1, fake.address) ...
//   // answer returns a string or Buffer to send instead of the daemon's reply,
//   // 'close' to drop the connection, null to pass the line on.
//   fake.lines     // every line answered by answer
//   await fake.stop()
// { daemon } shares one started rigctld between several fakes;
// { closeOnConnect: true } drops every connection at once.
const net = require('net');
const { startRigctld } = require('./rigctld');

async function startFakeRigctld({ daemon, after = null, answer = null, closeOnConnect = false } = {}) {
  const own = !daemon;
  if (own) daemon = await startRigctld({ model: 1, args: ['-P', 'RIG'] });
  const clients = new Set();
  const fake = { answer, lines: [] };

  const server = net.createServer((client) => {
    clients.add(client);
    client.on('close', () => clients.delete(client));
    client.on('error', () => {});
    if (closeOnConnect) { client.destroy(); return; }
    let hostile = !after;
    const upstream = net.connect(daemon.port, '127.0.0.1');
    upstream.on('error', () => client.destroy());
    client.on('close', () => upstream.destroy());
    upstream.on('data', (d) => { if (!client.destroyed) client.write(d); });
    let pending = Buffer.alloc(0);
    client.on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      let end;
      while ((end = pending.indexOf(10)) >= 0) {
        const line = pending.subarray(0, end + 1);
        pending = pending.subarray(end + 1);
        const text = line.toString('latin1').trimEnd();
        const reply = hostile && fake.answer ? fake.answer(text) : null;
        if (!hostile && after.test(text)) hostile = true;
        if (reply === null) {
          upstream.write(line);
          continue;
        }
        fake.lines.push(text);
        if (reply === 'close') { client.destroy(); return; }
        client.write(reply);
      }
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  fake.port = server.address().port;
  fake.address = `127.0.0.1:${fake.port}`;
  fake.daemon = daemon;
  fake.stop = async () => {
    for (const c of clients) c.destroy();
    await new Promise((resolve) => server.close(resolve));
    if (own) await daemon.stop();
  };
  return fake;
}

module.exports = { startFakeRigctld };
