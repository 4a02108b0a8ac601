// What each figure the roofline places does per step: the floating-point
// operations, the bytes it reads and writes, and the bytes it touches in
// all at a given loop length. The Livermore table is worked out by hand
// from livermore/kernels.cpp (docs/roofline.md gives the same table);
// the MFLOPS kernels read and write one 4-byte word per step.
//
// Bytes are counted as a cache sees a loop: an element is counted the
// first time an iteration loads it, so a neighbour loaded again by the next
// iteration (x[k + 1] then x[k]) and a value kept in a register (a sum, a
// loop-invariant element) count once; a store counts where the code stores.
#pragma once

// One Livermore kernel, per inner iteration as the program counts its
// operations (its flops column is passes x iterations x flops here).
struct KernelTraffic {
    int kernel;            // 1 .. 24
    double flops;          // per iteration
    double read_bytes;     // per iteration
    double written_bytes;  // per iteration
    // The bytes of every element the kernel touches in one execution at
    // loop length n (the whole of each array part it reaches; an index it
    // gathers through counts a 64-byte line per element, at most the
    // array).
    double (*footprint)(int n);
};

// The 24 kernels' rows; nullptr for a kernel outside 1 .. 24.
const KernelTraffic* kernel_traffic(int kernel);

// The MFLOPS kernels: `ops` operations on each word, read and written in
// place, 4 bytes each way; the footprint of a test is its words x 4 bytes.
const double mflops_word_bytes = 4;

// Flops per byte, the intensity the roofline places a figure at (its
// bytes read and written, or read only); 0 without bytes.
double flops_per_byte(double flops, double bytes);
