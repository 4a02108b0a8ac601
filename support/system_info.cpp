/*
 * Builds a nine-line text report of the machine, and the raw figures behind it, in the one global
 * SystemInfo. collect_system_info reads the version and processor data and passes them, with
 * functions for CPUID, clock and memory, to collect_system_info_from, which does the filling. The
 * vendor is read before the features because the vendor code decides which extended CPUID leaves
 * are used. Lines are filled by index rather than in numerical order, and text too long for a line
 * is cut.
 */
#include "support/system_info.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "support/timer.h"

// vendor and brand hold a single space until they are read; everything else
// starts at zero. Constant initialisation: nothing runs before main.
SystemInfoRecord SystemInfo = {{}, " ", " ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

// The CPUID source of the report being built: the processor itself, or a
// table a test supplies.
CpuidFunction current_cpuid = cpu_cpuid;

void set_line(int index, const char* text) {
    snprintf(SystemInfo.lines[index], system_info_line_size, "%s", text);
}

// Writes over the old terminator with the remaining space as the limit, so the line must already
// hold a terminated string. A line of 190 characters takes 9 more and drops the rest.
void append_line(int index, const char* text) {
    char* line = SystemInfo.lines[index];
    size_t used = strlen(line);
    snprintf(line + used, system_info_line_size - used, "%s", text);
}

// Copies the register's four bytes as they lie in memory, which on little-endian x86 is the order
// CPUID packs its text in. No terminator is added; the callers write it after the last word.
void store_words(char* out, uint32_t word) { memcpy(out, &word, 4); }

// Name text and build text of the version line, by platform id: the Windows
// families (0 Win32s, 1 Windows 95/98/ME, 2 the NT family), this suite's
// Linux id, and " OS? " with no build text for any other. `name` holds at
// least 24 characters (" Windows 95 OSR2 "), `build` as many ("build
// -2147483648," and the terminator).
void version_texts(const VersionReading& v, char* name, char* build, int size) {
    name[0] = '\0';
    build[0] = '\0';
    switch (v.platform_id) {
    case OS_PLATFORM_LINUX:
        snprintf(name, size, "%s", " Linux ");
        snprintf(build, size, "build %d,", (int)v.build);
        return;
    case OS_PLATFORM_WIN32S: snprintf(name, size, "%s", " Windows 32s "); return;
    case OS_PLATFORM_WIN32_WINDOWS:
        if (v.major == 4 && v.minor == 0) {
            // The first character is tested before the second is read, so an empty text selects
            // the plain name.
            const int osr2 = v.csd[0] != '\0' && (v.csd[1] == 'C' || v.csd[1] == 'B');
            snprintf(name, size, "%s", osr2 ? " Windows 95 OSR2 " : " Windows 95 ");
            // These Windows families keep the major and minor version in the upper 16 bits of the
            // build number, so only the lower half is printed: 0x040003B6 gives 950.
            snprintf(build, size, "build %d,", (int)(v.build & 0xFFFF));
        } else if (v.major == 4 && v.minor == 10) {
            const int second_edition = v.csd[0] != '\0' && v.csd[1] == 'A';
            snprintf(name, size, "%s", second_edition ? " Windows 98 SE " : " Windows 98 ");
            snprintf(build, size, "build %d,", (int)(v.build & 0xFFFF));
        } else if (v.major == 4 && v.minor == 90) {
            snprintf(name, size, "%s", " Windows ME ");
            snprintf(build, size, "%s", " ");
        }
        return;
    case OS_PLATFORM_WIN32_NT:
        snprintf(name, size, "%s", " Windows NT ");
        snprintf(build, size, "build %d,", (int)v.build);
        return;
    default: snprintf(name, size, "%s", " OS? "); return;
    }
}

const char* architecture_text(uint16_t architecture) {
    switch (architecture) {
    case PROCESSOR_ARCHITECTURE_UNKNOWN: return "  Unknown processor architecture, ";
    case PROCESSOR_ARCHITECTURE_INTEL: return "  Intel processor architecture, ";
    case PROCESSOR_ARCHITECTURE_IA64: return "  IA64 processor architecture, ";
    case PROCESSOR_ARCHITECTURE_AMD64: return "  AMD64 processor architecture, ";
    default: return nullptr;
    }
}

// One extension item of line 3; sets its flag when present.
void extension_item(int present, int32_t* flag, const char* has, const char* no) {
    if (present) *flag = 1;
    append_line(3, present ? has : no);
}

void memory_lines(const MemoryReading& m) {
    SystemInfo.ram_mb = system_info_mb(m.total_phys);
    SystemInfo.ram_free_mb = system_info_mb(m.avail_phys);
    SystemInfo.virtual_mb = system_info_mb(m.total_virtual);
    SystemInfo.virtual_free_mb = system_info_mb(m.avail_virtual);
    snprintf(SystemInfo.lines[7], system_info_line_size, "  Memory %d MB, Free %d MB",
             SystemInfo.ram_mb, SystemInfo.ram_free_mb);
    snprintf(SystemInfo.lines[8], system_info_line_size, "  User Virtual Space %d MB, Free %d MB",
             SystemInfo.virtual_mb, SystemInfo.virtual_free_mb);
}

// Has exactly the MhzFunction signature, so collect_system_info can pass it as a pointer.
int32_t measure_mhz_of_processor() { return measure_cpu_mhz(); }

}  // namespace

