// LoopsOMP: the benchmark with the OpenMP kernel set.
#include "livermore/driver.h"
#include "livermore/log_texts.h"
#include "livermore/usage.h"
#include "support/openmp_team.h"
#include "support/program_info.h"
#include "support/run_record.h"

namespace {
const LoopsKernelSet kernels = {
    loops_omp_title,
    loops_omp::run_kernels,
    loops_omp::run_kernel,
};
}  // namespace

int main(int argc, char** argv) {
    if (answer_info_request(argc, argv, "LoopsOMP", loops_usage_text("LoopsOMP", 1))) return 0;
    // Comes after the information request, so that an answered one ends without starting a team,
    // and before loops_main, which is handed the kernels that open parallel regions.
    openmp_team_start();
    run_record_set_program("LoopsOMP", argc, argv);
    return loops_main(kernels, argc, argv);
}
