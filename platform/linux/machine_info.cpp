/*
 * Describes the running machine from small files under /proc, /sys and /etc and from a few system
 * calls, as plain values in fixed-size buffers. machine_read clears the record and fills it,
 * including the caches of processor 0. machine_read_cache_sharing then matches other processors'
 * caches against that list and sets how many of each exist, so it must come after machine_read on
 * the same record. The text parsers touch no files and can be run on sample text. Both reading
 * functions keep static buffers, so neither may run in two threads at once.
 */
#include "platform/machine_info.h"

#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/os_info.h"

extern char** environ;

namespace {

// The first line of a small file, without its newline.
int read_line(const char* path, char* out, int out_size) {
    if (os_read_text_file(path, out, out_size) == 0) return 0;
    // With no newline, strcspn gives the full length and the zero lands on the existing
    // terminator.
    out[strcspn(out, "\n")] = '\0';
    return 1;
}

// Index folders are numbered from 0 without gaps, so the first one lacking a level file ends the
// list.
void read_caches(MachineReading* out) {
    out->cache_count = 0;
    for (int index = 0; index < 16 && out->cache_count < machine_max_caches; ++index) {
        char path[128];
        char text[64];
        snprintf(path, sizeof(path), "/sys/devices/system/cpu/cpu0/cache/index%d/level", index);
        if (!read_line(path, text, sizeof(text))) break;
        CacheReading& cache = out->caches[out->cache_count];
        cache.level = atoi(text);
        snprintf(path, sizeof(path), "/sys/devices/system/cpu/cpu0/cache/index%d/type", index);
        if (!read_line(path, cache.type, sizeof(cache.type))) cache.type[0] = '\0';
        snprintf(path, sizeof(path), "/sys/devices/system/cpu/cpu0/cache/index%d/size", index);
        cache.size_bytes = read_line(path, text, sizeof(text)) ? machine_parse_cache_size(text) : 0;
        out->cache_count += 1;
    }
}

// Boost as the kernel reports it: the generic switch, or intel_pstate's
// inverse one. Neither exists in most virtual machines.
int32_t read_boost() {
    char text[64];
    if (read_line("/sys/devices/system/cpu/cpufreq/boost", text, sizeof(text)))
        return atoi(text) != 0 ? 1 : 0;
    // no_turbo counts the other way round: a 1 here means boost is off and gives 0. The result -1
    // is kept for a machine that has neither file.
    if (read_line("/sys/devices/system/cpu/intel_pstate/no_turbo", text, sizeof(text)))
        return atoi(text) != 0 ? 0 : 1;
    return -1;
}

}  // namespace

// Takes the first "model name" line, so later processors' names are not looked at. A name too long
// for the buffer is cut and still returns 1.
int machine_parse_model_name(const char* text, char* out, int out_size) {
    out[0] = '\0';
    const char* line = text;
    while (line != nullptr && *line != '\0') {
        if (strncmp(line, "model name", 10) == 0) {
            const char* colon = strchr(line, ':');
            const char* end = strchr(line, '\n');
            // strchr searches past the line's end, so a colon found after the newline belongs to a
            // later line and must not be used.
            if (colon == nullptr || (end != nullptr && colon > end)) return 0;
            const char* v = colon + 1;
            while (*v == ' ' || *v == '\t') ++v;
            int n = 0;
            while (v[n] != '\0' && v[n] != '\n' && n < out_size - 1) {
                out[n] = v[n];
                ++n;
            }
            out[n] = '\0';
            return 1;
        }
        line = strchr(line, '\n');
        if (line != nullptr) ++line;
    }
    return 0;
}

// Picks the active choice out of a kernel option list: "always [madvise] never" has its brackets
// at 7 and 15, so 15 - 7 - 1 = 7 characters, "madvise", are copied.
int machine_parse_bracketed(const char* text, char* out, int out_size) {
    out[0] = '\0';
    const char* open = strchr(text, '[');
    const char* close = open != nullptr ? strchr(open, ']') : nullptr;
    if (close == nullptr) return 0;
    int n = (int)(close - open - 1);
    if (n > out_size - 1) n = out_size - 1;
    memcpy(out, open + 1, (size_t)n);
    out[n] = '\0';
    return 1;
}

// The suffix is a power of 1024: "32K" gives 32768. A number without one is taken as bytes, and
// text without a number gives 0.
int64_t machine_parse_cache_size(const char* text) {
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    if (end == text || value < 0) return 0;
    if (*end == 'K') return value * 1024;
    if (*end == 'M') return value * 1024 * 1024;
    if (*end == 'G') return value * 1024 * 1024 * 1024;
    return value;
}

