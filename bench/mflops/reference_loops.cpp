// The reference loops. Each constant is written here as the single value the
// programs use (the decimals with an f suffix), widened to the evaluation
// type; each expression joins its terms left to right.
#include "reference_loops.h"

const float reference_start_value = 0.999999f;

namespace {

// The loop functions are kept out of line so that mflops_cells.sh can find
// each one's inner loop in the machine code and say where it starts.

// One compiler barrier per pass: the optimiser may not fuse passes.
inline void pass_barrier() { asm volatile("" ::: "memory"); }

template <class Real>
__attribute__((noinline)) void loop_2(float* x, int32_t words, int32_t passes, int threaded) {
    const Real a = (Real)0.00002f, m = (Real)0.99995f;
    for (int32_t p = 0; p < passes; ++p) {
        if (threaded) {
#pragma omp parallel for schedule(static)
            for (int32_t i = 0; i < words; ++i) x[i] = (float)(((Real)x[i] + a) * m);
        } else {
            for (int32_t i = 0; i < words; ++i) x[i] = (float)(((Real)x[i] + a) * m);
        }
        pass_barrier();
    }
}

template <class Real>
inline float word_8(float w) {
    const Real v = w;
    Real r = (v + (Real)0.00002f) * (Real)0.99998f;
    r = r - (v + (Real)0.000011f) * (Real)1.000011f;
    r = r + (v + (Real)0.000012f) * (Real)0.999992f;
    return (float)r;
}

template <class Real>
inline float word_32(float w) {
    const Real v = w;
    Real r = (v + (Real)0.00002f) * (Real)0.99998f;
    r = r - (v + (Real)0.000011f) * (Real)1.000011f;
    r = r + (v + (Real)0.000012f) * (Real)0.999992f;
    r = r - (v + (Real)0.000013f) * (Real)1.000013f;
    r = r + (v + (Real)0.000014f) * (Real)0.999994f;
    r = r - (v + (Real)0.000015f) * (Real)1.000015f;
    r = r + (v + (Real)0.000016f) * (Real)0.999996f;
    r = r - (v + (Real)0.000017f) * (Real)1.000017f;
    r = r + (v + (Real)0.000018f) * (Real)1.000018f;
    r = r - (v + (Real)0.000019f) * (Real)1.000019f;
    r = r + (v + (Real)0.000021f) * (Real)1.000021f;
    return (float)r;
}

template <class Real>
__attribute__((noinline)) void loop_8(float* x, int32_t words, int32_t passes, int threaded) {
    for (int32_t p = 0; p < passes; ++p) {
        if (threaded) {
#pragma omp parallel for schedule(static)
            for (int32_t i = 0; i < words; ++i) x[i] = word_8<Real>(x[i]);
        } else {
            for (int32_t i = 0; i < words; ++i) x[i] = word_8<Real>(x[i]);
        }
        pass_barrier();
    }
}

template <class Real>
__attribute__((noinline)) void loop_32(float* x, int32_t words, int32_t passes, int threaded) {
    for (int32_t p = 0; p < passes; ++p) {
        if (threaded) {
#pragma omp parallel for schedule(static)
            for (int32_t i = 0; i < words; ++i) x[i] = word_32<Real>(x[i]);
        } else {
            for (int32_t i = 0; i < words; ++i) x[i] = word_32<Real>(x[i]);
        }
        pass_barrier();
    }
}

template <class Real>
int run(int ops, float* x, int32_t words, int32_t passes, int threaded) {
    switch (ops) {
    case 2: loop_2<Real>(x, words, passes, threaded); return 1;
    case 8: loop_8<Real>(x, words, passes, threaded); return 1;
    case 32: loop_32<Real>(x, words, passes, threaded); return 1;
    default: return 0;
    }
}

}  // namespace

int reference_passes(ReferenceForm form, int ops, float* x, int32_t words, int32_t passes,
                     int threaded) {
    if (form == reference_double) return run<double>(ops, x, words, passes, threaded);
    return run<float>(ops, x, words, passes, threaded);
}
