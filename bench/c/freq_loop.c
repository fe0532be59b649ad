/* The floor for cached frequency reads: HANDLES dummy rigs opened as the
 * module opens them, one thread per handle, each calling rig_get_freq
 * CALLS times. Prints: <ns per call on one thread> <calls per second in total>
 *   freq_loop HANDLES CALLS */
#include <hamlib/rig.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long calls;

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void *loop(void *arg) {
  RIG *rig = arg;
  freq_t f;
  for (long i = 0; i < calls; i++) {
    if (rig_get_freq(rig, RIG_VFO_CURR, &f) != RIG_OK) {
      fprintf(stderr, "rig_get_freq failed\n");
      exit(1);
    }
  }
  return NULL;
}

int main(int argc, char **argv) {
  int handles = argc > 1 ? atoi(argv[1]) : 1;
  calls = argc > 2 ? atol(argv[2]) : 100000;
  rig_set_debug(RIG_DEBUG_NONE);
  RIG *rigs[64];
  pthread_t threads[64];
  if (handles < 1 || handles > 64) return 2;
  for (int i = 0; i < handles; i++) {
    rigs[i] = rig_init(RIG_MODEL_DUMMY);
    if (!rigs[i]) return 1;
    strncpy(rigs[i]->state.rigport.pathname, "/dev/ttyUSB0", HAMLIB_FILPATHLEN - 1);
    if (rig_open(rigs[i]) != RIG_OK) return 1;
  }
  double t0 = now();
  for (int i = 0; i < handles; i++) pthread_create(&threads[i], NULL, loop, rigs[i]);
  for (int i = 0; i < handles; i++) pthread_join(threads[i], NULL);
  double dt = now() - t0;
  printf("%.1f %.0f\n", dt / calls * 1e9, handles * calls / dt);
  for (int i = 0; i < handles; i++) rig_cleanup(rigs[i]);
  return 0;
}
