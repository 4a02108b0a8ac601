// show: one run as its program shows it. The figures in the rows and
// columns of the program's log at the log's precision, then the context of
// the run (where read, machine and where it ran, build, team, load,
// settings) as aligned lines. Every text from the record is escaped (terminal_text.h).
#include <math.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "livermore/log_texts.h"
#include "memory_test/log_texts.h"
#include "mflops/log_texts.h"
#include "report/commands/show.h"

#include "report/commands/roofline.h"
#include "report/model/memory_bands.h"
#include "report/model/record_text.h"
#include "report/model/run_facts.h"
#include "report/model/sets.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// A text of a record in show is at most this long.
const size_t show_field_width = 1000;

// The rows of one table of the record's figures; an empty array when none.
const Json& table_rows(const Json& record, const char* table) {
    static const Json none = Json::array();
    const Json& rows = json_member(json_member(json_member(record, "figures"), table), "rows");
    return rows.is_array() ? rows : none;
}

// A figure as the log prints it: "%*.*f", or "-" where the row lacks it.
std::string column(const Json& row, const char* key, int width, int digits) {
    if (!json_has_number(row, key)) return format_text("%*s", width, "-");
    return format_text("%*.*f", width, digits, json_number(row, key));
}

// The memory test's table: one row per size, the nine rates in the log's
// column order (scaled add, add, copy; Dble, Sngl, Int each), under the
// log's three heading lines.
std::string memory_table(const Json& record) {
    std::string out = std::string(memory_heading_operations) + "\n" + memory_heading_types + "\n" +
                      memory_heading_units + "\n\n";
    // The sizes in the order measured, each with its nine slots.
    std::vector<double> sizes;
    std::map<double, std::map<std::string, double>> rates;
    for (const Json& row : table_rows(record, "transfers")) {
        if (!json_has_number(row, "kb_used") || !json_has_number(row, "mbps")) continue;
        const double kb = json_number(row, "kb_used");
        if (rates.find(kb) == rates.end()) sizes.push_back(kb);
        rates[kb][json_text(row, "operation") + " " + json_text(row, "type")] =
            json_number(row, "mbps");
    }
    for (double kb : sizes) {
        std::string line = format_text("%7.0f  ", kb);
        for (const char* operation : memory_operation_names) {
            for (const char* type : memory_type_names) {
                const auto& slots = rates[kb];
                auto found = slots.find(std::string(operation) + " " + type);
                line += found == slots.end() ? format_text("%7s", "-")
                                             : spaced_field(format_text("%.0f", found->second), 7);
            }
        }
        out += line + "\n";
    }
    return out;
}

// The MFLOPS table: one row per test, a blank line where the operations
// per word change, as the log groups them, under the log's two heading
// lines. A test that did not run says so without the log's reason, which
// the record does not keep.
std::string mflops_table(const Json& record) {
    std::string out =
        std::string("  ") + mflops_heading_top + "\n  " + mflops_heading_bottom + "\n";
    std::string not_run = mflops_not_run;
    not_run.erase(not_run.find_last_not_of(" -") + 1);
    double last_ops = NAN;
    for (const Json& row : table_rows(record, "tests")) {
        if (!row.is_object()) continue;
        const double ops = json_number(row, "ops_per_word");
        if (ops != last_ops) out += "\n";
        last_ops = ops;
        std::string line = format_text("%15s %9.0f %5.0f %8.0f", mflops_test_label,
                                       json_number(row, "words"), ops, json_number(row, "passes"));
        const Json& ran = json_member(row, "ran");
        if (ran.is_boolean() && !ran.get<bool>()) {
            out += line + "   " + not_run + "\n";
            continue;
        }
        line += " " + column(row, "seconds", 10, 6) + " " + column(row, "mflops", 8, 0) + " ";
        const Json& same = json_member(row, "all_same");
        if (same.is_boolean() && !same.get<bool>())
            line += std::string("   ") + mflops_see_later;
        else
            line += " " + column(row, "first_result", 10, 6) + "   Yes";
        out += line + "\n";
    }
    return out;
}

