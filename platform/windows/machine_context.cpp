#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "platform/machine_context.h"

namespace {

// The microcode revision Windows keeps of the first processor: eight bytes
// of REG_BINARY (a QWORD or a DWORD on some systems).
void read_microcode(char* out, int out_size) {
    out[0] = '\0';
    unsigned char bytes[8] = {0};
    DWORD type = 0, size = sizeof(bytes);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                     L"Update Revision", RRF_RT_REG_BINARY | RRF_RT_REG_QWORD | RRF_RT_REG_DWORD,
                     &type, bytes, &size) != ERROR_SUCCESS)
        return;
    char text[machine_microcode_size + 8];
    machine_microcode_from_registry(bytes, (int)size, text, (int)sizeof(text));
    if (machine_microcode_valid(text)) snprintf(out, (size_t)out_size, "%s", text);
}

// On when a core of the processor information holds more than one logical
// processor; -1 when the information cannot be had.
int32_t read_smt_active() {
    DWORD bytes = 0;
    GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &bytes);
    if (bytes == 0) return -1;
    char* items = (char*)malloc(bytes);
    if (items == nullptr) return -1;
    int32_t active = -1;
    if (GetLogicalProcessorInformationEx(RelationProcessorCore,
                                         (SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*)items, &bytes)) {
        for (DWORD at = 0; at + sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX) <= bytes;) {
            const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX* item =
                (const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*)(items + at);
            if (item->Size == 0) break;
            at += item->Size;
            if (item->Relationship != RelationProcessorCore) continue;
            const PROCESSOR_RELATIONSHIP& core = item->Processor;
            int logical = 0;
            for (WORD g = 0; g < core.GroupCount; ++g)
                for (int i = 0; i < 64; ++i) logical += (int)((core.GroupMask[g].Mask >> i) & 1);
            if (active < 0) active = 0;
            if (logical > 1) {
                active = 1;
                break;
            }
        }
    }
    free(items);
    return active;
}

}  // namespace

// Windows lists no vulnerabilities' mitigations to an ordinary program.
void machine_read_context(const char*, const ProcessorSet&, MachineContext* out) {
    memset(out, 0, sizeof(*out));
    read_microcode(out->microcode, sizeof(out->microcode));
    out->smt_active = read_smt_active();
    ULONG highest = 0;
    if (GetNumaHighestNodeNumber(&highest) && highest < 65536)
        out->numa_nodes = (int32_t)highest + 1;
}
