#include "support/openmp_team.h"

#include <omp.h>
#include <stdio.h>
#include <stdlib.h>

void read_openmp_team(OpenmpTeam* out) {
    out->team_size = omp_get_max_threads();
    const char* chosen = getenv("OMP_NUM_THREADS");
    snprintf(out->how_chosen, sizeof(out->how_chosen), "%s",
             chosen != nullptr && chosen[0] != '\0' ? "OMP_NUM_THREADS" : "OpenMP default");
}