// The Livermore table: per part the 24 rates under the log's heading with
// the part added, then the ratings of each part and overall under the log's
// rating columns. The log's two lines of twelve rates are 84 columns wide;
// here they are three rows of eight, each led by its kernels ("   1- 8 "),
// every rate in the log's 7 columns at its precision, in 64 columns.
const int loops_row_kernels = 8;
std::string loops_table(const Json& record) {
    std::map<int, std::map<int, double>> parts;
    for (const Json& row : table_rows(record, "kernels")) {
        if (!json_has_number(row, "part") || !json_has_number(row, "kernel") ||
            !json_has_number(row, "mflops"))
            continue;
        const double part = json_number(row, "part");
        const double kernel = json_number(row, "kernel");
        if (!(part >= 1 && part <= part_count && kernel >= 1 && kernel <= kernel_count)) continue;
        parts[(int)part][(int)kernel] = json_number(row, "mflops");
    }
    std::string out;
    for (const auto& part : parts) {
        out += " " + format_text(loops_rates_heading, kernel_count) +
               format_text(", part %d\n", part.first);
        for (int kernel = 1; kernel <= kernel_count; ++kernel) {
            if ((kernel - 1) % loops_row_kernels == 0)
                out += format_text("  %2d-%2d ", kernel,
                                   std::min(kernel + loops_row_kernels - 1, kernel_count));
            auto found = part.second.find(kernel);
            if (found == part.second.end())
                out += format_text("%7s", "-");
            else
                out += spaced_field(
                    format_text(found->second < 10000.0 ? "%.1f" : "%.0f", found->second), 7);
            if (kernel % loops_row_kernels == 0 || kernel == kernel_count) out += "\n";
        }
        out += "\n";
    }
    const Json& ratings = table_rows(record, "ratings");
    if (!ratings.empty()) {
        out += std::string(" Ratings     ") + loops_overall_columns + "\n";
        for (const Json& row : ratings) {
            if (!row.is_object()) continue;
            const std::string scope = json_value_text(json_member(row, "scope"));
            std::string line = " " + fit_text(shown_text(scope, 11), 11);
            for (const char* key : {"maximum", "average", "geometric", "harmonic", "minimum"})
                line += spaced_field(column(row, key, 8, 1), 8);
            out += line + "\n";
        }
    }
    return out;
}

// The Slurm job of a run: "45 (array 42, task 3), 8 CPUs per task, 16 CPUs
// on the node"; "" when the run was not in a job.
std::string slurm_text(const Json& slurm) {
    if (!slurm.is_object()) return "";
    std::string text = json_text(slurm, "job_id", "?");
    const std::string array_job = json_text(slurm, "array_job_id");
    const std::string array_task = json_text(slurm, "array_task_id");
    if (!array_job.empty() || !array_task.empty())
        text += " (array " + (array_job.empty() ? std::string("?") : array_job) + ", task " +
                (array_task.empty() ? std::string("?") : array_task) + ")";
    if (json_has_number(slurm, "cpus_per_task"))
        text += format_text(", %.0f CPUs per task", json_number(slurm, "cpus_per_task"));
    if (json_has_number(slurm, "cpus_on_node"))
        text += format_text(", %.0f CPUs on the node", json_number(slurm, "cpus_on_node"));
    return text;
}

// The processors the run was allowed and the control group's limit.
std::string allowed_text(const Json& record) {
    std::string text = json_text(json_member(record, "processor"), "allowed_cpus");
    if (json_has_number(record, "cgroup_cpu_limit"))
        text += (text.empty() ? "" : ", ") +
                format_text("cgroup limit %g CPUs", json_number(record, "cgroup_cpu_limit"));
    return text;
}

// "KVMKVMKVM, Standard PC (Q35 + ICH9, 2009)", "none, PowerEdge R650".
std::string hypervisor_text(const Json& virtualisation) {
    const Json& present = json_member(virtualisation, "hypervisor");
    if (!present.is_boolean()) return "";
    std::string text =
        present.get<bool>() ? json_text(virtualisation, "vendor", "unnamed") : "none";
    if (!json_text(virtualisation, "product_name").empty())
        text += ", " + json_text(virtualisation, "product_name");
    return text;
}

