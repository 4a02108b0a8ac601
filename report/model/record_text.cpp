/*
 * Fields of a run record are turned into the short texts that tables and listings print. Absent
 * fields are left out of a text or replaced by "?" or the caller's fallback, so incomplete records
 * still give a line. The settings serve two ends through one helper: a readable list, or the
 * differences from another record, and a sorted key for comparing runs. Verdicts come in a full
 * and a short form, both putting the run's status in front when it did not complete.
 */
#include "report/model/record_text.h"

#include <ctype.h>

#include <algorithm>
#include <vector>

#include "livermore/log_texts.h"
#include "memory_test/log_texts.h"
#include "mflops/log_texts.h"
#include "report/model/run_facts.h"
#include "support/format_text.h"

namespace {

// The verdicts of a run that went as it should.
const char* const good_verdicts[] = {loops_as_expected_text, loops_consistent_text,
                                     mflops_all_same_verdict, memory_end_text};

// "name=value" of each setting of `record`, in its order: with `other`
// those it does not share, with `machine` 0 not those that are readings of
// the machine, not choices of the run: the memory test records the memory
// it found (ram_kb), which differs between nodes of one kind by a few KB.
std::vector<std::string> settings_items(const Json& record, const Json* other, int machine) {
    std::vector<std::string> items;
    const Json& settings = json_member(record, "settings");
    // Without `other` the record stands in for itself, so the object test below passes. An `other`
    // that has no settings object gives an empty list, not all the settings.
    const Json& others = json_member(other != nullptr ? *other : record, "settings");
    if (!settings.is_object() || !others.is_object()) return items;
    for (auto item = settings.begin(); item != settings.end(); ++item) {
        auto found = others.find(item.key());
        // Only equal values are dropped: n=100 passes=5 against n=100 passes=8 leaves "passes=5".
        // A setting found only in `other` is not listed.
        if (other != nullptr && found != others.end() && *found == *item) continue;
        if (!machine && item.key() == "ram_kb") continue;
        items.push_back(item.key() + "=" + json_value_text(*item));
    }
    return items;
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

}  // namespace

std::string record_build_text(const Json& record) {
    const Json& build = json_member(record, "build");
    std::vector<std::string> parts;
    // Empty members are skipped, so no stray commas appear between the parts.
    for (const char* key : {"compiler", "target", "flags", "platform"})
        if (!json_text(build, key).empty()) parts.push_back(json_text(build, key));
    return joined(parts, ", ");
}

std::string record_team_text(const Json& record, int details) {
    const Json& openmp = json_member(record, "openmp");
    if (!json_has_number(openmp, "team_size")) return "";
    const double size = json_number(openmp, "team_size");
    std::string team = threads_text(size);
    if (details) {
        // What was asked is shown only when it differs from the team: a team of 1 with 8 asked
        // adds " of 8 asked".
        if (json_has_number(openmp, "threads_asked") &&
            json_number(openmp, "threads_asked") != size)
            team += format_text(" of %.0f asked", json_number(openmp, "threads_asked"));
        if (!json_text(openmp, "how_chosen").empty())
            team += ", chosen by " + json_text(openmp, "how_chosen");
        if (!json_text(openmp, "limited_by").empty())
            team += ", limited by " + json_text(openmp, "limited_by");
    }
    // Outside the details, so the short form tells of a disturbance too.
    if (!json_text(openmp, "disturbance").empty())
        team += ", " + json_text(openmp, "disturbance") + " busy";
    return team;
}

std::string record_load_text(const Json& record, const char* key, int all) {
    const Json& load = json_member(record, key);
    if (!load.is_array() || load.empty()) return "";
    // For loads 0.52, 1.25 and 2 the short form is "0.5" and the full one "0.52 1.25 2.00".
    // Entries that are not numbers are left out of the full form without a placeholder.
    if (!all) return load[0].is_number() ? format_text("%.1f", load[0].get<double>()) : "";
    std::vector<std::string> values;
    for (const Json& value : load)
        if (value.is_number()) values.push_back(format_text("%.2f", value.get<double>()));
    return joined(values, " ");
}

std::string record_settings_text(const Json& record, const Json* other) {
    return joined(settings_items(record, other, 1), " ");
}

std::string record_settings_key(const Json& record) {
    std::vector<std::string> items = settings_items(record, nullptr, 0);
    // Sorting makes the key independent of the order in which a record holds its settings, and
    // leaving out ram_kb lets runs on like nodes share one.
    std::sort(items.begin(), items.end());
    return joined(items, " ");
}

std::string record_host_text(const Json& record, const char* fallback) {
    const std::string host = json_text(record, "host");
    const std::string model = json_text(json_member(record, "processor"), "model_name");
    // The fallback is used only when host and model are both empty; it becomes a std::string, so
    // it must not be null.
    if (host.empty()) return model.empty() ? fallback : model;
    return model.empty() ? host : host + " " + model;
}

int record_verdict_good(const std::string& verdict) {
    // The whole text must match, so a good verdict with anything added does not count as good.
    return std::find(std::begin(good_verdicts), std::end(good_verdicts), verdict) !=
           std::end(good_verdicts);
}

std::string record_verdict_text(const Json& record, int status) {
    const std::string state = json_text(record, "status", "?");
    const std::string verdict = json_text(record, "verdict");
    if (verdict.empty()) return state;
    // A nonzero `status` puts the state in front even of a completed run's verdict.
    return state == "completed" && !status ? verdict : state + ": " + verdict;
}

std::string record_short_verdict(const Json& record) {
    static const char* const shorter[][2] = {
        {loops_as_expected_text, "as expected"},   {loops_consistent_text, "consistent with first"},
        {mflops_all_same_verdict, "all the same"}, {mflops_no_calc_text, "no calculations?"},
        {loops_no_sse2_text, "no SSE2"},           {loops_no_sse_text, "no SSE"}};
    const std::string status = json_text(record, "status", "?");
    std::string verdict = json_text(record, "verdict");
    // Verdicts without a short form, such as memory_end_text, pass through unchanged.
    for (const auto& pair : shorter)
        if (verdict == pair[0]) verdict = pair[1];
    if (status == "completed") return verdict;
    std::string lower = verdict;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    // A verdict that only repeats the status is not shown twice: "Failed" with status "failed"
    // gives "[failed]".
    if (lower == status || verdict.empty()) return "[" + status + "]";
    return "[" + status + "] " + verdict;
}

std::string record_short_date(const Json& record) {
    std::string text = json_text(record, "start_time");
    // Shorter times are returned as they stand, which also keeps index 10 below in range.
    if (text.size() < 16) return text.empty() ? "?" : text;
    text = text.substr(0, 16);
    // In a time like YYYY-MM-DDThh:mm:ss index 10 is the T between date and time; the seconds are
    // already cut off.
    text[10] = ' ';
    return text;
}
