// The OpenMP team of the OpenMP builds, for their run records.
#pragma once
#include "support/run_record.h"

// The team size the parallel regions get (the run time's default) and how
// it was chosen: from OMP_NUM_THREADS when that is set, otherwise the
// OpenMP default (one thread per available processor).
void read_openmp_team(OpenmpTeam* out);
