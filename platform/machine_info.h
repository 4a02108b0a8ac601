// Readings of the machine beyond the nine system lines: what a run record
// keeps so that two runs can be told apart later (host, kernel, processor
// model, caches, memory, clock governor, huge pages, load, environment).
// Raw values only; an unreadable item is left empty or at -1.
#pragma once
#include <cstdint>

#include "platform/processors.h"

const int machine_text_size = 256;
const int machine_max_caches = 8;
const int machine_product_bytes = 256;

struct CacheReading {
    int32_t level;  // 1, 2, 3
    char type[16];  // "Data", "Instruction", "Unified"
    int64_t size_bytes;
    // How many caches of this level and type the processors of a set span
    // (machine_read_cache_sharing): 1 for a cache they all share, one per
    // core for a core's own; 0 when the system does not say.
    int32_t instances;
};

struct MachineReading {
    char host[machine_text_size];
    char kernel_release[machine_text_size];  // uname release, "6.1.0-18-amd64"
    char distribution[machine_text_size];    // os-release PRETTY_NAME
    char model_name[machine_text_size];      // "model name" of /proc/cpuinfo
    int32_t logical_cpus;                    // processors online
    int32_t available_cpus;                  // processors this process may run on
    CacheReading caches[machine_max_caches];
    int32_t cache_count;
    uint64_t memory_total;      // bytes
    uint64_t memory_available;  // bytes
    char governor[64];          // cpufreq governor of processor 0, "" unknown
    int32_t boost;              // 1 on, 0 off, -1 unknown
    char huge_pages[64];        // transparent huge pages mode, "" unknown
    // The machine's product name as its firmware gives it (a virtual
    // machine's names its hypervisor's board), the first
    // machine_product_bytes bytes only (more than a record keeps, so that a
    // longer name is seen to be longer), unchecked; "" unknown.
    char product_name[machine_product_bytes + 1];
};

void machine_read(MachineReading* out);
// Sets the instances of every cache machine_read found: the distinct caches
// of its level and type among the processors of `set`. Linux reads
// ROOT/sys/devices/system/cpu/cpuN/cache/indexK/{level,type,shared_cpu_list}
// for each processor N of the set (`root` "" for the running system, a test
// directory for sample files); a processor whose list cannot be read leaves
// that cache's instances at 0. Windows counts the caches its processor
// information lists whose processors meet the set (root unused).
void machine_read_cache_sharing(const char* root, const ProcessorSet& set, MachineReading* machine);
// The 1, 5 and 15 minute load averages; 0 when they cannot be read.
int machine_load_average(double out[3]);
// Calls `visit` for every environment variable whose name starts with prefix.
void machine_environment(const char* prefix,
                         void (*visit)(const char* name, const char* value, void* context),
                         void* context);

// Pure helpers behind the readings, exposed for tests.
// machine_environment over a table of "NAME=value" entries ending in a null
// pointer: entries without '=' and names of 128 bytes or more are passed over.
void machine_environment_visit(char* const* entries, const char* prefix,
                               void (*visit)(const char* name, const char* value, void* context),
                               void* context);
// The value of the first "model name" line of a /proc/cpuinfo text.
int machine_parse_model_name(const char* cpuinfo_text, char* out, int out_size);
// The mode in brackets of a sysfs choice text: "always [madvise] never" -> "madvise".
int machine_parse_bracketed(const char* text, char* out, int out_size);
// A sysfs cache size text ("48K", "2048K", "32M") in bytes; 0 when unreadable.
int64_t machine_parse_cache_size(const char* text);
