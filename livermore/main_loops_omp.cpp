// LoopsOMP: the benchmark with the OpenMP kernel set.
#include "livermore/driver.h"

namespace {
const LoopsKernelSet kernels = {
    "Livermore Loops OpenMP Benchmark",
    loops_omp::run_kernels,
    loops_omp::run_kernel,
};
}  // namespace

int main(int argc, char** argv) { return loopsMain(kernels, argc, argv); }
