// The word expressions of the three kernels, written once for both
// arithmetic forms. `Real` is the type every operation is rounded to: float
// for the single-precision builds, double for the build that evaluates in
// double and stores in single. Included only by the kernel files (and by the
// side-by-side benchmark), which are compiled without vectorisation.
#pragma once
#include "mflops/kernels.h"

// The constants in the evaluation type. Widening the single values (never
// writing the decimals as double literals) is what makes the double form
// agree with its reference first results.
template <class Real>
struct KernelConstants {
    Real k[kernel_constant_count];
};

template <class Real>
inline KernelConstants<Real> widen_constants(const float* constants) {
    KernelConstants<Real> out;
    for (int i = 0; i < kernel_constant_count; ++i) out.k[i] = (Real)constants[i];
    return out;
}

// Terms are joined strictly left to right, each from the word's value before
// the pass; the result is rounded to single once, when it is returned.
template <class Real>
inline float kernel_2_word(float word, const KernelConstants<Real>& c) {
    const Real x = word;
    return (float)((x + c.k[1]) * c.k[0]);
}

template <class Real>
inline float kernel_8_word(float word, const KernelConstants<Real>& c) {
    const Real x = word;
    Real v = (x + c.k[1]) * c.k[2];
    v = v - (x + c.k[3]) * c.k[4];
    v = v + (x + c.k[5]) * c.k[6];
    return (float)v;
}

// Two neighbouring words of the 8-operation kernel, one after the other.
// The kernels step two words at a time through this one: the one-word loop
// is 14 instructions, under 64 bytes, and on some cores its rate depends on
// where it lands in the 64-byte code lines by up to a third (on a Zen 5
// core: 14 350 MFLOPS starting 18 to 34 bytes into a line, 11 950 wholly
// inside one, 8 800 with its branch across a line's end). The two-word loop
// runs at the best of those rates wherever it lands; each word gets exactly
// the same operations.
template <class Real>
inline void kernel_8_pair(float* words, const KernelConstants<Real>& c) {
    words[0] = kernel_8_word(words[0], c);
    words[1] = kernel_8_word(words[1], c);
}

template <class Real>
inline float kernel_32_word(float word, const KernelConstants<Real>& c) {
    const Real x = word;
    Real v = (x + c.k[1]) * c.k[2];
    v = v - (x + c.k[3]) * c.k[4];
    v = v + (x + c.k[5]) * c.k[6];
    v = v - (x + c.k[7]) * c.k[8];
    v = v + (x + c.k[9]) * c.k[10];
    v = v - (x + c.k[11]) * c.k[12];
    v = v + (x + c.k[13]) * c.k[14];
    v = v - (x + c.k[15]) * c.k[16];
    v = v + (x + c.k[17]) * c.k[18];
    v = v - (x + c.k[19]) * c.k[20];
    v = v + (x + c.k[21]) * c.k[22];
    return (float)v;
}
