// MflopsSSE32: single-threaded, every operation rounded to single precision.
#include "mflops/driver.h"
#include "mflops/log_texts.h"
#include "support/run_record.h"

namespace {
const MflopsBuildRecord build = {
    "MflopsSSE32",
    "one",
    "single precision throughout, every operation rounded to single",
    0,  // no team: --help names no OpenMP variables
    mflops_sse32_title,
    mflops_sse32_log_name,
    " ",  // this build's compiler text begins with a space
    0,    // MHz of a clock sample = cycles / seconds * 1e-6
    &mflops_sse32::kernel_set,
};
}  // namespace

int main(int argc, char** argv) {
    if (mflops_answer_info_request(build, argc, argv)) return 0;
    run_record_set_program("MflopsSSE32", argc, argv);
    return mflops_main(build, argc, argv);
}