// Adding 0.9 before the truncating cast rounds up from a tenth: 1.5 MB becomes 2.4 and gives 2,
// 1.05 MB becomes 1.95 and gives 1, and 0 bytes stay 0.
int32_t system_info_mb(uint64_t bytes) {
    double mb = (double)bytes / 1048576.0 + 0.9;
    // Tested before the cast, because converting a double outside the int32_t range is undefined;
    // larger sizes are reported as the maximum.
    if (mb >= 2147483647.0) return 2147483647;
    return (int32_t)mb;
}

// The vendor text is spread over EBX, EDX, ECX in that order, not alphabetically: "Genu", "ineI",
// "ntel".
void read_cpu_vendor() {
    CpuidRegs r;
    current_cpuid(0, &r);
    store_words(SystemInfo.vendor + 0, r.ebx);
    store_words(SystemInfo.vendor + 4, r.edx);
    store_words(SystemInfo.vendor + 8, r.ecx);
    SystemInfo.vendor[12] = '\0';
}

// Needs vendor_code to be set already: with 0, neither the AMD extended features nor the brand are
// read, and both keep their earlier contents.
void read_cpu_features() {
    CpuidRegs r;
    current_cpuid(1, &r);
    SystemInfo.model_code = r.eax;
    SystemInfo.cpuid1_ebx = r.ebx;
    SystemInfo.cpuid1_ecx = r.ecx;
    SystemInfo.features_code = r.edx;

    current_cpuid(0x80000000u, &r);
    // Leaf 0x80000000 returns the highest extended leaf; a smaller value means the processor has
    // none, so the brand stays as it was.
    if (r.eax < 0x80000000u) return;
    if (SystemInfo.vendor_code == 2) {
        current_cpuid(0x80000001u, &r);
        SystemInfo.amd_ext_features = r.edx;
    }
    if (SystemInfo.vendor_code == 1 || SystemInfo.vendor_code == 2) {
        current_cpuid(0x80000000u, &r);
        if (r.eax >= 0x80000004u) {
            // Each of the three leaves yields 16 characters, placed at offsets 0, 16 and 32; the
            // terminator goes to index 48, the last element.
            for (uint32_t i = 0; i < 3; ++i) {
                current_cpuid(0x80000002u + i, &r);
                char* out = SystemInfo.brand + 16 * i;
                store_words(out + 0, r.eax);
                store_words(out + 4, r.ebx);
                store_words(out + 8, r.ecx);
                store_words(out + 12, r.edx);
            }
            SystemInfo.brand[48] = '\0';
        }
    }
}