// Whether a core ran two threads: "on", "off"; "" when the record does not say.
std::string smt_text(const Json& processor) {
    const Json& active = json_member(processor, "smt_active");
    if (!active.is_boolean()) return "";
    return active.get<bool>() ? "on" : "off";
}

// A count of the record ("2"), with what follows it; "" when there is none.
std::string count_text(const Json& object, const char* key, const char* after) {
    if (!json_has_number(object, key)) return "";
    return format_text("%.0f%s", json_number(object, key), after);
}

// The last-level caches the allowed processors span: "2 caches spanned".
std::string last_level_text(const Json& processor) {
    if (!json_has_number(processor, "last_level_caches")) return "";
    const double count = json_number(processor, "last_level_caches");
    return format_text("%.0f %s spanned", count, count == 1 ? "cache" : "caches");
}

// The kernel's mitigations: "spectre_v2 (Mitigation: Retpolines), tsa
// (Vulnerable)"; "none" when every vulnerability reads "Not affected"; ""
// when the record does not say.
std::string mitigations_text(const Json& os) {
    const Json& mitigations = json_member(os, "mitigations");
    if (!mitigations.is_object()) return "";
    if (mitigations.empty()) return "none (not affected)";
    std::string text;
    for (auto entry = mitigations.begin(); entry != mitigations.end(); ++entry) {
        if (!entry->is_string()) continue;
        text += (text.empty() ? "" : ", ") + entry.key() + " (" + entry->get<std::string>() + ")";
        if (text.size() > show_field_width) break;
    }
    return text;
}

// The caches the run read, each level with how many of it the allowed
// processors span: "L1 Data 48 KiB x 3, L2 Unified 1024 KiB x 3, L3 Unified
// 32768 KiB x 1"; "" when the record has none.
std::string caches_text(const Json& processor) {
    std::string text;
    for (const Json& cache : json_member(processor, "caches")) {
        if (!cache.is_object() || !json_has_number(cache, "size_bytes")) continue;
        text += (text.empty() ? "" : ", ") +
                format_text("L%.0f %s %.0f KiB", json_number(cache, "level"),
                            json_text(cache, "type").substr(0, 16).c_str(),
                            json_number(cache, "size_bytes") / 1024.0);
        if (json_has_number(cache, "instances"))
            text += format_text(" x %.0f", json_number(cache, "instances"));
    }
    return text;
}

// The sizes of the run in each band, smallest first, in KB of both arrays:
// "L1 4-128, L2 256-2048, L3 4096-32768, memory 65536-1048576 KB"; "" when
// the run has no sizes or its caches are not known.
std::string band_sizes_text(const Json& record, const MemoryBands& bands) {
    if (bands.rule == band_rule_none) return "";
    std::set<double> sizes;
    for (const Json& row : table_rows(record, "transfers"))
        if (json_has_number(row, "kb_used") && sizes.size() < 64)
            sizes.insert(json_number(row, "kb_used"));
    std::string text, band;
    double first = 0, last = 0;
    auto close = [&]() {
        if (band.empty()) return;
        text += (text.empty() ? "" : ", ") + band + " " + format_text("%.0f", first) +
                (last != first ? format_text("-%.0f", last) : "");
    };
    for (double kb : sizes) {
        const std::string this_band = memory_band(bands, kb * 1000.0);
        if (this_band != band) {
            close();
            band = this_band;
            first = kb;
        }
        last = kb;
    }
    close();
    return text.empty() ? "" : text + " KB";
}

std::string program_table(const Json& record) {
    const std::string family = program_family(json_text(record, "program", "?"));
    if (family == "loops") return loops_table(record);
    if (family == "memory") return memory_table(record);
    if (family == "mflops") return mflops_table(record);
    return " (a program the report does not know: no table)\n";
}

