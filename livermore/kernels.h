// A kernel set: the 24 kernels with their repetition loops. Two sets exist,
// single-threaded (kernels.cpp, namespace loops_serial) and OpenMP
// (kernels_omp.cpp, namespace loops_omp). Each deliverable's main hands one
// set to the driver as a LoopsKernelSet; everything else is shared.
#pragma once

struct LoopsKernelSet {
    const char* name;                // the title of the log block
    void (*run_kernels)();           // checksum[part][0..24] zeroed, then kernels 1 to 24
    void (*run_kernel)(int kernel);  // one kernel: its setup, then every pass
};

namespace loops_serial {
// Zeroes checksum[part][0..24], then runs kernels 1 to 24 of the current part.
void run_kernels();
// Runs one kernel completely: its setup (prologue included), then every
// repetition of every pass.
void run_kernel(int kernel);
}  // namespace loops_serial

namespace loops_omp {
void run_kernels();
void run_kernel(int kernel);
}  // namespace loops_omp
