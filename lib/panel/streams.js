'use strict';
// The pages' event streams (Server-Sent Events). A page that stops reading
// (a phone asleep, a stalled network, a client that never reads) must not
// make the server keep every event for it: once its buffer is full it gets
// nothing more until it drains, and then one event with the whole picture,
// which replaces all it missed; one that does not drain for a while is
// dropped, which also releases a PTT it held.
const crypto = require('crypto');

const HEARTBEAT_MS = 15000;
const STALL_MS = 20000;
const HEADERS = { 'Content-Type': 'text/event-stream', Connection: 'keep-alive' };

const frame = (event, data) => `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`;

class EventStreams {
  // id -> { res, congested, heartbeat, stall }
  #streams = new Map();
  // () => { event, data }: the whole picture a stream that drained catches up with.
  #picture;
  // (id) => what follows a stream's end.
  #gone;
  #heartbeatMs;
  #stallMs;

  constructor({ picture, gone, heartbeatMs = HEARTBEAT_MS, stallMs = STALL_MS }) {
    this.#picture = picture;
    this.#gone = gone;
    this.#heartbeatMs = heartbeatMs;
    this.#stallMs = stallMs;
  }

  has(id) { return this.#streams.has(id); }

  // Opens a stream on the response, with headers; hello(id) is its first
  // event's data. Returns its id.
  open(req, res, headers, hello) {
    const id = crypto.randomUUID();
    res.writeHead(200, { ...headers, ...HEADERS });
    const stream = { res, congested: false, heartbeat: null, stall: null };
    this.#streams.set(id, stream);
    stream.heartbeat = setInterval(() => this.#write(stream, ': \n\n'), this.#heartbeatMs);
    res.on('drain', () => this.#drained(stream));
    const gone = () => {
      clearInterval(stream.heartbeat);
      clearTimeout(stream.stall);
      if (this.#streams.get(id) !== stream) return;
      this.#streams.delete(id);
      this.#gone(id);
    };
    res.on('close', gone);
    req.on('close', gone);
    this.#write(stream, frame('hello', hello(id)));
    return id;
  }

  // One event to every stream that is taking its data.
  send(event, data) {
    if (this.#streams.size === 0) return;
    const text = frame(event, data);
    for (const stream of this.#streams.values()) this.#write(stream, text);
  }

  // Ends every stream (the server is closing).
  end() {
    for (const stream of this.#streams.values()) stream.res.end();
  }

  #write(stream, text) {
    if (stream.congested || stream.res.destroyed) return;
    if (stream.res.write(text)) return;
    stream.congested = true;
    stream.stall = setTimeout(() => stream.res.destroy(), this.#stallMs);
  }

  #drained(stream) {
    if (!stream.congested) return;
    stream.congested = false;
    clearTimeout(stream.stall);
    stream.stall = null;
    const { event, data } = this.#picture();
    this.#write(stream, frame(event, data));
  }
}

module.exports = { EventStreams };
