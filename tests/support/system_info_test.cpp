/*
 * Checks how a description of the processor, operating system and memory is turned into the nine
 * text lines and the flags of the global SystemInfo. The fixture's collect() stores a made-up
 * machine in file-level globals, then passes collect_system_info_from the fake CPUID, clock and
 * memory readers, which answer from those globals and number their calls. SystemInfo and the
 * counters are shared by the tests, so SetUp has to clear them before each collection, including
 * each pass of a table loop. The last tests check the megabyte rounding alone and one collection
 * on the real machine.
 */
#include "support/system_info.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace {

// A made-up processor: the answers to the CPUID leaves the report asks for.
struct FakeProcessor {
    // fake_cpuid copies exactly 12 bytes from here, so a shorter text would be read past its end.
    const char* vendor;  // 12 characters
    uint32_t leaf1_eax, leaf1_ecx, leaf1_edx;
    // Brand leaves count as present when this reaches 0x80000004; a value such as 2 stands for a
    // processor without them.
    uint32_t max_extended;  // answer of leaf 0x80000000
    uint32_t ext1_edx;      // leaf 0x80000001 EDX
    // Copied into a 48-byte block without a length check, so a longer text would overrun it.
    const char* brand;      // up to 48 characters
};

// The readers are plain functions without a context argument, so the machine they describe has to
// be held in a global.
FakeProcessor fake;
// Index 1 counts requests for leaf 0x80000001, index 2 those for the three brand leaves; the other
// entries stay 0.
int leaves_asked[8];
// The order of the readings: each fake notes the step at which it was asked.
int reading_step;
// Each holds the step of the latest call to its reader, as a repeated call overwrites it; 0 means
// the reader was not called.
int cpuid_step, mhz_step, memory_step;

// Packs four characters in memory order, so on a little-endian machine the first one lands in the
// low byte, as CPUID returns text: "Genu" becomes 0x756E6547.
uint32_t word_of(const char* s, int offset) {
    uint32_t w = 0;
    memcpy(&w, s + offset, 4);
    return w;
}

void fake_cpuid(uint32_t leaf, CpuidRegs* r) {
    cpuid_step = ++reading_step;
    *r = CpuidRegs{0, 0, 0, 0};
    // CPUID spreads the vendor over EBX, EDX, ECX in that order: "Genu", "ineI", "ntel". EAX, the
    // highest basic leaf, stays 0 here, yet the tests still expect the leaf 1 values to be
    // reported.
    if (leaf == 0) {
        r->ebx = word_of(fake.vendor, 0);
        r->edx = word_of(fake.vendor, 4);
        r->ecx = word_of(fake.vendor, 8);
    } else if (leaf == 1) {
        r->eax = fake.leaf1_eax;
        r->ecx = fake.leaf1_ecx;
        r->edx = fake.leaf1_edx;
    } else if (leaf == 0x80000000u) {
        r->eax = fake.max_extended;
    } else if (leaf == 0x80000001u) {
        ++leaves_asked[1];
        r->edx = fake.ext1_edx;
    } else if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
        ++leaves_asked[2];
        // The zero fill pads a short brand, so the text ends properly and unused leaves return
        // zeros.
        char block[48];
        memset(block, 0, sizeof(block));
        memcpy(block, fake.brand, strlen(fake.brand));
        // Each brand leaf carries 16 characters: leaf 0x80000003 starts at offset 16, leaf
        // 0x80000004 at 32.
        const char* part = block + 16 * (leaf - 0x80000002u);
        r->eax = word_of(part, 0);
        r->ebx = word_of(part, 4);
        r->ecx = word_of(part, 8);
        r->edx = word_of(part, 12);
    }
}

int32_t fake_mhz() {
    mhz_step = ++reading_step;
    return 2999;
}

// Bits 23, 25 and 26 of leaf 1 EDX are MMX, SSE and SSE2, together 0x06800000. SSE3 is bit 0 of
// ECX and is given separately.
const uint32_t all_but_3dnow_edx = (1u << 23) | (1u << 25) | (1u << 26);

// Takes the count first so that the architecture can default; the struct holds them the other way
// round.
ProcessorReading pc(int32_t count, uint16_t arch = PROCESSOR_ARCHITECTURE_AMD64) {
    return ProcessorReading{arch, count};
}

