#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "platform/machine_context.h"
#include "platform/windows/processor_information.h"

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

// Per core: 1 once a core holds more than one logical processor (and
// stops there), else 0.
int core_smt(void* context, const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX& item) {
    const PROCESSOR_RELATIONSHIP& core = item.Processor;
    int logical = 0;
    for (WORD g = 0; g < core.GroupCount; ++g)
        for (int i = 0; i < 64; ++i) logical += (int)((core.GroupMask[g].Mask >> i) & 1);
    int32_t* active = (int32_t*)context;
    *active = logical > 1;
    return !*active;
}

// On when a core of the processor information holds more than one logical
// processor; -1 when the information cannot be had.
int32_t read_smt_active() {
    int32_t active = -1;
    if (!processor_information_each(RelationProcessorCore, core_smt, &active)) return -1;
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
