'use strict';
// Hamlib's own change callbacks (frequency and PTT: from Hamlib 4.7 the
// dummy rig calls them, as does a radio with transceive on) as changes of
// the radio's state, reported at once instead of at the next snapshot.
//
// A callback and a snapshot reach the JavaScript thread by different ways,
// so a snapshot read before a change may arrive after it: a field a callback
// reported after the snapshot was asked for keeps the callback's value.

class HamlibEvents {
  // Counts snapshots asked for and callbacks heard, in the order they happen.
  #clock = 0;
  // field -> { value, at }: the callbacks' latest values.
  #heard = new Map();

  // The fields of `state` (the last snapshot) that the callback changes, or
  // null: only fields the snapshot has, so that the next one agrees.
  heard(kind, vfo, value, state) {
    const fields = {};
    if (kind === 'ptt') {
      if ('ptt' in state) fields.ptt = value;
    } else {
      const current = vfo === 'VFO-CURR' || vfo === state.vfo;
      if (current && 'frequency' in state) fields.frequency = value;
      if (!current && (vfo === 'VFO-A' || vfo === 'VFO-B') && 'otherFrequency' in state) fields.otherFrequency = value;
      if (state.split && vfo === state.txVfo && 'txFrequency' in state) fields.txFrequency = value;
    }
    const keys = Object.keys(fields);
    if (keys.length === 0) return null;
    const at = ++this.#clock;
    for (const key of keys) this.#heard.set(key, { value: fields[key], at });
    return fields;
  }

  // Closed, or reopened: what was heard says nothing of the radio now.
  forget() {
    this.#heard.clear();
  }

  // A snapshot is asked for: its token.
  asked() {
    return ++this.#clock;
  }

  // The snapshot of the token has come: fields heard since it was asked for
  // keep their callback's value.
  amend(token, state) {
    for (const [key, { value, at }] of this.#heard) {
      if (at < token) this.#heard.delete(key);
      else if (key in state) state[key] = value;
    }
    return state;
  }
}

module.exports = { HamlibEvents };
