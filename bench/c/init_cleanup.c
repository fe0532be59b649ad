/* The floor for making and releasing an object: rig_init and rig_cleanup of
 * a dummy rig, with the port path set as the module sets it, CALLS times.
 * Prints the mean microseconds of one pair.
 *   init_cleanup CALLS */
#include <hamlib/rig.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv) {
  long calls = argc > 1 ? atol(argv[1]) : 10000;
  rig_set_debug(RIG_DEBUG_NONE);
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  for (long i = 0; i < calls; i++) {
    RIG *rig = rig_init(RIG_MODEL_DUMMY);
    if (!rig) return 1;
    rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), "/dev/ttyUSB0");
    rig_cleanup(rig);
  }
  clock_gettime(CLOCK_MONOTONIC, &b);
  printf("%.2f\n", ((b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3) / calls);
  return 0;
}
