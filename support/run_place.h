// Where a run ran, as its record keeps it: the node and the batch job it ran
// in, the processors it was allowed, whether a hypervisor sits beneath it and
// the CPU limit of its control group. Records of many machines are gathered
// into one folder and compared by node, so every reading is checked: the
// environment and the files come from whoever started the program, and a
// value that fails its check is recorded as unknown, never printed.
#pragma once
#include <cstdint>

#include "platform/cpu.h"
#include "platform/machine_info.h"
#include "platform/processors.h"

// Node names and job ids: 1 to 64 of [A-Za-z0-9._-], not "." or "..".
const int run_place_name_size = 65;
// Host names may be longer (up to 255): the node falls back to one.
const int run_place_node_size = 256;
// Counts of processors from the environment: 1 to this.
const int32_t run_place_max_count = 1048576;
// The longest list text of a ProcessorSet ("0,2,4,...,1022" is about 2000).
const int run_place_list_size = 4096;
// The machine's product name is kept when it is at most this many bytes.
const int run_place_product_size = 128;

struct RunPlace {
    char node[run_place_node_size];           // the batch system's node name, else the host name
    int32_t in_slurm_job;                     // 1 when SLURM_JOB_ID is set, whatever its value
    char job_id[run_place_name_size];         // "" unknown (not set or not valid)
    char array_job_id[run_place_name_size];   // ""
    char array_task_id[run_place_name_size];  // ""
    int32_t cpus_per_task;                    // 0 unknown
    int32_t cpus_on_node;                     // 0 unknown
    char allowed_cpus[run_place_list_size];   // "0-3,8-11"
    int32_t hypervisor;                       // CPUID leaf 1 ECX bit 31
    char hypervisor_vendor[13];               // CPUID 0x40000000 signature, "" unknown
    char product_name[run_place_product_size + 1];  // "" unknown
    double cgroup_cpu_limit;                        // in processors, 0 none or unknown
    uint32_t variables_taken;  // the environment variables already read (bit per name)
};

// Reads the place of the running program: the environment's SLURM*
// variables, CPUID, the machine's product name and the control group's CPU
// limit. `machine` gives the host name the record keeps and the product
// name as read; `allowed` the processors the program may run on (an OpenMP
// build's team processors, read before the run time bound the main thread).
void run_place_read(const MachineReading& machine, const ProcessorSet& allowed, RunPlace* out);

// Pure helpers behind the reading, exposed for tests.
// 1 when `text` is a valid node name or job id.
int run_place_valid_name(const char* text);
// A count of processors: plain decimal digits, 1 to run_place_max_count;
// 0 for anything else (a sign, a space, a word, too large).
int32_t run_place_count(const char* text);
// Takes one environment variable into *out when it is one the place keeps
// (SLURMD_NODENAME, SLURM_JOB_ID, SLURM_ARRAY_JOB_ID, SLURM_ARRAY_TASK_ID,
// SLURM_CPUS_PER_TASK, SLURM_CPUS_ON_NODE). The first of a repeated name
// counts, as for getenv.
void run_place_take_variable(const char* name, const char* value, RunPlace* out);
// Starts a place for reading: everything unknown, no variable taken.
void run_place_clear(RunPlace* out);
// After the variables: the node is the host name unless a valid node name
// was set.
void run_place_settle_node(const char* host, RunPlace* out);
// The set as a list text of ascending ranges, "0-3,8-11", "5"; "" when empty.
void run_place_cpu_list(const ProcessorSet& set, char* out, int out_size);
// The hypervisor bit and, when set, the vendor signature of leaf 0x40000000,
// asked of `cpuid` (the leaf is not asked on bare metal, where it answers
// with another leaf's data).
void run_place_virtualisation(void (*cpuid)(uint32_t leaf, CpuidRegs* out), RunPlace* out);
// `text` less its leading and trailing blanks and line ends into out when
// what is left is at most `max` bytes of printable ASCII; "" (unknown) when
// it holds any other byte or is longer: a name is kept whole or not at all,
// never a part of it that could pass for another.
void run_place_printable(const char* text, int max, char* out, int out_size);
