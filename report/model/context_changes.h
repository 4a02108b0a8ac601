// What differs between the contexts of two runs that may explain a
// difference of their figures: the system, the processor's state, the
// build and the team. history names these at each step of a machine's
// figures, compare above its ratios.
//
// A field a record lacks (written before it was recorded) or holds as
// null where null means "not readable" is not known, and a field not
// known on either side is no change. Texts are raw, as in the record: the
// caller escapes them for where they go (terminal_text.h).
#pragma once
#include <string>
#include <vector>

#include "report/model/records.h"

struct ContextChange {
    std::string field;   // the record's field: "build.flags", "os.mitigations.meltdown"
    std::string label;   // a short name for a table column of 13: "flags", "mitigation"
    std::string before;  // its text in the first record
    std::string after;   // and in the second
    // 1 when runs that differ in it ran different programs or teams, so
    // that a ratio between them compares setups rather than machines: the
    // compiler, flags, kernel flags, target or platform of the build, the
    // program's identity (build.program_sha256), the suite's version, the
    // OpenMP team size.
    int setup;
};

// Every field known in both records whose texts differ, in a fixed order:
// os.kernel_release, os.distribution, processor.microcode,
// processor.model_name, build.* (compiler, flags, kernel_flags, target,
// platform, program_sha256), suite_version, frequency.governor,
// frequency.boost, transparent_huge_pages, processor.smt_active, each key
// of os.mitigations (an object: a key on one side only is not known on the
// other), openmp.team_size, settings (record_settings_key: the settings
// the program ran with, sorted, its readings of the machine left out),
// virtualisation (the hypervisor's signature,
// "none" on bare metal), processor.numa_nodes,
// processor.last_level_caches, memory.total_bytes, then the processors
// the run could use (logical_cpus, available_cpus, allowed_cpus,
// cgroup_cpu_limit) and virtualisation.product_name.
std::vector<ContextChange> context_changes(const Json& before, const Json& after);

// 1 when any change is one of setup.
int changes_of_setup(const std::vector<ContextChange>& changes);

// The note a reader of a ratio across such a change needs: "the builds
// or teams differ (build.flags, openmp.team_size): a ratio across them compares two
// setups, not two machines"; "" when no change is one of setup.
std::string setup_note(const std::vector<ContextChange>& changes);

// compare's lines for the changes it does not print already (its lines of
// the build, kernel flags, team and host: commands.cpp), "  label  before
// -> after" folded into 80 columns, every text escaped and kept to 1000
// characters, then setup_note when the changes hold one. Adds
// "context_changes" (field, before, after, setup per change) and
// "setups_differ" to *json when it is not null.
std::string compare_context_changes(const Json& base, const Json& other, Json* json);
