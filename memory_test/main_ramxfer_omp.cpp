// RamXferOMP: the memory test with each pass one parallel loop over an
// OpenMP team.
#include "memory_test/program.h"
#include "support/openmp_team.h"
#include "support/run_record.h"

namespace {
const MemoryTestBuildRecord build = {
    "RamXferOMP",
    "OpenMP Version 4.0",
    true,  // --help names the team's OpenMP variables
    &memory_passes_omp::pass_set,
};
}  // namespace

int main(int argc, char** argv) {
    if (memory_test_answer_info_request(build, argc, argv)) return 0;
    openmp_team_start();
    run_record_set_program(build.program_name, argc, argv);
    return memory_test_main(build, argc, argv);
}
