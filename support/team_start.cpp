/*
 * Passes a positive team size to OpenMP; otherwise leaves its setting alone.
 */
#include "support/team_start.h"

#include <omp.h>

#include "support/team_size.h"

void openmp_team_start() {
    const int32_t threads = openmp_team_choose();
    if (threads > 0) omp_set_num_threads(threads);
}
