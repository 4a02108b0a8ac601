// LoopsOMP: the benchmark with the OpenMP kernel set.
#include "livermore/driver.h"
#include "support/openmp_team.h"

namespace {
const LoopsKernelSet kernels = {
    "Livermore Loops OpenMP Benchmark",
    loops_omp::run_kernels,
    loops_omp::run_kernel,
};
}  // namespace

int main(int argc, char** argv) {
    run_record_set_program("LoopsOMP", read_openmp_team, argc, argv);
    return loopsMain(kernels, argc, argv);
}