// The context of a run, one aligned line each; what the record lacks is
// left out.
std::string context_text(const ReportRun& run, const std::string& series,
                         const char* repetition_label, const std::string& repetitions) {
    const Json& record = run.record;
    std::string out;
    struct Line {
        const char* name;
        std::string value;
    };
    const Json& processor = json_member(record, "processor");
    const Json& build = json_member(record, "build");
    std::string processor_text = json_text(processor, "model_name");
    if (json_has_number(processor, "logical_cpus"))
        processor_text += format_text(", %.0f CPUs", json_number(processor, "logical_cpus"));
    if (json_has_number(record, "measured_mhz"))
        processor_text += format_text(", measured %.0f MHz", json_number(record, "measured_mhz"));
    // The memory test's size bands, by the caches the team reaches, with a
    // word on how they were drawn when the machine did not tell.
    std::string bands, band_sizes;
    if (program_family(json_text(record, "program")) == "memory") {
        const MemoryBands rule = record_memory_bands(record);
        bands = memory_bands_text(rule);
        if (!memory_bands_note(rule).empty()) bands += "; " + memory_bands_note(rule);
        band_sizes = band_sizes_text(record, rule);
    }
    const std::string start = record_load_text(record, "load_average_start", 1);
    const std::string end = record_load_text(record, "load_average_end", 1);
    std::string load = start.empty() ? "" : "start " + start;
    if (!end.empty()) load += (load.empty() ? "end " : ", end ") + end;
    std::string command;
    for (const Json& word : json_member(record, "command_line"))
        if (word.is_string()) command += (command.empty() ? "" : " ") + word.get<std::string>();
    const Line lines[] = {
        {"read from", run.file + ":" + std::to_string(run.line)},
        {"started", json_text(record, "start_time")},
        {"ended", json_text(record, "end_time")},
        {"status", record_verdict_text(record, 1)},
        {"host", json_text(record, "host")},
        {"node", json_text(record, "node")},
        {"slurm job", slurm_text(json_member(record, "slurm"))},
        {"processor", processor_text},
        {"microcode", json_text(processor, "microcode")},
        {"SMT", smt_text(processor)},
        {"NUMA nodes", count_text(processor, "numa_nodes", "")},
        {"allowed CPUs", allowed_text(record)},
        {"hypervisor", hypervisor_text(json_member(record, "virtualisation"))},
        {"system", json_text(json_member(record, "os"), "distribution")},
        {"mitigations", mitigations_text(json_member(record, "os"))},
        {"build", record_build_text(record)},
        // A line of its own: on the build line it would pass 80 columns.
        {"kernel flags", json_text(build, "kernel_flags")},
        {"sha256", json_text(build, "program_sha256")},
        {"team", record_team_text(record, 1)},
        {"caches", caches_text(processor)},
        {"last level", last_level_text(processor)},
        {"size bands", bands},
        {"band sizes", band_sizes},
        {"load", load},
        {"settings", record_settings_text(record, nullptr)},
        {"command line", command},
        {"log file", json_text(record, "log_file")},
        {"series", series},
        {repetition_label, repetitions},
    };
    out += "\n";
    for (const Line& line : lines)
        if (!line.value.empty())
            out += folded_lines(format_text("  %-13s ", line.name), 16,
                                shown_text(line.value, show_field_width));
    // A run read from a text log has the machine only as the log's lines,
    // printed as the log indents them.
    const Json& system_lines = json_member(record, "system_lines");
    if (run.from_text && system_lines.is_array()) {
        for (const Json& line : system_lines)
            if (line.is_string())
                out += shown_text(line.get<std::string>(), show_field_width) + "\n";
    }
    return out;
}

}  // namespace

std::string show_text(const ReportRun& run, int index) {
    const std::string program = json_text(run.record, "program", "?");
    std::string out =
        format_text("Run %d: %s, %s\n\n", index, shown_text(program, show_field_width).c_str(),
                    run.from_text ? "from a text log" : "from a run record");
    out += program_table(run.record);
    const std::string series = record_series(run.record);
    const long long repetition = record_repetition(run.record);
    return out + context_text(run, series, "repetition",
                              repetition > 0 ? std::to_string(repetition) : "");
}

