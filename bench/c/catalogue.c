/* The floor for the model catalogue: rig_load_all_backends and a
 * rig_list_foreach that reads each entry's fields, ROUNDS times. Prints the
 * median time of one walk in microseconds and the number of models.
 *   catalogue ROUNDS */
#include <hamlib/rig.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static size_t sink;

static int visit(const struct rig_caps *caps, rig_ptr_t data) {
  int *n = data;
  (*n)++;
  sink += caps->rig_model + (size_t)caps->model_name[0] + (size_t)caps->mfg_name[0] + (size_t)caps->version[0];
  sink += (size_t)rig_strstatus(caps->status)[0] + (size_t)caps->rig_type;
  return 1;
}

static int cmp(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

int main(int argc, char **argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 20;
  double *t = calloc(rounds, sizeof *t);
  int n = 0;
  rig_set_debug(RIG_DEBUG_NONE);
  for (int r = 0; r < rounds; r++) {
    struct timespec a, b;
    n = 0;
    clock_gettime(CLOCK_MONOTONIC, &a);
    rig_load_all_backends();
    rig_list_foreach(visit, &n);
    clock_gettime(CLOCK_MONOTONIC, &b);
    t[r] = (b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3;
  }
  qsort(t, rounds, sizeof *t, cmp);
  printf("%.1f %d %zu\n", t[rounds / 2], n, sink % 10);
  return 0;
}
