// LoopsOMP: the benchmark with the OpenMP kernel set.
#include "livermore/driver.h"
#include "livermore/usage.h"
#include "support/omp_team.h"
#include "support/openmp_team.h"
#include "support/program_info.h"
#include "support/team_start.h"

namespace {
const LoopsKernelSet kernels = {
    "Livermore Loops OpenMP Benchmark",
    loops_omp::run_kernels,
    loops_omp::run_kernel,
};
}  // namespace

int main(int argc, char** argv) {
    if (answer_info_request(argc, argv, "LoopsOMP", loops_usage_text("LoopsOMP", 1))) return 0;
    openmp_team_start();
    run_record_set_program("LoopsOMP", read_openmp_team, argc, argv);
    omp_team_start();
    return loops_main(kernels, argc, argv);
}
