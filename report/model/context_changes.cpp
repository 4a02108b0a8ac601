/*
 * Turns the values of two run records into text and reports the pairs of texts that differ.
 * context_changes walks a first table, then the mitigations, team, settings and hypervisor, then a
 * second table, so the order of the result is the order of its calls. An empty text stands for a
 * value that is not known and ends that comparison early. The setup flag given with a field
 * travels with its change, and changes_of_setup, setup_note and compare_context_changes read it
 * from there.
 */
#include "report/model/context_changes.h"

#include <cmath>

#include "report/model/headline.h"
#include "report/model/record_text.h"
#include "report/model/run_facts.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// A member of a member: json_member(json_member(record, a), b), or of the
// record itself for b nullptr.
const Json& field_of(const Json& record, const char* a, const char* b) {
    return b == nullptr ? json_member(record, a) : json_member(json_member(record, a), b);
}

// A field's value as text, "" when not known (absent or null); a yes/no
// as "yes" or "no", a number as its digits.
std::string value_text(const Json& value) {
    if (value.is_null()) return "";
    if (value.is_string()) return value.get<std::string>();
    // A false becomes "no" and not "", so a boost that is off counts as known: false against true
    // is a change, false against null is not.
    if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
    if (value.is_number()) {
        const double number = value.get<double>();
        // Whole numbers print without decimals, so 16 and 16.0 both give "16" and do not count as
        // a change. Fractions and values of 1e18 or more go on to json_value_text.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e18)
            return format_text("%.0f", number);
    }
    return json_value_text(value);
}

// One row of the tables below. The value is looked up by a and b, with b nullptr for a field at
// the top of the record; name and label are just copied into the change, so name has to be kept in
// step with a and b by hand.
struct Field {
    const char* name;
    const char* label;
    const char* a;
    const char* b;
    int setup;
};
// Row order is output order. The last column is the setup flag: 1 for the build rows and the suite
// version, 0 for the state of the machine.
const Field plain_fields[] = {
    {"os.kernel_release", "kernel", "os", "kernel_release", 0},
    {"os.distribution", "system", "os", "distribution", 0},
    {"processor.microcode", "microcode", "processor", "microcode", 0},
    {"processor.model_name", "processor", "processor", "model_name", 0},
    {"build.compiler", "compiler", "build", "compiler", 1},
    {"build.flags", "flags", "build", "flags", 1},
    {"build.kernel_flags", "kernel flags", "build", "kernel_flags", 1},
    {"build.target", "target", "build", "target", 1},
    {"build.platform", "platform", "build", "platform", 1},
    {"build.program_sha256", "program", "build", "program_sha256", 1},
    {"suite_version", "suite version", "suite_version", nullptr, 1},
    {"frequency.governor", "governor", "frequency", "governor", 0},
    {"frequency.boost", "boost", "frequency", "boost", 0},
    {"transparent_huge_pages", "huge pages", "transparent_huge_pages", nullptr, 0},
    {"processor.smt_active", "SMT", "processor", "smt_active", 0},
};
// A table of its own because these rows come after the mitigations, team, settings and hypervisor
// in the result.
const Field later_fields[] = {
    {"processor.numa_nodes", "NUMA nodes", "processor", "numa_nodes", 0},
    {"processor.last_level_caches", "last caches", "processor", "last_level_caches", 0},
    {"memory.total_bytes", "memory", "memory", "total_bytes", 0},
    {"processor.logical_cpus", "logical CPUs", "processor", "logical_cpus", 0},
    {"processor.available_cpus", "CPUs allowed", "processor", "available_cpus", 0},
    {"processor.allowed_cpus", "CPU numbers", "processor", "allowed_cpus", 0},
    {"cgroup_cpu_limit", "CPU quota", "cgroup_cpu_limit", nullptr, 0},
    {"virtualisation.product_name", "product", "virtualisation", "product_name", 0},
};

void add_if_changed(std::vector<ContextChange>* changes, const std::string& field,
                    const char* label, const std::string& before, const std::string& after,
                    int setup) {
    // An empty text on either side means not known: "" against "performance" adds nothing. Callers
    // that put other text around a value must test for empty before they do so, as the mitigations
    // loop does.
    if (before.empty() || after.empty() || before == after) return;
    // The values are matched to the members of ContextChange by position, so reordering that
    // struct would swap texts without a compile error.
    changes->push_back({field, label, before, after, setup});
}

void add_fields(std::vector<ContextChange>* changes, const Json& before, const Json& after,
                const Field* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Field& f = fields[i];
        add_if_changed(changes, f.name, f.label, value_text(field_of(before, f.a, f.b)),
                       value_text(field_of(after, f.a, f.b)), f.setup);
    }
}

// The hypervisor: its signature, "unnamed" for one without, "none" on bare
// metal; "" when the record does not say.
std::string hypervisor_text(const Json& record) {
    const Json& v = json_member(record, "virtualisation");
    const Json& vendor = json_member(v, "vendor");
    // A signature that is not empty decides at once; the yes/no field is looked at when there is
    // none.
    if (vendor.is_string() && !vendor.get<std::string>().empty()) return vendor.get<std::string>();
    const Json& present = json_member(v, "hypervisor");
    if (!present.is_boolean()) return "";
    return present.get<bool>() ? "unnamed" : "none";
}

