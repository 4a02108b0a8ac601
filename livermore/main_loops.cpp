// Loops: the benchmark with the single-threaded kernel set.
#include "livermore/driver.h"
#include "livermore/log_texts.h"
#include "livermore/usage.h"
#include "support/program_info.h"
#include "support/run_record.h"

namespace {
const LoopsKernelSet kernels = {
    loops_title,
    loops_serial::run_kernels,
    loops_serial::run_kernel,
};
}  // namespace

int main(int argc, char** argv) {
    // An information request that gets answered ends the program here with 0, before the run
    // record is given its program and before loops_main starts.
    if (answer_info_request(argc, argv, "Loops", loops_usage_text("Loops", 0))) return 0;
    run_record_set_program("Loops", argc, argv);
    return loops_main(kernels, argc, argv);
}
