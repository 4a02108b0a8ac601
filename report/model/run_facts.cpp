/*
 * Boils one run's JSON record down to short facts for the report page: a quick-run flag, a phrase
 * for the thread team, the start load and a line of warnings. The public functions share no state
 * and need no order of calls; they take the record and read its fields afresh. Counts pass through
 * count_of, which turns unusable numbers into 0, and free text from the record goes through
 * field_text before it joins a phrase. A fact that cannot be read becomes 0 or an empty string, so
 * a partly filled record still gives the rest.
 */
#include "report/model/run_facts.h"

#include <cmath>

#include "report/model/figures.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// A record's text as one printable piece of bounded length.
std::string field_text(const Json& object, const char* key) {
    return shown_text(json_text(object, key), 48);
}

// A count of the record: a whole number from 1 to a million, else 0.
double count_of(const Json& object, const char* key) {
    // Zero can stand for "not known" because a real count is at least 1: 13 stays 13, while 2.5, 0
    // and 2000000 all give 0. Callers test for 0 before they print.
    if (!json_has_number(object, key)) return 0;
    const double value = json_number(object, key);
    return std::isfinite(value) && value >= 1 && value <= 1e6 && value == std::floor(value) ? value
                                                                                            : 0;
}

// How the team's size was chosen, as a clause; "" for all processors.
std::string chosen_text(const Json& openmp) {
    // A missing text also ends as "", so the team is then described by its size and processors
    // alone. A wording not listed here is passed on in bounded form.
    const std::string how = json_text(openmp, "how_chosen");
    if (how.empty() || how == "all processors") return "";
    if (how == "processors free of other work") return "busy processors left out";
    if (how == "CPU quota") return "limited by the CPU quota";
    if (how == "OMP_NUM_THREADS") return "set by OMP_NUM_THREADS";
    return "chosen by " + field_text(openmp, "how_chosen");
}

// Program names that count as single-threaded when the record has no `openmp` object; they are
// compared whole, not by program family.
const char* const single_threaded[] = {"Loops", "RamXfer", "MflopsSSE32"};

}  // namespace

std::string threads_text(double count) {
    return format_text(count == 1 ? "%.0f thread" : "%.0f threads", count);
}

int quick_run(const Json& record) {
    const std::string family = program_family(json_text(record, "program"));
    const Json& settings = json_member(record, "settings");
    if (family == "mflops") {
        // -1 means no size found yet. If neither the settings nor a test row supplies one, it
        // fails the range test below and the run is not quick.
        double words = json_number(settings, "start_words", -1);
        if (!json_has_number(settings, "start_words")) {
            // A text log: its smallest test says the same.
            const Json& rows =
                json_member(json_member(json_member(record, "figures"), "tests"), "rows");
            // Keeps the smallest size whatever the order of the rows: 100, 10, 1 ends at 1, which
            // is quick.
            if (rows.is_array())
                for (const Json& row : rows)
                    if (json_has_number(row, "words") &&
                        (words < 0 || json_number(row, "words") < words))
                        words = json_number(row, "words");
        }
        return std::isfinite(words) && words >= 1 && words <= 100;
    }
    if (family == "memory") {
        if (!json_has_number(settings, "min_seconds")) return 0;
        const double seconds = json_number(settings, "min_seconds");
        // Recorded as the program read it (msecs / 1000): 0.001 may be a
        // hair above in binary.
        return std::isfinite(seconds) && seconds > 0 && seconds <= 0.001 * (1 + 1e-9);
    }
    return 0;
}

std::string run_team_description(const Json& record) {
    const Json& openmp = json_member(record, "openmp");
    if (!openmp.is_object()) {
        const std::string program = json_text(record, "program");
        // An `openmp` member that is present but null says the build has no threads; an absent one
        // says nothing, so then only the program's name can decide.
        int single = record.is_object() && record.contains("openmp") && openmp.is_null();
        for (const char* name : single_threaded) single |= program == name;
        return single ? "1 thread (single-threaded build)" : "";
    }
    // Without a usable team size nothing else about the team is reported.
    const double size = count_of(openmp, "team_size");
    if (size == 0) return "";
    std::string team = threads_text(size);
    const double asked = count_of(openmp, "threads_asked");
    if (asked > 0 && asked != size) team += format_text(" of %.0f asked", asked);
    std::string why = chosen_text(openmp);
    if (!json_text(openmp, "limited_by").empty())
        why += (why.empty() ? "" : ", ") + std::string("limited by ") +
               field_text(openmp, "limited_by");
    // 0 here means the processor count is unknown; the clause about processors is then left out
    // altogether.
    const double allowed = count_of(json_member(record, "processor"), "available_cpus");
    const std::string processors =
        format_text(allowed == 1 ? "%.0f allowed processor" : "%.0f allowed processors", allowed);
    std::string allowed_clause;
    // With 13 allowed, a team of 11 is "cut below", 16 is "more than its" and 13 is "all"; one
    // thread on one processor reads "its 1 allowed processor".
    if (allowed > 0 && size < allowed)
        allowed_clause = "cut below " + processors;
    else if (allowed > 0 && size > allowed)
        allowed_clause = "more than its " + processors;
    else if (allowed > 1)
        allowed_clause = "all " + processors;
    else if (allowed > 0)
        allowed_clause = "its " + processors;
    // The colon appears only when both parts exist. In the other branch at most one is non-empty,
    // so joining them needs no separator.
    if (!allowed_clause.empty() && !why.empty())
        team += " (" + allowed_clause + ": " + why + ")";
    else if (!allowed_clause.empty() || !why.empty())
        team += " (" + allowed_clause + why + ")";
    return team;
}

std::string run_load_text(const Json& record) {
    const Json& load = json_member(record, "load_average_start");
    // One to three values are accepted, and a single bad one below drops the whole text, so a
    // reader never takes a later average for an earlier one.
    if (!load.is_array() || load.empty() || load.size() > 3) return "";
    std::string text;
    for (const Json& value : load) {
        if (!value.is_number()) return "";
        const double number = value.get<double>();
        if (!std::isfinite(number) || number < 0 || number > 1e6) return "";
        text += format_text("%s%.2f", text.empty() ? "" : ", ", number);
    }
    return text;
}

std::string run_warning_text(const Json& record) {
    std::string warnings;
    auto add = [&warnings](const std::string& warning) {
        warnings += (warnings.empty() ? "" : "; ") + warning;
    };
    const Json& openmp = json_member(record, "openmp");
    const std::string disturbance = json_text(openmp, "disturbance");
    // The two known disturbances get a wording that tells their effect on the figures; another
    // text is shown as recorded, with no claim about the effect.
    if (disturbance == "other programs")
        add("other programs used the processors: figures low");
    else if (disturbance == "team larger than its processors")
        add("team larger than its processors: figures low");
    else if (!disturbance.empty())
        add("disturbance: " + field_text(openmp, "disturbance"));
    const std::string status = json_text(record, "status");
    // A record without a status gives no warning, since its absence does not show that the run
    // failed.
    if (!status.empty() && status != "completed") add("run " + field_text(record, "status"));
    // The type is tested first because get<bool>() throws on another type; only an explicit false
    // warns.
    if (json_member(record, "log_complete").is_boolean() &&
        !json_member(record, "log_complete").get<bool>())
        add("text log incomplete");
    return warnings;
}
