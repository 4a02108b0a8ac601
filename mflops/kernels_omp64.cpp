// OpenMP kernels, every operation rounded to single precision. Compiled
// without vectorisation: scalar addss, mulss, subss only.
//
// Each call is one parallel region holding one worksharing loop with the
// static schedule and the default thread count, entered unconditionally: a
// pass costs one fork and one join, which the measured rate includes. Each
// thread updates one contiguous block of words and reads no other, and the
// join at the end of the region orders this pass's writes before the next
// pass's reads. The constants are firstprivate so each thread holds them in
// its own locals, which cannot alias the array.
#include "mflops/kernel_forms.h"

namespace mflops_omp64 {

void kernel_2(int32_t words, const float* constants, float* data) {
    const KernelConstants<float> c = widen_constants<float>(constants);
#pragma omp parallel for schedule(static) firstprivate(c)
    for (int32_t i = 0; i < words; ++i) data[i] = kernel_2_word(data[i], c);
}

void kernel_8(int32_t words, const float* constants, float* data) {
    const KernelConstants<float> c = widen_constants<float>(constants);
    // Two words per step (kernel_forms.h says why); an odd last word is
    // done after the join.
    const int32_t pairs = words / 2;
#pragma omp parallel for schedule(static) firstprivate(c)
    for (int32_t p = 0; p < pairs; ++p) kernel_8_pair(data + 2 * (int64_t)p, c);
    if (words > 0 && words % 2 != 0) data[words - 1] = kernel_8_word(data[words - 1], c);
}

void kernel_32(int32_t words, const float* constants, float* data) {
    const KernelConstants<float> c = widen_constants<float>(constants);
#pragma omp parallel for schedule(static) firstprivate(c)
    for (int32_t i = 0; i < words; ++i) data[i] = kernel_32_word(data[i], c);
}

const MflopsKernelSet kernel_set = {"OMP64 single", {kernel_2, kernel_8, kernel_32}};

}  // namespace mflops_omp64
