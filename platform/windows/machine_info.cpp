#include "platform/machine_info.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "platform/cpu.h"
#include "platform/os_info.h"
#include "platform/processors.h"
#include "platform/windows/processor_information.h"

namespace {

// The processor's own name (CPUID leaves 0x80000002-4), leading blanks
// removed: Windows keeps no /proc/cpuinfo.
void read_model_name(char* out, int out_size) {
    out[0] = '\0';
    CpuidRegs r;
    cpu_cpuid(0x80000000u, &r);
    // Leaf 0x80000000 gives the highest extended leaf in eax. Below 0x80000004 the name leaves are
    // not there, and the name stays empty.
    if (r.eax < 0x80000004u) return;
    char brand[49];
    for (uint32_t leaf = 0; leaf < 3; ++leaf) {
        cpu_cpuid(0x80000002u + leaf, &r);
        // The text lies in the order eax, ebx, ecx, edx, 16 bytes a leaf: leaf 1 fills bytes 16 to
        // 31.
        memcpy(brand + 16 * leaf, &r.eax, 4);
        memcpy(brand + 16 * leaf + 4, &r.ebx, 4);
        memcpy(brand + 16 * leaf + 8, &r.ecx, 4);
        memcpy(brand + 16 * leaf + 12, &r.edx, 4);
    }
    // This zero, at the 49th byte, also stops the search for the first non-blank in a name of
    // blanks only.
    brand[48] = '\0';
    const char* start = brand;
    while (*start == ' ') ++start;
    snprintf(out, (size_t)out_size, "%s", start);
}

// The caches of one core, each level and type once.
void read_caches(MachineReading* out) {
    out->cache_count = 0;
    DWORD bytes = 0;
    // Called without a buffer it fails and leaves the size needed in `bytes`.
    GetLogicalProcessorInformation(nullptr, &bytes);
    if (bytes == 0) return;
    SYSTEM_LOGICAL_PROCESSOR_INFORMATION* items =
        (SYSTEM_LOGICAL_PROCESSOR_INFORMATION*)malloc(bytes);
    if (items == nullptr) return;
    if (GetLogicalProcessorInformation(items, &bytes)) {
        const DWORD count = bytes / sizeof(*items);
        for (DWORD i = 0; i < count && out->cache_count < machine_max_caches; ++i) {
            if (items[i].Relationship != RelationCache) continue;
            const CACHE_DESCRIPTOR& cache = items[i].Cache;
            const char* type = cache.Type == CacheData          ? "Data"
                               : cache.Type == CacheInstruction ? "Instruction"
                                                                : "Unified";
            int seen = 0;
            // Cores report their caches one by one, so the same level and type comes again and
            // again. The first one seen gives the size.
            for (int j = 0; j < out->cache_count; ++j)
                seen |=
                    out->caches[j].level == cache.Level && strcmp(out->caches[j].type, type) == 0;
            if (seen) continue;
            CacheReading& reading = out->caches[out->cache_count++];
            reading.level = cache.Level;
            snprintf(reading.type, sizeof(reading.type), "%s", type);
            reading.size_bytes = (int64_t)cache.Size;
        }
    }
    free(items);
}

// What counting the caches a processor set meets works on.
struct CacheCount {
    const ProcessorSet* set;
    MachineReading* machine;
    USHORT group;  // the process's own group
};

// One cache: counted under its level and type when it is of the process's
// group and serves a processor of the set.
int count_cache(void* context, const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX& item) {
    const CacheCount& count = *(const CacheCount*)context;
    const CACHE_RELATIONSHIP& cache = item.Cache;
    if (cache.GroupMask.Group != count.group) return 1;
    const char* type = cache.Type == CacheData          ? "Data"
                       : cache.Type == CacheInstruction ? "Instruction"
                                                        : "Unified";
    int meets = 0;
    for (int i = 0; i < 64 && i < processor_set_size; ++i)
        meets |= count.set->member[i] && ((cache.GroupMask.Mask >> i) & 1);
    if (!meets) return 1;
    MachineReading* machine = count.machine;
    for (int c = 0; c < machine->cache_count; ++c)
        if (machine->caches[c].level == cache.Level && strcmp(machine->caches[c].type, type) == 0)
            machine->caches[c].instances += 1;
    return 1;
}

}  // namespace

// Each cache the extended processor information lists is one cache, with
// the processors of one group that share it. A processor set holds the
// processors of the process's own group (processors_read_affinity).
void machine_read_cache_sharing(const char*, const ProcessorSet& set, MachineReading* machine) {
    for (int c = 0; c < machine->cache_count; ++c) machine->caches[c].instances = 0;
    CacheCount count = {&set, machine, 0};
    USHORT group_count = 1;
    if (!GetProcessGroupAffinity(GetCurrentProcess(), &group_count, &count.group)) count.group = 0;
    processor_information_each(RelationCache, count_cache, &count);
}

void machine_read(MachineReading* out) {
    memset(out, 0, sizeof(*out));
    // The size goes in with room for the closing zero.
    DWORD size = (DWORD)sizeof(out->host);
    if (!GetComputerNameA(out->host, &size)) out->host[0] = '\0';
    VersionReading version;
    os_read_version(&version);
    snprintf(out->kernel_release, sizeof(out->kernel_release), "%u.%u.%u", version.major,
             version.minor, version.build);
    snprintf(out->distribution, sizeof(out->distribution), "Windows %u.%u build %u%s%s",
             version.major, version.minor, version.build, version.csd[0] ? " " : "", version.csd);
    read_model_name(out->model_name, sizeof(out->model_name));
    ProcessorReading processor;
    os_read_processor(&processor);
    out->logical_cpus = processor.processor_count;
    ProcessorSet set;
    processors_read_affinity(&set);
    out->available_cpus = set.count;
    read_caches(out);
    MemoryReading memory;
    os_read_memory(&memory);
    out->memory_total = memory.total_phys;
    out->memory_available = memory.avail_phys;
    out->boost = -1;  // governor and huge pages: no such settings, left empty
}

// Windows keeps no load average.
int machine_load_average(double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    return 0;
}

void machine_environment(const char* prefix,
                         void (*visit)(const char* name, const char* value, void* context),
                         void* context) {
    machine_environment_visit(_environ, prefix, visit, context);
}
