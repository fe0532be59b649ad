'use strict';
// What the panel's tests share: Debian's chromium through playwright-core,
// plain HTTP requests and event streams as scripts make them, the panel
// served from this process or run by the command line.
const http = require('http');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');
const { until } = require('./until');

const bin = path.join(__dirname, '..', '..', 'bin', 'movane.js');

// The browser is not ours to sanitize: it runs without the sanitizer run's preload.
function launchBrowser() {
  const env = Object.fromEntries(Object.entries(process.env).filter(([k]) => !/^(LD_PRELOAD|ASAN_|UBSAN_)/.test(k)));
  return chromium.launch({ executablePath: '/usr/bin/chromium', env });
}

// One HTTP request; resolves { status, json, type }.
function request(url, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { text += d; });
      res.on('end', () => {
        let json;
        try { json = JSON.parse(text); } catch (_) { json = undefined; }
        resolve({ status: res.statusCode, json, type: res.headers['content-type'] });
      });
    });
    req.on('error', reject);
    req.end(body);
  });
}

// A JSON command as a script sends it.
const post = (url, body, headers = {}) => request(url, {
  method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: JSON.stringify(body),
});

// An event stream as a page opens it: resolves with its client id, its hello
// and the request, to be destroyed as a dropped connection.
function openStream(url) {
  return new Promise((resolve, reject) => {
    const req = http.get(url, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => {
        text += d;
        const m = /event: hello\ndata: (.*)\n/.exec(text);
        if (m) resolve({ client: JSON.parse(m[1]).client, hello: JSON.parse(m[1]), req });
      });
    });
    req.on('error', (err) => { if (err.code !== 'ECONNRESET') reject(err); });
  });
}

// The first address of this machine that is not loopback, or else all of
// them (then reached through 127.0.0.1).
function nonLoopback() {
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list) if (a.family === 'IPv4' && !a.internal) return { listen: a.address, connect: a.address };
  }
  return { listen: '0.0.0.0', connect: '127.0.0.1' };
}

// `movane panel ARGS` in a child (through sh, so that a prefix such as
// "ulimit -n 1024;" can limit it); stopped after the test. Resolves once it
// printed its addresses: { child, out(), err(), urls, exited }.
async function runPanel(t, args, { shell = '' } = {}) {
  const quoted = [process.execPath, bin, 'panel', ...args].map((a) => `'${a.replace(/'/g, "'\\''")}'`).join(' ');
  const child = spawn('sh', ['-c', `${shell} exec ${quoted}`], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  t.after(async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGKILL');
      await exited;
    }
  });
  // Its first line, then the rest it prints at once.
  await until('the panel\'s addresses', () => /\n/.test(out) || (child.exitCode !== null && Promise.reject(new Error(err))), 15000);
  await new Promise((resolve) => setTimeout(resolve, 200));
  const urls = out.match(/http:\/\/\S+/g) || [];
  return { child, out: () => out, err: () => err, urls, exited };
}

module.exports = { launchBrowser, request, post, openStream, nonLoopback, runPanel };
