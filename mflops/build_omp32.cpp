// MflopsOMP32: OpenMP, each word's expression evaluated in double precision
// and rounded once to single when stored.
#include "mflops/driver.h"
#include "mflops/log_texts.h"
#include "support/openmp_team.h"
#include "support/run_record.h"

namespace {
const MflopsBuildRecord build = {
    "MflopsOMP32",
    "an OpenMP team, one parallel loop per pass",
    "each word evaluated in double precision and stored as single",
    1,  // --help names the team's OpenMP variables
    mflops_omp32_title,
    mflops_omp_log_name,
    "",
    0,  // MHz of a clock sample = cycles / seconds * 1e-6
    &mflops_omp32::kernel_set,
};
}  // namespace

int main(int argc, char** argv) {
    if (mflops_answer_info_request(build, argc, argv)) return 0;
    openmp_team_start();
    run_record_set_program("MflopsOMP32", argc, argv);
    return mflops_main(build, argc, argv);
}
