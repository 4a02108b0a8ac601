// The OpenMP team of the OpenMP builds, for their run records.
#pragma once
#include "support/run_record.h"

// The team size the parallel regions get and how the team rule chose it
// (support/team_size): "OMP_NUM_THREADS", "all processors", "processors
// free of other work" or "CPU quota".
void read_openmp_team(OpenmpTeam* out);