void collect_system_info_from(const ProcessorReading& processor, const VersionReading& version,
                              CpuidFunction cpuid, MhzFunction measure_mhz,
                              MemoryFunction read_memory) {
    char name[24];
    char build[24];
    version_texts(version, name, build, sizeof(build));
    char csd[128];
    snprintf(csd, sizeof(csd), "%s", version.csd);  // bounded to 127 characters
    snprintf(SystemInfo.lines[6], system_info_line_size, " %s Version %d.%d, %s %s", name,
             (int)version.major, (int)version.minor, build, csd);

    set_line(5, "  ");
    set_line(3, "  ");

    // The two readers take their source from this file-wide pointer, so it is switched before them
    // and put back afterwards. A later direct call to either then asks the real processor again.
    current_cpuid = cpuid;
    read_cpu_vendor();
    // The comparison ignores case and covers all 12 vendor characters. It must come between the
    // two readers, since read_cpu_features depends on the code.
    if (strncasecmp(SystemInfo.vendor, "GenuineIntel", 12) == 0) SystemInfo.vendor_code = 1;
    if (strncasecmp(SystemInfo.vendor, "AuthenticAMD", 12) == 0) SystemInfo.vendor_code = 2;
    read_cpu_features();
    current_cpuid = cpu_cpuid;

    SystemInfo.cpu_count = processor.processor_count;
    int32_t mhz = measure_mhz();

    const char* arch = architecture_text(processor.architecture);
    if (arch != nullptr) set_line(5, arch);
    // A count of zero or less adds nothing to the line.
    if (SystemInfo.cpu_count == 1) {
        append_line(5, "1 CPU ");
    } else if (SystemInfo.cpu_count > 1) {
        char count[32];
        snprintf(count, sizeof(count), "%d CPUs ", SystemInfo.cpu_count);
        append_line(5, count);
    }

    int spaces = 0;
    while (spaces < 49 && SystemInfo.brand[spaces] == ' ') ++spaces;
    set_line(2, "  ");
    append_line(2, SystemInfo.brand + spaces);
    append_line(2, " Measured");
    char mhz_text[32];
    snprintf(mhz_text, sizeof(mhz_text), " %d MHz", mhz);
    append_line(2, mhz_text);

    uint32_t f = SystemInfo.features_code;
    extension_item((f >> 23) & 1, &SystemInfo.has_mmx, "Has MMX, ", "No MMX, ");
    extension_item((f >> 25) & 1, &SystemInfo.has_sse, "Has SSE, ", "No SSE, ");
    extension_item((f >> 26) & 1, &SystemInfo.has_sse2, "Has SSE2, ", "No SSE2, ");
    extension_item(SystemInfo.cpuid1_ecx & 1, &SystemInfo.has_sse3, "Has SSE3, ", "No SSE3, ");
    // Bit 31 comes from the AMD extended leaf, so the vendor is tested as well; other processors
    // are listed as having no 3DNow.
    extension_item(SystemInfo.vendor_code == 2 && ((SystemInfo.amd_ext_features >> 31) & 1),
                   &SystemInfo.has_3dnow, "Has 3DNow, ", "No 3DNow,");
    // Written only after both readers have run. The codes are padded to eight hex digits, so 0x6F0
    // appears as 000006F0.
    snprintf(SystemInfo.lines[1], system_info_line_size,
             "  CPU %s, Features Code %8.8X, Model Code %8.8X", SystemInfo.vendor,
             SystemInfo.features_code, SystemInfo.model_code);

    MemoryReading memory;
    read_memory(&memory);
    memory_lines(memory);
    set_line(0, "  CPUID and RDTSC Assembly Code");
    set_line(4, "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus");
}

void collect_system_info() {
    ProcessorReading processor;
    VersionReading version;
    os_read_version(&version);
    os_read_processor(&processor);
    collect_system_info_from(processor, version, cpu_cpuid, measure_mhz_of_processor,
                             os_read_memory);
}
