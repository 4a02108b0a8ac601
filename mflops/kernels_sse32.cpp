// Single-threaded kernels, every operation rounded to single precision.
// Compiled without vectorisation, so each word costs scalar instructions
// (addss, mulss, subss) as the rates of this build are meant to show.
#include "mflops/kernel_forms.h"

namespace mflops_sse32 {

void kernel_2(int32_t words, const float* constants, float* data) {
    // A local copy cannot alias the array, so the constants stay in registers.
    const KernelConstants<float> c = widen_constants<float>(constants);
    for (int32_t i = 0; i < words; ++i) data[i] = kernel_2_word(data[i], c);
}

void kernel_8(int32_t words, const float* constants, float* data) {
    const KernelConstants<float> c = widen_constants<float>(constants);
    // Two words per step (kernel_forms.h says why), then an odd last word.
    const int32_t pairs = words / 2;
    for (int32_t p = 0; p < pairs; ++p) kernel_8_pair(data + 2 * (int64_t)p, c);
    if (words > 0 && words % 2 != 0) data[words - 1] = kernel_8_word(data[words - 1], c);
}

void kernel_32(int32_t words, const float* constants, float* data) {
    const KernelConstants<float> c = widen_constants<float>(constants);
    for (int32_t i = 0; i < words; ++i) data[i] = kernel_32_word(data[i], c);
}

const MflopsKernelSet kernel_set = {"SSE32 single", {kernel_2, kernel_8, kernel_32}};

}  // namespace mflops_sse32
