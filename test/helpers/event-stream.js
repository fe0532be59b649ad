'use strict';
// The panel's event stream as its page opens it: resolves once the server
// said hello, with what it said ({ client, ... }), the client id and the
// request (destroy it to drop the connection); the stream stays open.
const http = require('http');

function openStream(url) {
  return new Promise((resolve, reject) => {
    const req = http.get(url, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => {
        text += d;
        const m = /event: hello\ndata: (.*)\n/.exec(text);
        if (m) {
          const hello = JSON.parse(m[1]);
          resolve({ hello, client: hello.client, req });
        }
      });
    });
    req.on('error', (err) => { if (err.code !== 'ECONNRESET') reject(err); });
  });
}

module.exports = { openStream };
