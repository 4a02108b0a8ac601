// The three MFLOPS kernels and the pass loop that repeats them.
//
// Every kernel replaces each word x of an array by an expression of x alone,
// a sum and difference of products (x + a) * b, so the words can be split
// among threads freely and an array whose words start equal ends equal.
// Each build links one kernel set; the sets differ in threads and in the
// precision each operation is rounded to, never in the expressions.
#pragma once
#include <cstdint>

const int kernel_constant_count = 23;

// Each constant is the decimal written here rounded to the nearest single
// value (the literal's f suffix does exactly that). Odd ones are the small
// addends, even ones from k2 the multipliers near 1; k0 is the multiplier of
// the 2-operation kernel only. k18 (1.000018) and k21 (0.000021) break the
// pattern on purpose: the first results depend on these exact values.
inline constexpr float kernel_constants[kernel_constant_count] = {
    0.99995f,  0.00002f,  0.99998f,  0.000011f, 1.000011f, 0.000012f, 0.999992f, 0.000013f,
    1.000013f, 0.000014f, 0.999994f, 0.000015f, 1.000015f, 0.000016f, 0.999996f, 0.000017f,
    1.000017f, 0.000018f, 1.000018f, 0.000019f, 1.000019f, 0.000021f, 1.000021f};

// One pass of a kernel over `words` words of `data`, with the constants
// table above. A word count below 1 does nothing.
typedef void (*MflopsKernel)(int32_t words, const float* constants, float* data);

const int mflops_kernel_count = 3;
// Floating-point operations per word of kernel_2, kernel_8, kernel_32.
const int32_t mflops_ops_per_word[mflops_kernel_count] = {2, 8, 32};

// One build's kernels, indexed by kernel_select (0, 1, 2).
struct MflopsKernelSet {
    const char* name;
    MflopsKernel kernels[mflops_kernel_count];
};

// The builds' kernel sets, each defined by its kernel file with the
// functions kernel_2, kernel_8 and kernel_32 it holds.
// Single-threaded, every operation rounded to single precision.
namespace mflops_sse32 {
extern const MflopsKernelSet kernel_set;
}
// OpenMP; each word's expression evaluated in double precision and rounded
// once to single when stored.
namespace mflops_omp32 {
extern const MflopsKernelSet kernel_set;
}
// OpenMP, every operation rounded to single precision.
namespace mflops_omp64 {
extern const MflopsKernelSet kernel_set;
}

// Runs `passes` passes of kernel `kernel_select` of `set` over the array,
// one after another, and sets MflopsRun.ops_per_word after each pass.
// Returns when every pass has finished on every word.
void run_passes(const MflopsKernelSet& set, float* data, int32_t words, int32_t passes,
                int32_t kernel_select);
