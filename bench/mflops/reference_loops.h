// Reference loops for the MFLOPS benchmark: the three word expressions
// written out plainly, with their own constants, in a file built with plain
// flags of its own (bench/mflops/CMakeLists.txt), so that an option of the
// programs' kernel files cannot move both sides alike.
#pragma once
#include <cstdint>

// How a form evaluates a word: every operation rounded to single (the
// single-threaded and the OpenMP single build), or evaluated in double and
// stored once in single (the double-evaluating OpenMP build).
enum ReferenceForm { reference_single = 0, reference_double = 1 };

// `passes` passes of the kernel with `ops` operations per word (2, 8 or 32)
// over x[0..words). Threaded: one OpenMP parallel worksharing loop with the
// static schedule per pass, so a pass costs one fork and one join as the
// programs' passes do; otherwise one thread. Returns 0 for an unknown `ops`.
int reference_passes(ReferenceForm form, int ops, float* x, int32_t words, int32_t passes,
                     int threaded);

// The value every word starts at, 0.999999 as a single.
extern const float reference_start_value;
