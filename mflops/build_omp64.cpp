// MflopsOMP64: OpenMP, every operation rounded to single precision.
#include "mflops/driver.h"
#include "mflops/log_texts.h"
#include "support/openmp_team.h"
#include "support/run_record.h"

namespace {
const MflopsBuildRecord build = {
    "MflopsOMP64",
    "an OpenMP team, one parallel loop per pass",
    "single precision throughout, every operation rounded to single",
    1,  // --help names the team's OpenMP variables
    mflops_omp64_title,
    mflops_omp_log_name,
    "",
    1,  // MHz of a clock sample = cycles / 1e6 / seconds
    &mflops_omp64::kernel_set,
};
}  // namespace

int main(int argc, char** argv) {
    if (mflops_answer_info_request(build, argc, argv)) return 0;
    openmp_team_start();
    run_record_set_program("MflopsOMP64", argc, argv);
    return mflops_main(build, argc, argv);
}