std::string show_gathered_text(const SetGather& set, int number) {
    if (set.count <= 1) return show_text(set.first, number);
    const std::string program = json_text(set.first.record, "program", "?");
    std::string out = format_text("Set %d: %s, %d runs of one series\n", number,
                                  shown_text(program, show_field_width).c_str(), set.count);
    static const char* const headings[4] = {
        "Median of the runs", "Minimum of the runs", "Maximum of the runs",
        "Spread: median absolute deviation in % of the median (- where the median is 0)"};
    for (int s = 0; s < 4; ++s)
        out += std::string("\n ") + headings[s] + "\n\n" +
               program_table(
                   set_statistic_record_of(set.first.record, set.values.figures, (SetStatistic)s));
    // Each run's number and repetition, as read.
    std::string repetitions;
    for (const auto& run : set.runs)
        repetitions += (repetitions.empty() ? "" : ", ") + format_text("run %d", run.first) +
                       (run.second > 0 ? format_text(" (%lld)", run.second) : "");
    return out + context_text(set.first, record_series(set.first.record), "runs", repetitions);
}

std::string show_set_text(const ReportInput& input, const RunSet& set, int number) {
    SetGather gathered;
    set_gather_begin(&gathered);
    for (int run : set.runs) {
        if (run < 1 || run > (int)input.runs.size()) continue;
        ReportRun copy = input.runs[(size_t)run - 1];
        set_gather_add(&gathered, &copy, run);
    }
    return show_gathered_text(gathered, number);
}

void set_gather_begin(SetGather* set) {
    set->first = ReportRun{Json(), "", 0, 0};
    set->count = 0;
    set_accumulator_begin(&set->values, 0);
    set_line_begin(&set->line);
    set->runs.clear();
    set->loads = 0;
    set->load_low = 0;
    set->load_high = 0;
    set->warnings.clear();
}

void set_gather_add(SetGather* set, ReportRun* run, int number) {
    const Json& record = run->record;
    set_line_add(&set->line, *run);
    set->runs.push_back({number, record_repetition(record)});
    if (!run_load_text(record).empty()) {
        const double one = json_member(record, "load_average_start")[0].get<double>();
        set->load_low = set->loads == 0 ? one : std::min(set->load_low, one);
        set->load_high = set->loads == 0 ? one : std::max(set->load_high, one);
        ++set->loads;
    }
    const std::string warning = run_warning_text(record);
    if (!warning.empty()) {
        auto found =
            std::find_if(set->warnings.begin(), set->warnings.end(),
                         [&](const std::pair<std::string, int>& w) { return w.first == warning; });
        if (found == set->warnings.end())
            set->warnings.push_back({warning, 1});
        else
            ++found->second;
    }
    // A set of one run needs no values beside its record: they are
    // gathered from the second run on.
    if (set->count == 1) set_accumulate(&set->values, set->first);
    if (set->count >= 1) set_accumulate(&set->values, *run);
    if (set->count++ == 0) set->first = std::move(*run);
}

std::string show_roof_shares(const SetGather& set, const RoofPicker& roofs) {
    if (set.count == 0) return "";
    std::vector<const ReportRun*> runs;
    for (const RoofPick& pick : roofs.nodes)
        for (int i = 0; i < 7; ++i)
            if (pick.have[i]) runs.push_back(&pick.runs[i]);
    const Json record = set.count > 1 ? set_statistic_record_of(
                                            set.first.record, set.values.figures, statistic_median)
                                      : set.first.record;
    const auto shares = roofline_shares(runs, record);
    if (shares.empty()) return "";
    size_t name_width = 0;
    for (const auto& share : shares) name_width = std::max(name_width, share.first.size());
    const size_t cell = name_width + 1 + 18;
    const size_t columns = std::max<size_t>(1, 78 / (cell + 2));
    std::string out =
        "\nShare of the roofs this machine's runs measured (suite-report roofline):\n";
    for (size_t i = 0; i < shares.size(); ++i) {
        std::string entry = fit_text(shares[i].first, name_width) + " " + shares[i].second;
        if ((i + 1) % columns != 0 && i + 1 < shares.size()) entry = fit_text(entry, cell);
        out += "  " + entry;
        if ((i + 1) % columns == 0 || i + 1 == shares.size()) out += "\n";
    }
    return out;
}
