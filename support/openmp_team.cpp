#include "support/openmp_team.h"

#include <omp.h>
#include <stdio.h>

#include "support/team_size.h"

namespace {

// How the team rule chose the size, by TeamReason.
const char* const how_chosen_texts[] = {
    "all processors",                 // TEAM_ALL_PROCESSORS
    "processors free of other work",  // TEAM_LESS_BUSY
    "CPU quota",                      // TEAM_CPU_QUOTA
    "OMP_NUM_THREADS",                // TEAM_ENVIRONMENT
};

}  // namespace

void read_openmp_team(OpenmpTeam* out) {
    out->team_size = omp_get_max_threads();
    const int reason = OpenMpTeam.chosen ? OpenMpTeam.choice.reason : TEAM_ALL_PROCESSORS;
    snprintf(out->how_chosen, sizeof(out->how_chosen), "%s",
             reason >= 0 && reason <= TEAM_ENVIRONMENT ? how_chosen_texts[reason] : "");
}