std::string team_size_text(const Json& record) {
    const RunTeam team = run_team(record);
    // run_team leaves the size 0 when the record has none or one outside 1 to 1048576. That
    // becomes "", so such a team is never reported as a change.
    return team.size > 0 ? threads_text(team.size) : "";
}

}  // namespace

std::vector<ContextChange> context_changes(const Json& before, const Json& after) {
    std::vector<ContextChange> changes;
    // The row count is taken from the array's size, so a row added to the table is compared
    // without a change here.
    add_fields(&changes, before, after, plain_fields, sizeof(plain_fields) / sizeof(Field));
    // Each mitigation by its name, as the kernel names them.
    const Json& a = field_of(before, "os", "mitigations");
    const Json& b = field_of(after, "os", "mitigations");
    if (a.is_object() && b.is_object())
        for (auto item = a.begin(); item != a.end(); ++item) {
            // Walking the first record's keys is enough: a key found just in the second would be
            // not known in the first, and so no change.
            auto other = b.find(item.key());
            if (other == b.end()) continue;
            const std::string was = value_text(*item), is = value_text(*other);
            // Tested here because the texts passed on below start with the key and are never
            // empty, which would get an unknown value past the test in add_if_changed.
            if (was.empty() || is.empty()) continue;
            add_if_changed(&changes, "os.mitigations." + item.key(), "mitigation",
                           item.key() + ": " + was, item.key() + ": " + is, 0);
        }
    // The size alone is compared. Two teams of 8 are equal even if one of them was cut below its
    // processors.
    add_if_changed(&changes, "openmp.team_size", "team", team_size_text(before),
                   team_size_text(after), 1);
    // The settings the program ran with, less its readings of the machine:
    // named, but the figures of the same meaning are still the machine's.
    if (json_member(before, "settings").is_object() && json_member(after, "settings").is_object())
        add_if_changed(&changes, "settings", "settings", record_settings_key(before),
                       record_settings_key(after), 0);
    // Named after the whole object, since the text is derived from two of its members, vendor and
    // hypervisor.
    add_if_changed(&changes, "virtualisation", "hypervisor", hypervisor_text(before),
                   hypervisor_text(after), 0);
    add_fields(&changes, before, after, later_fields, sizeof(later_fields) / sizeof(Field));
    return changes;
}

int changes_of_setup(const std::vector<ContextChange>& changes) {
    for (const ContextChange& change : changes)
        if (change.setup) return 1;
    return 0;
}

std::string setup_note(const std::vector<ContextChange>& changes) {
    std::string fields;
    // The separator goes in before each name but the first, so two changes read "build.flags,
    // openmp.team_size".
    for (const ContextChange& change : changes)
        if (change.setup) fields += (fields.empty() ? "" : ", ") + change.field;
    if (fields.empty()) return "";
    return "the builds or teams differ (" + fields +
           "): a ratio across them compares two setups, not two machines";
}

// The JSON list takes in each change before the test for those already printed, so it is complete
// where the text is not. A json that is null or does not point to an object is left alone.
std::string compare_context_changes(const Json& base, const Json& other, Json* json) {
    // compare prints these already, with the host and processor.
    static const char* const printed[] = {
        "build.compiler",     "build.flags",      "build.target",         "build.platform",
        "build.kernel_flags", "openmp.team_size", "processor.model_name", "settings"};
    const std::vector<ContextChange> changes = context_changes(base, other);
    // 16 is the width of the lead made below: 2 spaces, a label padded to 13 and 1 space. That
    // leaves 64 columns for the values; a label longer than 13 would break the alignment.
    const size_t value_column = 16, room = 80 - value_column, field_width = 1000;
    std::string out;
    Json list = Json::array();
    for (const ContextChange& change : changes) {
        list.push_back({{"field", change.field},
                        {"before", change.before},
                        {"after", change.after},
                        {"setup", change.setup ? true : false}});
        int shown = 0;
        for (const char* name : printed) shown |= change.field == name;
        if (shown) continue;
        // Escaped before it is measured, as escaping can change the width and the fit below must
        // be that of the printed text.
        const std::string left = shown_text(change.before, field_width);
        const std::string right = shown_text(change.after, field_width);
        const std::string lead = format_text("  %-13s ", change.label.c_str());
        // The 4 is the width of " -> ". Texts of 30 and 30 columns make 64 and stay on one line;
        // 31 and 30 make 65 and are folded.
        if (text_width(left) + 4 + text_width(right) <= room) {
            out += lead + left + " -> " + right + "\n";
            continue;
        }
        out += folded_lines(lead, value_column, left);
        // The arrow takes 3 more columns, so the lines that follow are indented to column 19,
        // under the text and not under the arrow.
        out += folded_lines(std::string(value_column, ' ') + "-> ", value_column + 3, right);
    }
    // Made from all changes, so the note can name build.flags although its line was skipped above.
    // Wrapped at 76 and indented by 2, it stays within 80 columns.
    const std::string note = setup_note(changes);
    if (!note.empty())
        for (const std::string& line : wrap_text("note: " + note + ".", 76))
            out += "  " + line + "\n";
    if (json != nullptr && json->is_object()) {
        (*json)["context_changes"] = list;
        (*json)["setups_differ"] = changes_of_setup(changes) ? true : false;
    }
    return out;
}
