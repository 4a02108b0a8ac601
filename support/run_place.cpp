/*
 * Gathers where a run ran into one RunPlace. run_place_read clears the place, lets the walk over
 * the environment fill it, settles the node, then adds the processor list, the hypervisor, the
 * product name and the control group's limit. The clearing has to come first, because the later
 * steps test the zero bits and empty fields it leaves. Environment values and the vendor and
 * product texts pass through checks that turn what they reject into an empty text or 0.
 */
#include "support/run_place.h"

#include <stdio.h>
#include <string.h>

namespace {

// The variables the place keeps, in the order of RunPlace::variables_taken's bits.
enum PlaceVariable {
    VARIABLE_NODE_NAME,
    VARIABLE_JOB_ID,
    VARIABLE_ARRAY_JOB_ID,
    VARIABLE_ARRAY_TASK_ID,
    VARIABLE_CPUS_PER_TASK,
    VARIABLE_CPUS_ON_NODE,
    VARIABLE_COUNT
};
// Indexed by PlaceVariable, so a new name needs its enumerator at the same position. The index
// also gives the bit: SLURM_JOB_ID is 1, so its bit has the value 2.
const char* const variable_names[VARIABLE_COUNT] = {"SLURMD_NODENAME",     "SLURM_JOB_ID",
                                                    "SLURM_ARRAY_JOB_ID",  "SLURM_ARRAY_TASK_ID",
                                                    "SLURM_CPUS_PER_TASK", "SLURM_CPUS_ON_NODE"};

// A valid name copied into a field of run_place_name_size; "" otherwise.
void take_name(const char* value, char* field) {
    field[0] = '\0';
    // A valid name has at most 64 characters, so this size never cuts one, and it also fits the
    // larger node field.
    if (run_place_valid_name(value)) snprintf(field, (size_t)run_place_name_size, "%s", value);
}

void visit_variable(const char* name, const char* value, void* context) {
    run_place_take_variable(name, value, static_cast<RunPlace*>(context));
}

void append(char* out, int out_size, int* used, const char* text) {
    // snprintf returns the length the whole text needs, so a piece that does not fit is cut and
    // *used stops at out_size - 1. Later calls then have one byte left and write only the
    // terminator.
    const int n = snprintf(out + *used, (size_t)(out_size - *used), "%s", text);
    *used = n < 0 || *used + n >= out_size ? out_size - 1 : *used + n;
}

}  // namespace

int run_place_valid_name(const char* text) {
    int n = 0;
    for (; text[n] != '\0'; ++n) {
        // At n = 64 another character is one too many: 64 characters and the terminator fill the
        // field exactly.
        if (n >= run_place_name_size - 1) return 0;
        const char c = text[n];
        const int letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const int digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '.' && c != '_' && c != '-') return 0;
    }
    // "." and ".." name folders, and the records' names become folders.
    return n > 0 && strcmp(text, ".") != 0 && strcmp(text, "..") != 0;
}

int32_t run_place_count(const char* text) {
    int64_t value = 0;
    int n = 0;
    for (; text[n] != '\0'; ++n) {
        if (text[n] < '0' || text[n] > '9') return 0;
        value = value * 10 + (text[n] - '0');
        // Testing after every digit keeps value small before the next multiplication, so a text of
        // any length cannot overflow it.
        if (value > run_place_max_count) return 0;
    }
    // Leading zeros are accepted, "007" giving 7; an empty text and "0" both give 0.
    return n > 0 && value >= 1 ? (int32_t)value : 0;
}

void run_place_clear(RunPlace* out) { memset(out, 0, sizeof(*out)); }

