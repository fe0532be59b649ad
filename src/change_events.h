// Hamlib's frequency and PTT callbacks, which open registers on every handle
// (from Hamlib 4.7 the dummy rig calls them, as does a radio with transceive
// on): a plain Movane prints a line for each on standard output; a handle
// that a Radio or the command line holds prints nothing, and hands each
// change to its listener on the JavaScript thread instead.
#ifndef MOVANE_CHANGE_EVENTS_H
#define MOVANE_CHANGE_EVENTS_H

#include <napi.h>
#include <hamlib/rig.h>

// The callbacks' work, on whatever thread Hamlib calls them from; each
// returns RIG_OK.
int FrequencyChanged(RIG* rig, vfo_t vfo, freq_t freq);
int PttChanged(RIG* rig, vfo_t vfo, ptt_t ptt);

// JavaScript thread: from now until the handle is cleaned up, its callbacks
// print nothing and call listener (a function, or anything else for none)
// with ('frequency', vfo, hertz) or ('ptt', vfo, on). The listener does not
// keep the process alive.
void RedirectChanges(Napi::Env env, RIG* rig, Napi::Value listener);

// After the handle's rig_cleanup: no callback can come any more.
void ForgetChanges(RIG* rig);

#endif
