/*
 * Reads the processor count, the kernel version and the memory figures, mostly by loading a small
 * system file and letting an os_parse function pick the value out of its text. Where a source
 * yields nothing a fallback is tried, as with the three sources of physical memory. The parsers
 * keep no state; os_read_memory keeps the last virtual size it could read, for calls where that
 * reading fails.
 */
#include "platform/os_info.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The user half of the x86-64 address space (47 bits): what a process could
// map when no address-space limit is set.
const uint64_t user_address_range = 1ULL << 47;

uint32_t parse_number(const char** p) {
    uint64_t value = 0;
    while (**p >= '0' && **p <= '9') {
        // Adding stops once value reaches the 32-bit maximum. The last step starts below 2^32 and
        // so ends far below the 64-bit limit. Further digits are still skipped, which leaves *p at
        // the character after the number.
        if (value < 0xFFFFFFFFULL) value = value * 10 + (uint64_t)(**p - '0');
        ++*p;
    }
    return value > 0xFFFFFFFFULL ? 0xFFFFFFFFU : (uint32_t)value;
}

}  // namespace

void os_parse_kernel_release(const char* release, uint32_t* major, uint32_t* minor,
                             uint32_t* patch) {
    uint32_t* parts[3] = {major, minor, patch};
    const char* p = release;
    for (int i = 0; i < 3; ++i) {
        *parts[i] = 0;
        if (*p >= '0' && *p <= '9') {
            *parts[i] = parse_number(&p);
            // Only a dot leads on to the next number: "5.15-rc1" gives 5 and 15, stops at the '-',
            // and patch reads 0.
            if (*p == '.') {
                ++p;
                continue;
            }
        }
        // A missing or malformed number ends the release; the rest read 0.
        for (int j = i + 1; j < 3; ++j) *parts[j] = 0;
        return;
    }
}

int os_parse_pretty_name(const char* text, char* out, int out_size) {
    out[0] = '\0';
    const char* key = "PRETTY_NAME=";
    const size_t key_len = strlen(key);
    const char* line = text;
    while (line != nullptr && *line != '\0') {
        if (strncmp(line, key, key_len) == 0) {
            const char* v = line + key_len;
            char quote = 0;
            // Without an opening quote, quote stays 0 and the value runs to the end of the line,
            // spaces included.
            if (*v == '"' || *v == '\'') quote = *v++;
            int n = 0;
            while (*v != '\0' && *v != '\n' && *v != quote && n < out_size - 1) {
                // Shell-style escapes inside quotes: take the escaped character.
                if (quote == '"' && *v == '\\' && v[1] != '\0' && v[1] != '\n') ++v;
                out[n++] = *v++;
            }
            out[n] = '\0';
            return 1;
        }
        line = strchr(line, '\n');
        if (line != nullptr) ++line;
    }
    return 0;
}

uint64_t os_parse_meminfo_kb(const char* text, const char* key) {
    const size_t key_len = strlen(key);
    const char* line = text;
    while (line != nullptr && *line != '\0') {
        // The colon makes the key match whole; "Mem" would otherwise match "MemTotal:".
        if (strncmp(line, key, key_len) == 0 && line[key_len] == ':') {
            const char* p = line + key_len + 1;
            while (*p == ' ' || *p == '\t') ++p;
            uint64_t kb = 0;
            while (*p >= '0' && *p <= '9') kb = kb * 10 + (uint64_t)(*p++ - '0');
            // The kB of these files is 1024 bytes, so "2048 kB" gives 2097152. A value of 0 looks
            // the same to the caller as a missing key.
            return kb * 1024;
        }
        line = strchr(line, '\n');
        if (line != nullptr) ++line;
    }
    return 0;
}

void os_read_processor(ProcessorReading* out) {
    out->architecture = PROCESSOR_ARCHITECTURE_AMD64;
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    // At least one processor is running this code, hence 1 when the count is unknown.
    out->processor_count = n > 0 ? (int32_t)n : 1;
}

int os_query_version(VersionReading* out) {
    out->platform_id = OS_PLATFORM_LINUX;
    struct utsname names;
    if (uname(&names) != 0) return 0;
    os_parse_kernel_release(names.release, &out->major, &out->minor, &out->build);
    char text[4096];
    // Without a distribution name the version text from uname takes its place, cut to fit csd.
    if (os_read_text_file("/etc/os-release", text, sizeof(text)) == 0 ||
        !os_parse_pretty_name(text, out->csd, sizeof(out->csd))) {
        snprintf(out->csd, sizeof(out->csd), "%s", names.version);
    }
    return 1;
}

void os_read_memory(MemoryReading* out) {
    memset(out, 0, sizeof(*out));
    char text[8192];
    if (os_read_text_file("/proc/meminfo", text, sizeof(text)) > 0) {
        out->total_phys = os_parse_meminfo_kb(text, "MemTotal");
        out->avail_phys = os_parse_meminfo_kb(text, "MemAvailable");
    }
    // Without /proc (a container, a hardened system, no free descriptor):
    // the system call needs neither a file nor a descriptor. Its free memory
    // leaves out the page cache, so it is the smaller, safer figure.
    if (out->total_phys == 0) {
        struct sysinfo info;
        if (sysinfo(&info) == 0 && info.totalram > 0) {
            // sysinfo counts in units of mem_unit bytes, so each figure is widened to 64 bits and
            // multiplied by the unit.
            const uint64_t unit = info.mem_unit > 0 ? info.mem_unit : 1;
            out->total_phys = (uint64_t)info.totalram * unit;
            out->avail_phys = ((uint64_t)info.freeram + (uint64_t)info.bufferram) * unit;
        }
    }
    if (out->total_phys == 0) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long free_pages = sysconf(_SC_AVPHYS_PAGES);
        const long page_size = sysconf(_SC_PAGESIZE);
        if (pages > 0 && page_size > 0) {
            out->total_phys = (uint64_t)pages * (uint64_t)page_size;
            if (free_pages > 0) out->avail_phys = (uint64_t)free_pages * (uint64_t)page_size;
        }
    }
    struct rlimit limit;
    out->total_virtual = user_address_range;
    // A limit below the address range becomes the total, as the process cannot map beyond it.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        (uint64_t)limit.rlim_cur < user_address_range)
        out->total_virtual = (uint64_t)limit.rlim_cur;
    // The space in use, or the last reading when it cannot be read now.
    static uint64_t last_used = 0;
    uint64_t used = last_used;
    if (os_read_text_file("/proc/self/status", text, sizeof(text)) > 0) {
        const uint64_t reading = os_parse_meminfo_kb(text, "VmSize");
        // A 0 means that VmSize was not found; storing it would lose the last good reading.
        if (reading > 0) used = last_used = reading;
    }
    // A limit lowered after memory was mapped can be smaller than the space in use, and the
    // unsigned difference would then wrap to a huge number.
    out->avail_virtual = used < out->total_virtual ? out->total_virtual - used : 0;
}
