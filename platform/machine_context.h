// What else about a machine can move its figures from one run to the next,
// beyond what machine_info reads: the processor's microcode revision,
// whether its cores run two threads, the NUMA nodes, the last-level caches
// the run's processors span, and the kernel's mitigations of the
// processor's vulnerabilities. Runs of one machine are compared across years
// and across a fleet, and the record says what changed beside the figures.
//
// The files read come from whoever set up the machine (or a test tree), so
// every text is checked: bounded, printable ASCII, of the form the system
// writes. A reading that fails its check is unknown, never guessed.
#pragma once
#include <cstdint>

#include "platform/machine_info.h"
#include "platform/processors.h"

// "0x" and at most 16 hex digits.
const int machine_microcode_digits = 16;
const int machine_microcode_size = machine_microcode_digits + 3;
// A vulnerability's name: 1 to 40 of [a-z0-9_]; its text: the kernel's,
// cut to at most 100 printable ASCII characters; at most 32 of them.
const int machine_mitigation_name_max = 40;
const int machine_mitigation_text_max = 100;
const int machine_mitigations_max = 32;

struct MitigationReading {
    char name[machine_mitigation_name_max + 1];  // "spectre_v2"
    char text[machine_mitigation_text_max + 1];  // "Mitigation: Retpolines; ..."
};

struct MachineContext {
    char microcode[machine_microcode_size];  // "0xb002116"; "" unknown
    int32_t smt_active;                      // 1 on, 0 off, -1 unknown
    int32_t numa_nodes;                      // 0 unknown
    // 1 when the system lists its vulnerabilities (Linux: the folder
    // /sys/devices/system/cpu/vulnerabilities); 0 unknown, as on Windows.
    int32_t mitigations_known;
    int32_t mitigation_count;  // those whose text is not "Not affected"
    MitigationReading mitigations[machine_mitigations_max];  // in name order
};

// Reads the context of the running machine. Linux reads, below `root` (""
// for the running system, a test directory for sample files):
//   /proc/cpuinfo                                the first "microcode" line
//   /sys/devices/system/cpu/smt/active           "1" or "0"; when missing or
//       not either, each allowed processor's topology/thread_siblings_list
//       (SMT on when one lists more than one processor, off when every one
//       lists just itself)
//   /sys/devices/system/node/nodeN               the folders counted
//   /sys/devices/system/cpu/vulnerabilities/*    each regular file of a
//       valid name whose text is not "Not affected"; of more than 32 the
//       first 32 in name order
// Windows reads the registry's "Update Revision" of CentralProcessor\0,
// GetLogicalProcessorInformationEx's cores and GetNumaHighestNodeNumber,
// and keeps no mitigations (root unused).
void machine_read_context(const char* root, const ProcessorSet& allowed, MachineContext* out);

// The distinct last-level caches the processors span, as
// machine_read_cache_sharing counted them into `machine`: the instances of
// the highest level's cache (its unified one where the level is split);
// 0 when the machine lists no caches or their sharing is not known.
int32_t machine_last_level_caches(const MachineReading& machine);

// Pure helpers behind the readings, exposed for tests.
// 1 when `text` is a microcode revision as the systems write it: "0x" (or
// "0X") and 1 to 16 hex digits, nothing else.
int machine_microcode_valid(const char* text);
// The value of the first "microcode" line of a /proc/cpuinfo text into out
// (machine_microcode_size bytes) when it is valid, blanks around it
// trimmed; 0 and "" when there is none or it is not valid.
int machine_parse_microcode(const char* cpuinfo_text, char* out, int out_size);
// The registry's revision ("Update Revision", eight bytes little-endian,
// the revision in the upper four when the lower are zero, as Intel's
// processors give it) as hex text, "0xb002116"; "" for no bytes or a zero.
void machine_microcode_from_registry(const unsigned char* bytes, int size, char* out, int out_size);
// smt/active's text: 1, 0, or -1 for anything but "1" or "0" and a line end.
int32_t machine_parse_smt_active(const char* text);
// How many processors a list text names ("0-3,8-11" 8, "5" 1, a line end
// allowed after it); -1 for anything else (a word, a range downwards, a
// number of more than seven digits, an empty list).
int32_t machine_cpu_list_count(const char* text);
// 1 when `name` is a NUMA node's folder name: "node" and a number without
// leading zeros.
int machine_numa_node_name(const char* name);
// 1 when `name` is 1 to 40 of [a-z0-9_].
int machine_mitigation_name_valid(const char* name);
// A vulnerability file's text into out (machine_mitigation_text_max + 1
// bytes): less its trailing blanks and line end, cut to 100 characters.
// Returns 1 for a text to keep, 0 for "Not affected", an empty text or one
// holding any byte that is not printable ASCII (a second line too).
int machine_mitigation_text(const char* text, char* out, int out_size);
// Adds a vulnerability to `context` in name order; past 32 the last in that
// order is dropped, so the 32 kept do not depend on the order read.
void machine_add_mitigation(MachineContext* context, const char* name, const char* text);