VersionReading linux_version() {
    VersionReading v;
    memset(&v, 0, sizeof(v));
    v.platform_id = OS_PLATFORM_LINUX;
    v.major = 6;
    v.minor = 1;
    v.build = 55;
    strcpy(v.csd, "Debian GNU/Linux 12 (bookworm)");
    return v;
}

// Half the physical memory is free, and 10 MB of the 2^47-byte address space is used. With 8 GB
// that gives 8192 and 4096 MB, then 134217728 and 134217718 MB.
MemoryReading memory(uint64_t phys) {
    return MemoryReading{phys, phys / 2, 1ULL << 47, (1ULL << 47) - (10ULL << 20)};
}

MemoryReading fake_memory_reading;
void fake_read_memory(MemoryReading* out) {
    memory_step = ++reading_step;
    *out = fake_memory_reading;
}

class SystemInfoTest : public ::testing::Test {
protected:
    // The table tests also call this by hand, since the framework runs it once per test and not
    // once per case.
    void SetUp() override {
        memset(&SystemInfo, 0, sizeof(SystemInfo));
        strcpy(SystemInfo.vendor, " ");
        strcpy(SystemInfo.brand, " ");
        memset(leaves_asked, 0, sizeof(leaves_asked));
        reading_step = cpuid_step = mhz_step = memory_step = 0;
    }
    // The globals must be filled before the collector runs, because the fake readers take their
    // answers from them during the call.
    void collect(const FakeProcessor& p, const ProcessorReading& proc = pc(4),
                 const VersionReading& v = linux_version(),
                 const MemoryReading& m = memory(8ULL << 30)) {
        fake = p;
        fake_memory_reading = m;
        collect_system_info_from(proc, v, fake_cpuid, fake_mhz, fake_read_memory);
    }
    // Returning a std::string makes the comparisons in the tests compare text, not pointers.
    std::string line(int i) { return SystemInfo.lines[i]; }
};

}  // namespace

