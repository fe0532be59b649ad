'use strict';
// What keeps the program alive while a radio is followed (open, with a
// 'change' listener), as a socket or a file watcher does; unref() lets the
// program end anyway, ref() undoes that.
const NEVER = 2 ** 31 - 1;

class KeepAlive {
  #timer = null;
  #ref = true;

  // Holds the program or lets it go, as followed() now says.
  update(followed) {
    if (followed && !this.#timer) {
      this.#timer = setInterval(() => {}, NEVER);
      if (!this.#ref) this.#timer.unref();
    } else if (!followed && this.#timer) {
      clearInterval(this.#timer);
      this.#timer = null;
    }
  }

  ref() {
    this.#ref = true;
    if (this.#timer) this.#timer.ref();
  }

  unref() {
    this.#ref = false;
    if (this.#timer) this.#timer.unref();
  }
}

module.exports = { KeepAlive };
