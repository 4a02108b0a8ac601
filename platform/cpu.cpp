#include "platform/cpu.h"

#include <cpuid.h>
#include <x86intrin.h>

void cpu_cpuid(uint32_t leaf, CpuidRegs* out) {
    unsigned int a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, 0, a, b, c, d);
    out->eax = a;
    out->ebx = b;
    out->ecx = c;
    out->edx = d;
}

uint32_t cpu_rdtsc_low() { return (uint32_t)__rdtsc(); }

void cpu_busy_wait(uint32_t iterations) {
    // The counter lives in a register the compiler must treat as changed by
    // each step, so the loop is neither removed nor folded into one subtraction.
    uint32_t n = iterations;
    while (n != 0) {
        asm volatile("" : "+r"(n));
        --n;
    }
}