TEST_F(SystemInfoTest, IntelProcessorLines) {
    collect({"GenuineIntel", 0x000906EA, 1, all_but_3dnow_edx | 0x1, 0x80000008, 0,
             "       Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"});
    EXPECT_EQ(line(0), "  CPUID and RDTSC Assembly Code");
    EXPECT_EQ(line(1), "  CPU GenuineIntel, Features Code 06800001, Model Code 000906EA");
    // The brand's leading spaces are dropped.
    EXPECT_EQ(line(2), "  Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz Measured 2999 MHz");
    EXPECT_EQ(line(3), "  Has MMX, Has SSE, Has SSE2, Has SSE3, No 3DNow,");
    EXPECT_EQ(line(4), "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus");
    EXPECT_EQ(line(5), "  AMD64 processor architecture, 4 CPUs ");
    EXPECT_EQ(line(6), "  Linux  Version 6.1, build 55, Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(line(7), "  Memory 8192 MB, Free 4096 MB");
    EXPECT_EQ(line(8), "  User Virtual Space 134217728 MB, Free 134217718 MB");
    EXPECT_EQ(SystemInfo.vendor_code, 1);
    EXPECT_EQ(SystemInfo.has_sse2, 1);
    EXPECT_EQ(SystemInfo.has_3dnow, 0);
    EXPECT_EQ(SystemInfo.cpu_count, 4);
    // Intel never has leaf 0x80000001 read, so a 3DNow bit there is not seen.
    EXPECT_EQ(leaves_asked[1], 0);
}

// The free-memory figures are read once, after CPUID and the clock
// measurement (the last thing that takes time), so they describe the
// machine as the program's work starts.
TEST_F(SystemInfoTest, MemoryIsReadLastOfAll) {
    // cpuid_step is that of the last CPUID call, so the clock must come after all of them.
    // Equality with reading_step then proves that no reading followed the memory one.
    collect({"GenuineIntel", 1, 1, all_but_3dnow_edx, 0x80000004u, 0, "x"});
    EXPECT_GT(mhz_step, cpuid_step);
    EXPECT_EQ(memory_step, reading_step);
    EXPECT_GT(memory_step, mhz_step);
}

TEST_F(SystemInfoTest, VendorsDecideExtendedLeaves) {
    struct Case {
        const char* vendor;
        uint32_t ext1_edx;
        int32_t vendor_code;
        const char* line2;
        const char* line3_end;
    };
    // The vendor is matched whatever its case but printed as the processor gave it. Bit 31 of the
    // extended EDX is 3DNow; it counts for AMD only, so the Intel row sets it and still expects
    // "No 3DNow,".
    const Case cases[] = {
        {"AuthenticAMD", 0x80000000u, 2, "  AMD Athlon Measured 2999 MHz", "Has 3DNow, "},
        {"authenticamd", 0, 2, "  AMD Athlon Measured 2999 MHz", "No 3DNow,"},
        {"genuineINTEL", 0x80000000u, 1, "  AMD Athlon Measured 2999 MHz", "No 3DNow,"},
        // Any other vendor gets neither the brand nor the extended features.
        {"CyrixInstead", 0x80000000u, 0, "   Measured 2999 MHz", "No 3DNow,"},
    };
    for (const Case& c : cases) {
        SetUp();
        collect(
            {c.vendor, 0x00000F4A, 0, all_but_3dnow_edx, 0x80000004u, c.ext1_edx, "AMD Athlon"});
        EXPECT_EQ(SystemInfo.vendor_code, c.vendor_code) << c.vendor;
        EXPECT_EQ(line(2), c.line2) << c.vendor;
        std::string l3 = line(3);
        EXPECT_EQ(l3.substr(l3.size() - strlen(c.line3_end)), c.line3_end) << c.vendor;
        // The 6 characters of "  CPU " and the 12 of the vendor make 18.
        EXPECT_EQ(line(1).substr(0, 18), std::string("  CPU ") + c.vendor) << c.vendor;
    }
}

TEST_F(SystemInfoTest, NoExtendedLeavesMeansNoBrand) {
    // The highest extended leaf is below 0x80000002, so the brand text must be neither requested
    // nor printed.
    collect({"GenuineIntel", 0x633, 0, 0, 0x00000002u, 0, "ignored"});
    EXPECT_EQ(line(2), "   Measured 2999 MHz");
    EXPECT_EQ(line(3), "  No MMX, No SSE, No SSE2, No SSE3, No 3DNow,");
    EXPECT_EQ(leaves_asked[2], 0);
}

TEST_F(SystemInfoTest, ArchitectureAndProcessorCount) {
    struct Case {
        uint16_t arch;
        int32_t count;
        const char* line5;
    };
    // A count of 0 leaves out the CPU part, and an architecture code outside the known ones, such
    // as 12, leaves out the architecture part. The trailing spaces belong to the expected text.
    const Case cases[] = {
        {PROCESSOR_ARCHITECTURE_INTEL, 1, "  Intel processor architecture, 1 CPU "},
        {PROCESSOR_ARCHITECTURE_AMD64, 16, "  AMD64 processor architecture, 16 CPUs "},
        {PROCESSOR_ARCHITECTURE_IA64, 2, "  IA64 processor architecture, 2 CPUs "},
        {PROCESSOR_ARCHITECTURE_UNKNOWN, 0, "  Unknown processor architecture, "},
        {12, 4, "  4 CPUs "},
    };
    for (const Case& c : cases) {
        SetUp();
        collect({"GenuineIntel", 1, 1, 0, 0, 0, ""}, pc(c.count, c.arch));
        EXPECT_EQ(line(5), c.line5);
    }
}

TEST_F(SystemInfoTest, VersionRows) {
    struct Case {
        uint32_t platform, major, minor, build;
        const char* csd;
        const char* line6;
    };
    // The 95 family masks the build: 0x040003B6 keeps 0x03B6, which is 950. The NT family does
    // not, so 0x10001DB1 prints in full as 268443057.
    const Case cases[] = {
        {OS_PLATFORM_LINUX, 6, 1, 0, "Debian", "  Linux  Version 6.1, build 0, Debian"},
        // The whole build number, also beyond 16 bits.
        {OS_PLATFORM_LINUX, 10, 0, 0x7FFFFFFF, "", "  Linux  Version 10.0, build 2147483647, "},
        // The NT family: the whole build number, the service-pack text as given.
        {OS_PLATFORM_WIN32_NT, 10, 0, 22631, "", "  Windows NT  Version 10.0, build 22631, "},
        {OS_PLATFORM_WIN32_NT, 6, 1, 0x10001DB1, "Service Pack 1",
         "  Windows NT  Version 6.1, build 268443057, Service Pack 1"},
        // The Windows 95 family: the low 16 bits of the build, the edition
        // from the service-pack text's second character.
        {OS_PLATFORM_WIN32_WINDOWS, 4, 0, 0x040003B6, " B",
         "  Windows 95 OSR2  Version 4.0, build 950,  B"},
        {OS_PLATFORM_WIN32_WINDOWS, 4, 0, 950, " A", "  Windows 95  Version 4.0, build 950,  A"},
        {OS_PLATFORM_WIN32_WINDOWS, 4, 10, 0x040A08AE, " A",
         "  Windows 98 SE  Version 4.10, build 2222,  A"},
        {OS_PLATFORM_WIN32_WINDOWS, 4, 10, 1998, "", "  Windows 98  Version 4.10, build 1998, "},
        {OS_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, " ", "  Windows ME  Version 4.90,    "},
        {OS_PLATFORM_WIN32_WINDOWS, 5, 0, 1, "", "  Version 5.0,  "},
        {OS_PLATFORM_WIN32S, 1, 30, 7, "", "  Windows 32s  Version 1.30,  "},
        // Any other platform: no name but " OS? ", no build text.
        {3, 1, 0, 9, "", "  OS?  Version 1.0,  "},
    };
    for (const Case& c : cases) {
        SetUp();
        VersionReading v;
        memset(&v, 0, sizeof(v));
        v.platform_id = c.platform;
        v.major = c.major;
        v.minor = c.minor;
        v.build = c.build;
        strcpy(v.csd, c.csd);
        collect({"GenuineIntel", 1, 1, 0, 0, 0, ""}, pc(1), v);
        EXPECT_EQ(line(6), c.line6) << c.platform << " " << c.major << "." << c.minor;
    }
}

TEST_F(SystemInfoTest, LongestVersionLineFits) {
    // 127 characters and the terminator make the longest text tried here; the size check shows
    // that the 32-character prefix and the whole text arrive uncut.
    VersionReading v = linux_version();
    memset(v.csd, 'x', 127);
    v.csd[127] = '\0';
    collect({"GenuineIntel", 1, 1, 0, 0, 0, ""}, pc(1), v);
    EXPECT_EQ(line(6).size(), strlen("  Linux  Version 6.1, build 55, ") + 127);
}

TEST(SystemInfoMb, FractionOfOneTenthCountsAsWhole) {
    // A tenth of this is 104857.6 bytes, so mb / 10 truncates to just under the threshold and one
    // byte more passes it.
    const uint64_t mb = 1048576;
    struct Case {
        uint64_t bytes;
        int32_t expected;
    };
    const Case cases[] = {
        {2147483647ULL, 2048},
        {100 * mb + mb / 20, 100},      // 0.05 MB above rounds down
        {100 * mb + mb / 10 + 1, 101},  // 0.1 MB above rounds up
        {100 * mb + mb / 10, 100},      // one byte short of it does not
        {100 * mb, 100},
        {0, 0},
        {1ULL << 47, 134217728},
        {~0ULL, 2147483647},  // beyond the field saturates
    };
    for (const Case& c : cases) EXPECT_EQ(system_info_mb(c.bytes), c.expected) << c.bytes;
}

// Uses the real readers, so it holds only on 64-bit x86 Linux, where SSE2 is part of the base
// instruction set. The figures vary by machine, so only fixed parts of the lines are compared;
// find() returning 0 means the line starts with that text.
TEST(SystemInfoReal, DescribesThisMachine) {
    collect_system_info();
    EXPECT_EQ(std::string(SystemInfo.lines[5]).find("  AMD64 processor architecture, "), 0u);
    EXPECT_EQ(std::string(SystemInfo.lines[6]).find("  Linux  Version "), 0u);
    EXPECT_EQ(SystemInfo.has_sse2, 1);
    EXPECT_GT(SystemInfo.ram_mb, 0);
    EXPECT_NE(std::string(SystemInfo.lines[2]).find(" Measured "), std::string::npos);
}
