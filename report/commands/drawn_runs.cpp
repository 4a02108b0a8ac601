/*
 * Reduces each gathered set to one run to draw, and reads such runs back for titles and tables.
 * drawn_runs stores a set's other statistics inside the drawn record under set_member; set_count,
 * statistic_record and run_title look there to tell a set from a single run, so they depend on the
 * shape it writes.
 */
#include "report/commands/drawn_runs.h"

#include "report/commands/gnuplot_text.h"
#include "report/model/sets.h"
#include "support/format_text.h"

const char set_member[] = "suite-report set";

const char* const memory_operations[3] = {"scaled_add", "add", "copy"};
const char* const memory_types[3] = {"Dble", "Sngl", "Int"};

ReportInput drawn_runs(const std::vector<const SetGather*>& sets) {
    ReportInput input;
    for (const SetGather* set : sets) {
        // The empty run keeps its slot, so that position N - 1 stays set N for the later lookups
        // by number.
        if (set == nullptr || set->count == 0) {
            input.runs.push_back({Json(), "", 0, 0});
            continue;
        }
        ReportRun drawn = set->first;
        if (set->count > 1) {
            drawn.record =
                set_statistic_record_of(set->first.record, set->values.figures, statistic_median);
            // The median is not repeated here: it already stands as the drawn record's own
            // figures.
            Json statistics = {{"count", set->count}};
            for (SetStatistic s : {statistic_minimum, statistic_maximum, statistic_spread})
                statistics[set_statistic_names[s]] =
                    set_statistic_record_of(set->first.record, set->values.figures, s)
                        .value("figures", Json());
            drawn.record[set_member] = statistics;
        } else if (drawn.record.is_object()) {
            // Left in, a member of this name from the file would make set_count take a single run
            // for a set.
            drawn.record.erase(set_member);
        }
        input.runs.push_back(std::move(drawn));
    }
    return input;
}

int set_count(const Json& record) {
    if (!record.is_object() || !record.contains(set_member)) return 1;
    return (int)json_number(record[set_member], "count", 1);
}

Json statistic_record(const Json& record, const char* which) {
    if (set_count(record) <= 1) return record;
    Json other = record;
    // The record is const, so the lookup cannot add a missing key: `which` must be a name that
    // drawn_runs stored.
    other["figures"] = record[set_member][which];
    return other;
}

std::string words_text(double words) {
    return format_text(words == 1 ? "%.17g word" : "%.17g words", words);
}

std::string run_title(const ReportInput& input, int index) {
    const Json& record = input.runs[(size_t)index - 1].record;
    const int count = set_count(record);
    std::string title = format_text(count > 1 ? "set %d " : "run %d ", index) +
                        gnuplot_line(json_text(record, "program"), 24);
    const std::string host = gnuplot_line(json_text(record, "host"), 32);
    if (!host.empty()) title += " " + host;
    std::string start = json_text(record, "start_time");
    // Sixteen characters reach to the end of the second part: 0 to 9 and 11 to 15 are shown, the
    // separator at 10 becomes a blank, and a shorter text is left out.
    if (start.size() >= 16)
        title +=
            " " + gnuplot_line(start.substr(0, 10), 0) + " " + gnuplot_line(start.substr(11, 5), 0);
    if (input.runs[(size_t)index - 1].from_text) title += " (text log)";
    if (count > 1) title += format_text(", median of %d runs", count);
    return gnuplot_line(title, title_bytes);
}
