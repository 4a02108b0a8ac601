// Textbook forms of some Livermore loops kernels, on arrays of their own,
// built with plain flags of their own (-O3 -ffp-contract=off, see
// CMakeLists.txt): what the compiler gives for the same formulas written
// plainly.
#pragma once

// The kernels this file has a reference loop for, in ascending order.
extern const int reference_kernels[];
extern const int reference_kernel_count;

// Fills the reference arrays with their own values (not the benchmark's).
void reference_setup();
// Runs `executions` executions of the kernel's loop over `n` elements, each
// followed by a compiler barrier so that executions cannot be merged.
void run_reference(int kernel, int n, int executions);
