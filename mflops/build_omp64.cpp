// MflopsOMP64: OpenMP, every operation rounded to single precision.
#include "mflops/driver.h"

namespace {
const MflopsBuildRecord build = {
    "64 Bit OpenMP MFLOPS Benchmark 1",
    "OpenMPLog.txt",
    "",
    1,  // MHz of a clock sample = cycles / 1e6 / seconds
    &mflops_omp64::kernel_set,
};
}  // namespace

int main(int argc, char** argv) {
    return mflops_main(build, argc, argv);
}
