// A kernel set: the 24 kernels with their repetition loops. Two sets exist,
// single-threaded (kernels.cpp) and OpenMP (kernels_omp.cpp); a program links
// exactly one of them, and everything else is shared.
#pragma once

// Zeroes checksum[part][0..24], then runs kernels 1 to 24 of the current part.
void runKernels();
// Runs one kernel completely: setup, prologue, every repetition of every pass.
void runKernel(int kernel);
