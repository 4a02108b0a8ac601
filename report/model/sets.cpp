/*
 * Groups runs into sets of repetitions and reduces a set's figures to one statistic. assign_set
 * builds a text key from the fields that identify a set and looks it up in by_key, which points to
 * the set still open for that key; set numbers are 1-based positions in a vector that only grows.
 * Separately, a SetAccumulator takes runs one at a time, and its first run fixes which figures the
 * set has. Both structures need their begin function before first use. The gathered values then go
 * to set_statistic_record_of, which writes the chosen statistic into a copy of the first run's
 * record.
 */
#include "report/model/sets.h"

#include <cmath>

namespace {

// The replace handler substitutes invalid UTF-8 in a string; the default handler would throw, and
// one odd byte in a record would stop the grouping.
std::string dumped(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// In the order of SetStatistic, so that a statistic's value is its index here.
const char* const set_statistic_names[4] = {"median", "minimum", "maximum", "spread"};

std::string record_series(const Json& record) {
    const std::string series = json_text(record, "series");
    // An overlong id is dropped, not cut: two long ids with the same beginning would otherwise
    // fall into one set.
    return series.size() > report_max_series ? "" : series;
}

long long record_repetition(const Json& record) {
    const Json& value = json_member(record, "repetition");
    if (!value.is_number()) return 0;
    const double number = value.get<double>();
    // Written as a negated range so that NaN fails too, and done before the cast, which therefore
    // only sees whole numbers that fit.
    if (!(number >= 1 && number <= report_max_repetition) || std::floor(number) != number) return 0;
    return (long long)number;
}

// Position i names values[i] in record_place, so a change of order or a new name must be made in
// both places, and in place_field_count.
const char* const place_names[place_field_count] = {
    "node",         "slurm_job_id",     "slurm_array_job_id", "slurm_array_task_id",
    "allowed_cpus", "cgroup_cpu_limit", "hypervisor",         "product_name"};

namespace {

Json text_or_null(const Json& object, const char* key) {
    const Json& value = json_member(object, key);
    return value.is_string() && !value.get<std::string>().empty() ? value : Json();
}

Json hypervisor_value(const Json& virtualisation) {
    const Json& present = json_member(virtualisation, "hypervisor");
    // Unknown stays null; "none" needs an explicit false.
    if (!present.is_boolean()) return Json();
    if (!present.get<bool>()) return "none";
    const Json vendor = text_or_null(virtualisation, "vendor");
    return vendor.is_null() ? Json("unnamed") : vendor;
}

}  // namespace

Json record_place(const Json& record) {
    const Json& slurm = json_member(record, "slurm");
    const Json& limit = json_member(record, "cgroup_cpu_limit");
    const Json values[place_field_count] = {
        text_or_null(record, "node"),
        text_or_null(slurm, "job_id"),
        text_or_null(slurm, "array_job_id"),
        text_or_null(slurm, "array_task_id"),
        text_or_null(json_member(record, "processor"), "allowed_cpus"),
        limit.is_number() ? limit : Json(),
        hypervisor_value(json_member(record, "virtualisation")),
        text_or_null(json_member(record, "virtualisation"), "product_name")};
    Json place = Json::object();
    // Every name is stored even when its value is null: set_accumulate reads the members of a
    // const object, where operator[] requires the key to exist.
    for (int i = 0; i < place_field_count; ++i) place[place_names[i]] = values[i];
    return place;
}

Json set_identity(const Json& record) {
    if (record_series(record).empty()) return Json();
    Json identity = Json::object();
    // These fields and the team size below are the ones assign_set puts into its key; a field
    // added to one must be added to the other.
    for (const char* key : {"series", "program", "host", "settings", "build"})
        if (record.is_object() && record.contains(key)) identity[key] = record[key];
    const Json& team = json_member(json_member(record, "openmp"), "team_size");
    if (!team.is_null()) identity["openmp"]["team_size"] = team;
    return identity;
}

void set_grouping_begin(SetGrouping* grouping) {
    grouping->by_key.clear();
    grouping->sets.clear();
    // The struct gives `full` no initial value, so counting without this call would start from an
    // indeterminate number.
    grouping->full = 0;
}

int assign_set(SetGrouping* grouping, const Json& record, int run) {
    const std::string series = record_series(record);
    const std::string program = json_text(record, "program");
    if (series.empty()) {
        // No entry goes into by_key, so no later run can join this set.
        grouping->sets.push_back({{run}, "", program, ""});
        return (int)grouping->sets.size();
    }
    // The identity as one text: each part a JSON text, so that no part can
    // run into the next.
    const std::string key = dumped(Json::array(
        {series, program, json_member(record, "host"), json_member(record, "settings"),
         json_member(record, "build"), json_member(json_member(record, "openmp"), "team_size")}));
    auto found = grouping->by_key.find(key);
    if (found != grouping->by_key.end()) {
        RunSet& set = grouping->sets[(size_t)found->second - 1];
        if (set.runs.size() < (size_t)report_max_set_runs) {
            set.runs.push_back(run);
            return found->second;
        }
        // Reached when a run arrives for a set already holding report_max_set_runs, here the
        // 10001st. Control then falls through to start a new set, whose number replaces the full
        // one under the same key, so a full set is counted once.
        ++grouping->full;
    }
    grouping->sets.push_back({{run}, series, program, key});
    const int number = (int)grouping->sets.size();
    grouping->by_key[key] = number;
    return number;
}

void close_set(SetGrouping* grouping, int number) {
    if (number < 1 || number > (int)grouping->sets.size()) return;
    const std::string& key = grouping->sets[(size_t)number - 1].key;
    auto found = grouping->by_key.find(key);
    // The number is compared because the key may already belong to a newer set; closing set 3 must
    // not close set 7 of the same identity. The set itself stays in the vector, so other numbers
    // remain valid.
    if (found != grouping->by_key.end() && found->second == number) grouping->by_key.erase(found);
}

SetGrouping group_sets(const ReportInput& input) {
    SetGrouping grouping;
    set_grouping_begin(&grouping);
    for (size_t i = 0; i < input.runs.size(); ++i)
        assign_set(&grouping, input.runs[i].record, (int)i + 1);
    return grouping;
}

std::string figure_meaning(const Figure& figure) {
    return figure.table + "|" + figure.key + "|" + figure.measure;
}

void set_accumulator_begin(SetAccumulator* accumulator, int rates_only) {
    accumulator->first = ReportRun{Json(), "", 0, 0};
    accumulator->count = 0;
    accumulator->rates_only = rates_only;
    accumulator->at.clear();
    accumulator->figures = SetFigures();
    accumulator->place = Json();
}

void set_accumulate(SetAccumulator* accumulator, const ReportRun& run) {
    // Tests the count before adding this run, so it is true for the first run only.
    const int first = accumulator->count++ == 0;
    const Json place = record_place(run.record);
    if (first) {
        accumulator->place = place;
    } else {
        for (const char* name : place_names)
            if (accumulator->place[name] != place[name]) accumulator->place[name] = nullptr;
    }
    for (const Figure& f : run_figures(run.record)) {
        // A figure that is not finite in the first run is never named, so later finite values of
        // it are left out as well.
        if ((accumulator->rates_only && !f.rate) || !std::isfinite(f.value)) continue;
        const std::string meaning = figure_meaning(f);
        auto found = accumulator->at.find(meaning);
        if (found != accumulator->at.end()) {
            accumulator->figures.values[found->second].push_back(f.value);
        } else if (first) {
            // Only the first run names the figures; what a later run has
            // beyond them is not the set's.
            accumulator->at[meaning] = accumulator->figures.figures.size();
            // The two vectors grow together, and the index stored just above is their size before
            // the push, which keeps values[i] belonging to figures[i].
            accumulator->figures.figures.push_back(f);
            accumulator->figures.values.push_back({f.value});
        }
    }
    if (first) {
        accumulator->first = run;
        // Erasing by key throws on a JSON value that is not an object. The figures were already
        // read from `run`, so dropping them from this copy loses nothing.
        if (accumulator->first.record.is_object()) {
            accumulator->first.record.erase("figures");
            accumulator->first.record.erase("system_lines");
        }
    }
}

SetFigures set_figures(const ReportInput& input, const RunSet& set, int rates_only) {
    SetAccumulator accumulator;
    set_accumulator_begin(&accumulator, rates_only);
    // Run numbers are 1-based, and those outside the input are skipped.
    for (int run : set.runs)
        if (run >= 1 && run <= (int)input.runs.size())
            set_accumulate(&accumulator, input.runs[(size_t)run - 1]);
    return accumulator.figures;
}

Json set_statistic_record_of(const Json& first, const SetFigures& figures, SetStatistic statistic) {
    Json record = first;
    std::map<std::string, double> values;
    for (size_t i = 0; i < figures.figures.size(); ++i) {
        SampleSummary summary;
        // A figure without a usable sample gets no entry in `values`.
        if (!summarize_sample(figures.values[i], &summary)) continue;
        const std::string meaning = figure_meaning(figures.figures[i]);
        if (statistic == statistic_median) values[meaning] = summary.median;
        if (statistic == statistic_minimum) values[meaning] = summary.minimum;
        if (statistic == statistic_maximum) values[meaning] = summary.maximum;
        // Values 90, 100 and 110 have median 100 and deviations 10, 0 and 10, whose median is 10;
        // the spread is 0.1, stored as 10. With a median of 0 the spread is unknown and no entry
        // is made.
        if (statistic == statistic_spread && summary.spread_known)
            values[meaning] = 100 * summary.spread;
    }
    replace_figures(&record, values);
    return record;
}
