// RamXfer: the memory test with the plain pass loops.
#include "memory_test/program.h"
#include "support/run_record.h"

namespace {
const MemoryTestBuildRecord build = {
    "RamXfer",
    "Version 4.0",
    false,  // no team: --help names no OpenMP variables
    &memory_passes_plain::pass_set,
};
}  // namespace

int main(int argc, char** argv) {
    if (memory_test_answer_info_request(build, argc, argv)) return 0;
    run_record_set_program(build.program_name, argc, argv);
    return memory_test_main(build, argc, argv);
}
