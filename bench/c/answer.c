/* Preloaded by the benchmarks' "answered at once" rows: the reads of a
 * snapshot answer at once with fixed values, without Hamlib, and nothing is
 * recorded (the test fixture's records and caller lookups cost more than the
 * module's own work). MOVANE_ANSWER_DELAY_US=N makes each answer take N
 * microseconds instead: a radio that answers slowly. */
#include <hamlib/rig.h>
#include <stdlib.h>
#include <time.h>

static long delay_us;

__attribute__((constructor)) static void read_delay(void) {
  const char *text = getenv("MOVANE_ANSWER_DELAY_US");
  delay_us = text ? atol(text) : 0;
}

static void answer(void) {
  if (delay_us <= 0) return;
  struct timespec t = {delay_us / 1000000, (delay_us % 1000000) * 1000};
  nanosleep(&t, NULL);
}

int rig_get_vfo(RIG *rig, vfo_t *vfo) {
  (void)rig;
  answer();
  *vfo = RIG_VFO_A;
  return RIG_OK;
}

int rig_get_freq(RIG *rig, vfo_t vfo, freq_t *freq) {
  (void)rig;
  (void)vfo;
  answer();
  *freq = 14074000;
  return RIG_OK;
}

int rig_get_mode(RIG *rig, vfo_t vfo, rmode_t *mode, pbwidth_t *width) {
  (void)rig;
  (void)vfo;
  answer();
  *mode = RIG_MODE_USB;
  *width = 2400;
  return RIG_OK;
}

int rig_get_split_vfo(RIG *rig, vfo_t vfo, split_t *split, vfo_t *tx_vfo) {
  (void)rig;
  (void)vfo;
  answer();
  *split = RIG_SPLIT_OFF;
  *tx_vfo = RIG_VFO_B;
  return RIG_OK;
}

int rig_get_level(RIG *rig, vfo_t vfo, setting_t level, value_t *val) {
  (void)rig;
  (void)vfo;
  (void)level;
  answer();
  val->i = -20;
  return RIG_OK;
}

int rig_get_powerstat(RIG *rig, powerstat_t *status) {
  (void)rig;
  answer();
  *status = RIG_POWER_ON;
  return RIG_OK;
}