void run_place_take_variable(const char* name, const char* value, RunPlace* out) {
    int which = 0;
    while (which < VARIABLE_COUNT && strcmp(name, variable_names[which]) != 0) ++which;
    if (which == VARIABLE_COUNT) return;
    const uint32_t bit = 1u << which;
    if (out->variables_taken & bit) return;
    // Marked before the value is checked, so an invalid first value still uses up the name and a
    // later valid one is ignored.
    out->variables_taken |= bit;
    switch (which) {
    case VARIABLE_NODE_NAME: take_name(value, out->node); break;
    case VARIABLE_JOB_ID:
        out->in_slurm_job = 1;
        take_name(value, out->job_id);
        break;
    case VARIABLE_ARRAY_JOB_ID: take_name(value, out->array_job_id); break;
    case VARIABLE_ARRAY_TASK_ID: take_name(value, out->array_task_id); break;
    case VARIABLE_CPUS_PER_TASK: out->cpus_per_task = run_place_count(value); break;
    case VARIABLE_CPUS_ON_NODE: out->cpus_on_node = run_place_count(value); break;
    }
}

void run_place_settle_node(const char* host, RunPlace* out) {
    if (out->node[0] == '\0') snprintf(out->node, sizeof(out->node), "%s", host);
}

void run_place_cpu_list(const ProcessorSet& set, char* out, int out_size) {
    int used = 0;
    out[0] = '\0';
    // Each pass writes one range and resumes after it. Members 0, 1, 2, 3 and 8 give "0-3", then
    // ",8"; the comma depends on something having been written already.
    for (int first = 0; first < processor_set_size; ++first) {
        if (!set.member[first]) continue;
        int last = first;
        while (last + 1 < processor_set_size && set.member[last + 1]) ++last;
        char range[32];
        if (last == first)
            snprintf(range, sizeof(range), "%s%d", used > 0 ? "," : "", first);
        else
            snprintf(range, sizeof(range), "%s%d-%d", used > 0 ? "," : "", first, last);
        append(out, out_size, &used, range);
        first = last;
    }
}

void run_place_printable(const char* text, int max, char* out, int out_size) {
    out[0] = '\0';
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t start = 0, end = strlen(text);
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    // max is the caller's rule and out_size the room, where >= keeps a byte for the terminator.
    // out is already "", so a refusal here or below leaves it unknown.
    if (end - start > (size_t)max || end - start >= (size_t)out_size) return;
    // Only the ends were trimmed: a space inside the text passes, but a tab inside refuses all of
    // it.
    for (size_t i = start; i < end; ++i)
        if ((unsigned char)text[i] < 0x20 || (unsigned char)text[i] > 0x7e) return;
    memcpy(out, text + start, end - start);
    out[end - start] = '\0';
}

void run_place_virtualisation(void (*cpuid)(uint32_t leaf, CpuidRegs* out), RunPlace* out) {
    out->hypervisor = 0;
    out->hypervisor_vendor[0] = '\0';
    CpuidRegs regs = {0, 0, 0, 0};
    cpuid(0, &regs);
    // Leaf 0 gives the highest basic leaf in EAX, so leaf 1 is asked only where it exists.
    if (regs.eax < 1) return;
    cpuid(1, &regs);
    out->hypervisor = (regs.ecx >> 31) & 1;
    if (!out->hypervisor) return;
    cpuid(0x40000000u, &regs);
    // The signature is twelve bytes in EBX, ECX, EDX, padded with NULs.
    char signature[13];
    memcpy(signature, &regs.ebx, 4);
    memcpy(signature + 4, &regs.ecx, 4);
    memcpy(signature + 8, &regs.edx, 4);
    // Ends a signature that fills all twelve bytes; a shorter one already ends at its first
    // padding NUL.
    signature[12] = '\0';
    run_place_printable(signature, 12, out->hypervisor_vendor, sizeof(out->hypervisor_vendor));
}

void run_place_read(const MachineReading& machine, const ProcessorSet& allowed, RunPlace* out) {
    run_place_clear(out);
    // The prefix has no underscore, since SLURMD_NODENAME would not match "SLURM_".
    machine_environment("SLURM", visit_variable, out);
    run_place_settle_node(machine.host, out);
    run_place_cpu_list(allowed, out->allowed_cpus, sizeof(out->allowed_cpus));
    run_place_virtualisation(cpu_cpuid, out);
    run_place_printable(machine.product_name, run_place_product_size, out->product_name,
                        sizeof(out->product_name));
    out->cgroup_cpu_limit = processors_cgroup_limit("");
}