void machine_read_cache_sharing(const char* root, const ProcessorSet& set,
                                MachineReading* machine) {
    // The caches a processor's list begins with the same processor are one
    // cache: the list of a cache names every processor that shares it.
    static unsigned char seen[machine_max_caches][processor_set_size];
    // The marks are static and would otherwise carry over from an earlier call and inflate the
    // counts.
    memset(seen, 0, sizeof(seen));
    int unknown[machine_max_caches] = {0};
    for (int n = 0; n < processor_set_size; ++n) {
        if (!set.member[n]) continue;
        for (int index = 0; index < 16; ++index) {
            char path[1200];
            char text[256];
            char type[16];
            snprintf(path, sizeof(path), "%s/sys/devices/system/cpu/cpu%d/cache/index%d/level",
                     root, n, index);
            if (!read_line(path, text, sizeof(text))) {
                // A processor of the set that lists no caches: the caches
                // it uses are not known.
                if (index == 0)
                    for (int c = 0; c < machine->cache_count; ++c) unknown[c] = 1;
                break;
            }
            const int level = atoi(text);
            snprintf(path, sizeof(path), "%s/sys/devices/system/cpu/cpu%d/cache/index%d/type", root,
                     n, index);
            if (!read_line(path, type, sizeof(type))) type[0] = '\0';
            int c = 0;
            while (c < machine->cache_count && (machine->caches[c].level != level ||
                                                strcmp(machine->caches[c].type, type) != 0))
                ++c;
            // A cache whose level and type processor 0 does not list has no entry to count in, so
            // it is passed over.
            if (c == machine->cache_count) continue;
            snprintf(path, sizeof(path),
                     "%s/sys/devices/system/cpu/cpu%d/cache/index%d/shared_cpu_list", root, n,
                     index);
            char* end = nullptr;
            // strtol stops at the first character that is no digit, so "0-3,8-11" gives 0, the
            // group's first processor. If the file cannot be read, end stays null and the -1 marks
            // the cache unknown.
            const long first = read_line(path, text, sizeof(text)) ? strtol(text, &end, 10) : -1;
            if (end == text || first < 0 || first >= processor_set_size)
                unknown[c] = 1;
            else
                seen[c][first] = 1;
        }
    }
    for (int c = 0; c < machine->cache_count; ++c) {
        int count = 0;
        for (int k = 0; k < processor_set_size; ++k) count += seen[c][k];
        // Each distinct first processor is one cache: with lists 0-1, 2-3, 4-5 and 6-7, the marks
        // at 0, 2, 4 and 6 make 4 instances. One unreadable list turns the whole count into 0, as
        // a partial count would look like a real one.
        machine->caches[c].instances = unknown[c] ? 0 : count;
    }
}

void machine_read(MachineReading* out) {
    memset(out, 0, sizeof(*out));
    // One byte is held back because a truncated host name may come without a terminator; the
    // memset above left a zero there.
    if (gethostname(out->host, sizeof(out->host) - 1) != 0) out->host[0] = '\0';
    struct utsname names;
    if (uname(&names) == 0)
        snprintf(out->kernel_release, sizeof(out->kernel_release), "%s", names.release);
    static char text[65536];  // /proc/cpuinfo of a large machine; only the start is needed
    // The same buffer serves the three file reads below, so each result must be parsed out before
    // the next read overwrites it.
    if (os_read_text_file("/etc/os-release", text, 8192) > 0)
        os_parse_pretty_name(text, out->distribution, sizeof(out->distribution));
    if (os_read_text_file("/proc/cpuinfo", text, sizeof(text)) > 0)
        machine_parse_model_name(text, out->model_name, sizeof(out->model_name));
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    out->logical_cpus = online > 0 ? (int32_t)online : 0;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // Counts the processors this process may run on, which can be fewer than those online; 0 means
    // the mask could not be read.
    out->available_cpus = sched_getaffinity(0, sizeof(mask), &mask) == 0 ? CPU_COUNT(&mask) : 0;
    read_caches(out);
    if (os_read_text_file("/proc/meminfo", text, 8192) > 0) {
        out->memory_total = os_parse_meminfo_kb(text, "MemTotal");
        out->memory_available = os_parse_meminfo_kb(text, "MemAvailable");
    }
    read_line("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", out->governor,
              sizeof(out->governor));
    out->boost = read_boost();
    // Readable by every user (the serial numbers beside it are not).
    os_read_text_file("/sys/class/dmi/id/product_name", out->product_name,
                      sizeof(out->product_name));
    char choice[256];
    if (read_line("/sys/kernel/mm/transparent_hugepage/enabled", choice, sizeof(choice)))
        machine_parse_bracketed(choice, out->huge_pages, sizeof(out->huge_pages));
}

int machine_load_average(double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    char text[128];
    if (!read_line("/proc/loadavg", text, sizeof(text))) return 0;
    // Succeeds only when all three averages parse. After a failure some of them may already be
    // set, so the return value decides, not the zeros.
    return sscanf(text, "%lf %lf %lf", &out[0], &out[1], &out[2]) == 3;
}

void machine_environment(const char* prefix,
                         void (*visit)(const char* name, const char* value, void* context),
                         void* context) {
    machine_environment_visit(environ, prefix, visit, context);
}
