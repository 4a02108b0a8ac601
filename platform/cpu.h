// Processor identification and the time-stamp counter, executed directly.
#pragma once
#include <cstdint>

struct CpuidRegs {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
};

// Executes CPUID with EAX = leaf, ECX = 0.
void cpu_cpuid(uint32_t leaf, CpuidRegs* out);

// Low 32 bits (the EAX half) of RDTSC. No serialising instruction precedes it.
uint32_t cpu_rdtsc_low();

// Counts a register down from `iterations` to zero in an empty loop that the
// compiler cannot remove.
void cpu_busy_wait(uint32_t iterations);
