#include <stdio.h>
#include <string.h>

#include "platform/file_access.h"
#include "platform/machine_context.h"

namespace {

// A small file's text, only when it is a regular file (a FIFO planted in a
// test tree is refused without waiting on it); "" and 0 otherwise.
int read_text(const char* path, char* out, int out_size) {
    out[0] = '\0';
    long long size = 0;
    const int fd = file_open_regular(path, &size);
    if (fd < 0) return 0;
    int used = 0;
    for (;;) {
        const long n = file_read(fd, out + used, (unsigned long)(out_size - 1 - used));
        if (n <= 0) break;
        used += (int)n;
        if (used >= out_size - 1) break;
    }
    file_close(fd);
    out[used] = '\0';
    return 1;
}

// SMT from the allowed processors' thread siblings: on when one of them
// shares its core, off when each was read and shares it with none.
int32_t smt_from_siblings(const char* root, const ProcessorSet& allowed) {
    int read_all = 1, any = 0;
    for (int n = 0; n < processor_set_size; ++n) {
        if (!allowed.member[n]) continue;
        any = 1;
        char path[1200];
        char text[4096];
        snprintf(path, sizeof(path),
                 "%s/sys/devices/system/cpu/cpu%d/topology/thread_siblings_list", root, n);
        const int32_t count =
            read_text(path, text, sizeof(text)) ? machine_cpu_list_count(text) : -1;
        if (count > 1) return 1;
        if (count != 1) read_all = 0;
    }
    return any && read_all ? 0 : -1;
}

// Entries looked at in one folder at most: a sysfs folder holds a few
// dozen, a test tree may hold anything.
const int folder_entries_max = 65536;

struct NodeCount {
    int32_t nodes;
    int entries;
};

int count_node(void* context, const char* name, int kind) {
    NodeCount* count = static_cast<NodeCount*>(context);
    if (++count->entries > folder_entries_max) return 0;
    if (kind == entry_folder && machine_numa_node_name(name)) count->nodes += 1;
    return 1;
}

struct MitigationWalk {
    MachineContext* context;
    const char* folder;
    int entries;
};

int take_mitigation(void* context, const char* name, int kind) {
    MitigationWalk* walk = static_cast<MitigationWalk*>(context);
    if (++walk->entries > folder_entries_max) return 0;
    if (kind != entry_file || !machine_mitigation_name_valid(name)) return 1;
    char path[1200];
    char text[4096];
    char kept[machine_mitigation_text_max + 1];
    snprintf(path, sizeof(path), "%s/%s", walk->folder, name);
    if (read_text(path, text, sizeof(text)) && machine_mitigation_text(text, kept, sizeof(kept)))
        machine_add_mitigation(walk->context, name, kept);
    return 1;
}

}  // namespace

void machine_read_context(const char* root, const ProcessorSet& allowed, MachineContext* out) {
    memset(out, 0, sizeof(*out));
    out->smt_active = -1;
    char path[1200];
    // The first processor's block is at the start: its microcode line is
    // within the first few kilobytes however many processors follow.
    static char text[16384];
    snprintf(path, sizeof(path), "%s/proc/cpuinfo", root);
    if (read_text(path, text, sizeof(text)))
        machine_parse_microcode(text, out->microcode, sizeof(out->microcode));

    snprintf(path, sizeof(path), "%s/sys/devices/system/cpu/smt/active", root);
    char active[64];
    if (read_text(path, active, sizeof(active))) out->smt_active = machine_parse_smt_active(active);
    if (out->smt_active < 0) out->smt_active = smt_from_siblings(root, allowed);

    snprintf(path, sizeof(path), "%s/sys/devices/system/node", root);
    NodeCount nodes = {0, 0};
    if (folder_list(path, 1, &nodes, count_node) && nodes.entries <= folder_entries_max)
        out->numa_nodes = nodes.nodes;

    snprintf(path, sizeof(path), "%s/sys/devices/system/cpu/vulnerabilities", root);
    MitigationWalk walk = {out, path, 0};
    out->mitigations_known =
        folder_list(path, 1, &walk, take_mitigation) && walk.entries <= folder_entries_max;
    if (!out->mitigations_known) out->mitigation_count = 0;
}
