// Which cache a size of the memory test ran in: the band (L1, L2, L3,
// memory) that every table of the report files it under, for one thread and
// for an OpenMP team alike.
//
// Each thread of a team works on its own slice of both arrays, so a size is
// in L1 or L2 when one thread's bytes fit its core's cache: the bytes of
// both arrays fit the team's count of those caches together. The shared
// level holds the team's share of it: the bytes fit the last-level caches
// the team's processors span together. A size is memory only beyond every
// cache the team reaches. A team of one thread reaches one cache of each
// level, which are the bands by one core's caches.
//
// Where the record does not tell how the team shares the caches (the system
// gave no sharing, or a virtual machine, whose guest's cache sharing is the
// hypervisor's account, not where its processors run), the caches are taken
// as one per thread for L1 and L2 and as the one last level the system
// names, and memory starts only at four times all those caches together:
// the sizes between are "cache or memory", in no band of the headline. A
// record from before the report read the sharing keeps the bands by one
// core's caches and says so.
#pragma once
#include <string>

#include "report/model/records.h"

// A cache level as the bands use it.
struct BandCache {
    double size_bytes;  // one cache's size; 0 when the machine has no such level
    int instances;      // the distinct caches of the level among the team's processors; 0 unknown
};

// What the bands of a run follow from.
struct BandInput {
    int team;              // threads (1 for the single-threaded programs)
    BandCache levels[3];   // L1 data, L2, L3
    int sharing_recorded;  // 0: an old record, without the caches' instances
    int hypervisor;        // 1: the run ran in a virtual machine
};

enum BandRule {
    band_rule_none,      // no cache sizes: every size in one group
    band_rule_team,      // the team's caches, as the machine tells them
    band_rule_untold,    // the sharing not told: memory from 4 x the caches reached
    band_rule_one_core,  // an old record of a team: one core's caches
};

struct MemoryBands {
    BandRule rule;
    double edge[3];      // the bytes of both arrays up to which a size is in L1, L2, L3; 0 none
    double memory_from;  // a size of more bytes is memory
    int team;
    int hypervisor;  // band_rule_untold: 1 for a virtual machine, 0 for sharing not read
};

MemoryBands memory_bands_of(const BandInput& input);
// The band of a size of `bytes` (both arrays): "L1", "L2", "L3", "memory",
// "cache or memory" between the caches and memory when the sharing is not
// told, "all" without cache sizes.
std::string memory_band(const MemoryBands& bands, double bytes);
// What the bands' rule and edges are, for show and the closing table:
// "L1 to 737 KB, L2 to 15729 KB, L3 to 33554 KB, memory above" and when the
// machine did not tell, why and what was used instead; "" without caches.
std::string memory_bands_text(const MemoryBands& bands);
// A note when the bands are not the team's own, for the tables that file
// sizes under them; "" when they are (or for one thread).
std::string memory_bands_note(const MemoryBands& bands);

// The bands of a run record: its caches (processor.caches, with their
// instances when recorded), its team (openmp.team_size, 1 without) and
// whether it ran in a virtual machine.
BandInput memory_band_input(const Json& record);
MemoryBands record_memory_bands(const Json& record);
