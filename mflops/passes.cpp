#include "mflops/kernels.h"
#include "mflops/mflops_run.h"
#include "support/barrier.h"

void run_passes(const MflopsKernelSet& set, float* data, int32_t words, int32_t passes,
                int32_t kernel_select) {
    const MflopsKernel kernel = set.kernels[kernel_select];
    for (int32_t pass = 1; pass <= passes; ++pass) {
        kernel(words, kernel_constants, data);
        // Every pass must sweep the whole array: without this an optimiser
        // that sees through the call may fuse passes (several passes per
        // sweep, or all passes on one word in a register), which measures
        // latency instead of throughput and hides the memory traffic.
        clobber_memory();
        MflopsRun.ops_per_word = mflops_ops_per_word[kernel_select];
    }
}
