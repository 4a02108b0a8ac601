// The nine-line description of the machine that every program prints and logs.
#pragma once
#include <cstdint>

#include "platform/cpu.h"
#include "platform/os_info.h"

const int system_info_line_count = 9;
const int system_info_line_size = 200;  // characters, terminator included

struct SystemInfoRecord {
    char lines[system_info_line_count][system_info_line_size];
    char vendor[13];            // CPUID leaf 0 (EBX, EDX, ECX); " " until read
    char brand[49];             // CPUID 0x80000002..4; " " until read
    uint32_t model_code;        // leaf 1 EAX
    uint32_t cpuid1_ebx;        // leaf 1 EBX
    uint32_t cpuid1_ecx;        // leaf 1 ECX
    uint32_t features_code;     // leaf 1 EDX
    uint32_t amd_ext_features;  // leaf 0x80000001 EDX, AMD only
    int32_t vendor_code;        // 0 other, 1 GenuineIntel, 2 AuthenticAMD
    int32_t has_mmx;
    int32_t has_sse;
    int32_t has_sse2;
    int32_t has_sse3;
    int32_t has_3dnow;
    int32_t cpu_count;
    int32_t ram_mb;
    int32_t ram_free_mb;
    int32_t virtual_mb;
    int32_t virtual_free_mb;
};
extern SystemInfoRecord SystemInfo;

// Fills SystemInfo from the processor and the operating system. Measures the
// clock, so it restarts the stopwatch: call it outside any measurement.
void collect_system_info();

void read_cpu_vendor();
void read_cpu_features();

// The same report built from readings a caller supplies (tests feed it
// made-up processors and systems). `cpuid` answers the CPUID leaves;
// `measure_mhz` is called once where the clock is measured, and
// `read_memory` once after it: the free-memory figures are read last, so
// they describe the machine as the program's work starts.
typedef void (*CpuidFunction)(uint32_t leaf, CpuidRegs* out);
typedef int32_t (*MhzFunction)();
typedef void (*MemoryFunction)(MemoryReading* out);
void collect_system_info_from(const ProcessorReading& processor, const VersionReading& version,
                              CpuidFunction cpuid, MhzFunction measure_mhz,
                              MemoryFunction read_memory);

// Bytes to MB: a fraction of 0.1 MB or more counts as a whole MB.
int32_t system_info_mb(uint64_t bytes);
