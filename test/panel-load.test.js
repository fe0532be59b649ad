'use strict';
// The panel under load and as the command line starts it, each in a
// `movane panel` of its own: event streams whose clients never read keep
// its memory bounded; idle connections without the token, more than its
// descriptors allow, neither lock the token holder out nor stay open; the
// addresses it prints can be reached; the demo radio keys.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const net = require('net');
const os = require('os');
const { spawn } = require('child_process');
const { until } = require('./helpers/until');
const { request, post, openStream, runPanel } = require('./helpers/panel');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const rssMB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;

// A panel in a node of its own on the dummy rig, whose Radio also reports
// changes faster than any radio does (10,000 a second): the kernel keeps
// megabytes for each connection, which real rates would take minutes to
// fill. Resolves { child, url }.
async function busyPanel(t) {
  const program = `
    const path = require('path');
    const { Radio } = require(${JSON.stringify(path.join(__dirname, '..'))});
    const { startPanel } = require(${JSON.stringify(path.join(__dirname, '..', 'lib', 'panel', 'server.js'))});
    (async () => {
      const radio = new Radio(1);
      await radio.open();
      const panel = await startPanel(radio, { port: 0 });
      console.log(panel.url);
      let n = 0;
      setInterval(() => {
        for (let i = 0; i < 10; i++) {
          const state = { ...radio.state, strength: (n++ % 60) - 54 };
          radio.emit('change', { strength: state.strength }, state);
        }
      }, 1);
    })();
  `;
  const child = spawn(process.execPath, ['-e', program], { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => child.kill('SIGKILL'));
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  const url = await until('the panel', () => /http:\/\/\S+/.exec(out) || (child.exitCode !== null && Promise.reject(new Error('it ended'))), 10000);
  return { child, url: url[0] };
}

test('twenty event streams that are never read keep the server\'s memory bounded', async (t) => {
  const { child, url } = await busyPanel(t);
  const { port } = new URL(url);
  const sockets = [];
  t.after(() => sockets.forEach((s) => s.destroy()));
  for (let i = 0; i < 20; i++) {
    const s = net.connect(Number(port), '127.0.0.1');
    s.write(`GET /events HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`);
    // Its buffers fill, and it never reads again.
    s.pause();
    sockets.push(s);
  }
  // Past the kernel's socket buffers first; then what grows is what the
  // server keeps (a server that keeps every event grows by hundreds of MB;
  // V8's heap settling under this churn takes some 15 MB, streams or not).
  await sleep(2000);
  const before = rssMB(child.pid);
  await sleep(4000);
  const grown = rssMB(child.pid) - before;
  // Under AddressSanitizer freed memory waits in its quarantine (256 MB)
  // before it is reused, so RSS there says nothing of what the server keeps.
  if (!process.env.ASAN_OPTIONS) assert.ok(grown < 60, `RSS grew ${grown.toFixed(1)} MB in 4 s`);
  // A page that reads still gets its events.
  const stream = await openStream(`${url}events`);
  stream.req.destroy();
});

// Runs `count` idle connections to port from a node of its own (whose
// descriptor limit is raised for them); resolves once they are all made,
// with a function that resolves how many are still open.
async function idleConnections(t, port, count) {
  const program = `
    const net = require('net');
    let open = 0; let made = 0;
    for (let i = 0; i < ${count}; i++) {
      const s = net.connect(${port}, '127.0.0.1', () => { open++; if (++made === ${count}) console.log('made'); });
      s.on('error', () => {});
      s.on('close', () => { open--; });
    }
    process.stdin.on('data', () => console.log('open ' + open));
  `;
  const child = spawn('sh', ['-c', `ulimit -n 4096 && exec '${process.execPath}' -e "$0"`, program], { stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => child.kill('SIGKILL'));
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  await until(`${count} connections made`, () => out.includes('made') || (child.exitCode !== null && Promise.reject(new Error('the connecting node ended'))), 20000);
  return async () => {
    const mark = out.length;
    child.stdin.write('\n');
    const line = await until('a count', () => /open (\d+)\n/.exec(out.slice(mark)));
    return Number(line[1]);
  };
}

test('1,100 idle connections without the token, under a 1,024-descriptor limit, neither lock out the token holder nor stay open', async (t) => {
  const cli = await runPanel(t, ['--listen', '0.0.0.0:0'], { shell: 'ulimit -n 1024 &&' });
  const url = new URL(cli.urls[0]);
  const token = url.searchParams.get('token');
  const base = `http://127.0.0.1:${url.port}/`;
  const stillOpen = await idleConnections(t, url.port, 1100);

  // The token holder gets the page, its stream and a command at once.
  const started = Date.now();
  const page = await request(`${base}?token=${token}`);
  assert.strictEqual(page.status, 200);
  const stream = await openStream(`${base}events?token=${token}`);
  t.after(() => stream.req.destroy());
  const tuned = await post(`${base}api/frequency`, { frequency: 7074000 }, { Authorization: `Bearer ${token}` });
  assert.strictEqual(tuned.status, 200);
  assert.ok(Date.now() - started < 5000, `served in ${Date.now() - started} ms`);

  // The strangers' connections do not stay: closed within seconds.
  await until('the idle connections closed', async () => await stillOpen() === 0, 15000);
  assert.strictEqual(cli.child.exitCode, null, 'the panel still runs');
  cli.child.kill('SIGINT');
  assert.deepStrictEqual(await cli.exited, { code: 0, signal: null }, cli.err());
});

test('on every address it prints the machine\'s own addresses, and the demo radio keys', async (t) => {
  const cli = await runPanel(t, ['--listen', '0.0.0.0:0']);
  const own = Object.values(os.networkInterfaces()).flat().filter((a) => a.family === 'IPv4' && !a.internal).map((a) => a.address);
  const hosts = cli.urls.map((u) => new URL(u).hostname);
  assert.ok(!hosts.includes('0.0.0.0'), cli.out());
  assert.deepStrictEqual(hosts, own.length ? own : ['127.0.0.1'], cli.out());
  for (const u of cli.urls) assert.strictEqual((await request(u)).status, 200, u);

  const url = new URL(cli.urls[0]);
  const auth = { Authorization: `Bearer ${url.searchParams.get('token')}` };
  const stream = await openStream(`${url.origin}/events?${url.searchParams}`);
  t.after(() => stream.req.destroy());
  const api = (body) => post(`${url.origin}/api/ptt`, { client: stream.client, ...body }, auth);
  assert.deepStrictEqual([(await api({ ptt: true })).status, (await api({ ptt: false })).status], [200, 200]);
});
