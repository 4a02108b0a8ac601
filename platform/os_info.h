// Readings of the operating system: processor type, architecture and count,
// the system's name and version, physical and virtual memory. Raw values only;
// formatting them is the support module's job.
#pragma once
#include <cstdint>

// Architecture codes as the system report expects them: Windows' own
// values, which <windows.h> defines under these names where it is included.
#ifndef PROCESSOR_ARCHITECTURE_AMD64
enum {
    PROCESSOR_ARCHITECTURE_INTEL = 0,
    PROCESSOR_ARCHITECTURE_IA64 = 6,
    PROCESSOR_ARCHITECTURE_AMD64 = 9,
    PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF
};
#endif

struct ProcessorReading {
    uint16_t architecture;    // PROCESSOR_ARCHITECTURE_*
    int32_t processor_count;  // online processors
};

// Platform id of the version reading: Windows' own ids (Win32s, the
// Windows 95 family, the NT family) and one for Linux; the report names any
// other " OS? ".
enum {
    OS_PLATFORM_WIN32S = 0,
    OS_PLATFORM_WIN32_WINDOWS = 1,
    OS_PLATFORM_WIN32_NT = 2,
    OS_PLATFORM_LINUX = 100
};

struct VersionReading {
    uint32_t platform_id;
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    char csd[128];  // service-pack text; on Linux the distribution name
};

struct MemoryReading {
    uint64_t total_phys;  // bytes
    uint64_t avail_phys;
    uint64_t total_virtual;
    uint64_t avail_virtual;
};

void os_read_processor(ProcessorReading* out);
// The version of the first call is kept and returned by every later one.
void os_read_version(VersionReading* out);
// The system's own reading behind it, made at every call, into a cleared
// `out`. Returns 1 when the reading is to be kept, 0 when it failed (`out`
// then holds what could be read) and a later call should try again.
int os_query_version(VersionReading* out);
// Physical memory from /proc/meminfo, else from sysinfo(2), else from
// sysconf; 0 only when none of them answers. The virtual space in use is the
// last reading of /proc/self/status that could be made.
void os_read_memory(MemoryReading* out);

// Pure helpers behind the readings, exposed for tests.
// Parses "6.1.0-18-amd64" into 6, 1, 0 (missing numbers read as 0).
void os_parse_kernel_release(const char* release, uint32_t* major, uint32_t* minor,
                             uint32_t* patch);
// Copies the PRETTY_NAME value of an os-release text (quotes removed) into out,
// at most out_size - 1 characters. Returns 1 when found, 0 otherwise.
int os_parse_pretty_name(const char* os_release_text, char* out, int out_size);
// Reads "Key:   12345 kB" from a /proc/meminfo-style text; returns bytes or 0.
uint64_t os_parse_meminfo_kb(const char* text, const char* key);

// Reads a small text file (proc files report size 0, so read until EOF).
// Returns the number of characters stored; out is always terminated.
int os_read_text_file(const char* path, char* out, int out_size);
