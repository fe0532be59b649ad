'use strict';
// What the objects that follow their device (Radio, Rotator) share besides
// their polling and supervision: the fields that changed between two
// snapshots, their base class's queued methods wrapped for supervision, and
// EventEmitter's methods on their prototype.
const EventEmitter = require('events');

// EventEmitter's methods that add or remove listeners (events.on and once
// remove theirs through removeListener).
const LISTENER_CHANGES = new Set(['on', 'addListener', 'prependListener', 'once', 'prependOnceListener', 'off', 'removeListener', 'removeAllListeners']);

// The fields of state `next` that differ from state `previous` (null marks
// one that is gone), or null when none does. Arrays (a status's flags)
// compare by their items.
function changes(previous, next) {
  const same = (a, b) => a === b
    || (Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((item, i) => item === b[i]));
  let changed = null;
  for (const key in next) {
    if (key === 'online' || key === 'time' || (previous && same(previous[key], next[key]))) continue;
    (changed = changed || {})[key] = next[key];
  }
  if (previous) {
    for (const key in previous) if (!(key in next)) (changed = changed || {})[key] = null;
  }
  return changed;
}

// Defines on `prototype` each method of `base` that `skip(name)` does not
// leave alone, as call(object, name, method, args): the class decides how a
// call is supervised.
function defineSupervised(prototype, base, skip, call) {
  for (const name of Object.getOwnPropertyNames(base)) {
    if (skip(name)) continue;
    const method = base[name];
    Object.defineProperty(prototype, name, {
      value: { [name](...args) { return call(this, name, method, args); } }[name],
      writable: true,
      configurable: true,
    });
  }
}

// An EventEmitter as well: its methods on the prototype (the class itself
// extends its native base). Adding and removing listeners calls
// listenersChanged(object), which starts and stops the polling.
function defineEmitter(prototype, listenersChanged) {
  for (const key of Reflect.ownKeys(EventEmitter.prototype)) {
    if (key === 'constructor') continue;
    const descriptor = Object.getOwnPropertyDescriptor(EventEmitter.prototype, key);
    if (LISTENER_CHANGES.has(key)) {
      const method = descriptor.value;
      descriptor.value = {
        [key](...args) {
          const result = method.apply(this, args);
          listenersChanged(this);
          return result;
        },
      }[key];
    }
    Object.defineProperty(prototype, key, descriptor);
  }
}

module.exports = { changes, defineSupervised, defineEmitter };
