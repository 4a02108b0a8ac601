#include "report/model/headline.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "report/model/figures.h"
#include "report/model/memory_bands.h"
#include "report/model/run_facts.h"
#include "report/model/statistics.h"
#include "support/format_text.h"
#include "support/openmp_team.h"

const char team_cut_mark[] = "!";
const char team_cut_legend[] = "! team cut below the processors allowed:";

namespace {

// The values' names, which a headline points to.
const char* const memory_bands[] = {"L1", "L2", "L3", "memory"};
const char geometric_mean[] = "geometric mean";
const char thirty_two_ops[] = "32 ops";
// The memory test's one value when the run does not say its cache sizes.
const char all_sizes[] = "all sizes";

double median_or_nan(const std::vector<double>& values) {
    double median = NAN;
    if (values.empty() || !sample_median(values, &median)) return NAN;
    return median;
}

}  // namespace

// Why these figures: each is the one of its benchmark that compares best
// between runs and machines, and one that every complete run has.
// - Livermore: the overall geometric mean is the rating the program itself
//   prints over all its kernels; no one kernel stands for the others, and
//   the geometric mean is not carried by the fastest few as the maximum and
//   the average are.
// - Memory test: MB/s depends first on where the arrays fit, and the sizes
//   a run covers (Auto, KB) and the caches differ between machines. The
//   median of each band of the caches the run's team reaches compares like with like
//   (a machine's L2 with another's L2), the median is not moved by the
//   sizes at a band's edge, and a band a run did not reach stays empty
//   rather than being filled from another band. The largest cell (L1 on
//   most machines) says nothing of the memory.
// - MFLOPS: the 32-operation test does 32 operations per word it loads, so
//   it measures the arithmetic rather than the memory (the 2-operation test
//   at 40 MB measures the memory, which the memory test covers); at the
//   largest size it runs the fewest passes, so the OpenMP builds' fork and
//   join per pass weighs least. A median over the nine cells would mix
//   the memory-bound ones in, and which sizes are in cache differs between
//   machines.
RunHeadline run_headline(const Json& record) {
    const RunHeadline none = {"", {}, {}, 0};
    const std::string family = program_family(json_text(record, "program"));
    const std::vector<Figure> figures = run_figures(record);
    if (family == "loops") {
        for (const Figure& f : figures)
            if (f.table == "ratings" && f.measure == "geometric" && std::isfinite(f.value) &&
                json_text(f.key_columns, "scope") == "overall")
                return {family, {geometric_mean}, {f.value}, 0};
        return none;
    }
    if (family == "memory") {
        // The bands of the run's caches and team, as compare groups them;
        // "all" for every size when the caches are not known. A size
        // between the caches and memory ("cache or memory") is in none.
        const MemoryBands bands = record_memory_bands(record);
        std::map<std::string, std::vector<double>> by_band;
        for (const Figure& f : figures)
            if (f.table == "transfers" && f.measure == "mbps" && std::isfinite(f.value))
                by_band[memory_band(bands, json_number(f.key_columns, "kb_used") * 1000.0)]
                    .push_back(f.value);
        if (by_band.empty()) return none;
        if (by_band.count("all")) return {family, {all_sizes}, {median_or_nan(by_band["all"])}, 0};
        RunHeadline headline = {family, {}, {}, 0};
        for (const char* band : memory_bands) {
            auto found = by_band.find(band);
            headline.labels.push_back(band);
            headline.values.push_back(found == by_band.end() ? NAN : median_or_nan(found->second));
        }
        return headline;
    }
    if (family == "mflops") {
        double words = -1, rate = 0;
        for (const Figure& f : figures) {
            if (f.table != "tests" || f.measure != "mflops" || !std::isfinite(f.value)) continue;
            if (json_number(f.key_columns, "ops_per_word") != 32) continue;
            const double w = json_number(f.key_columns, "words");
            if (w > words) {
                words = w;
                rate = f.value;
            }
        }
        if (words < 0) return none;
        return {family, {thirty_two_ops}, {rate}, words};
    }
    return none;
}

const char* headline_unit(const RunHeadline& headline) {
    if (headline.family == "memory") return "MB/s";
    if (headline.family == "loops" || headline.family == "mflops") return "MFLOPS";
    return "";
}

std::string headline_value_text(double value) {
    if (std::isnan(value)) return "-";
    if (value >= 0 && value < 999.95) return format_text("%.1f", value);
    if (value >= 0 && value < 99999999.5) return format_text("%.0f", value);
    return format_text("%.2e", value);
}

std::string headline_text(const RunHeadline& headline) {
    if (headline.family.empty() || headline.values.empty()) return "";
    if (headline.values.size() == 1)
        return headline_value_text(headline.values[0]) + " " + headline_unit(headline);
    std::string text;
    for (size_t i = 0; i < headline.values.size() && i < headline.labels.size(); ++i)
        text +=
            std::string(headline.labels[i]) + " " + headline_value_text(headline.values[i]) + " ";
    return text + headline_unit(headline);
}

std::string headline_long_text(const RunHeadline& headline) {
    const std::string text = headline_text(headline);
    if (text.empty()) return text;
    if (headline.family == "loops") return text + " overall geometric mean";
    if (headline.family == "mflops")
        return text + format_text(", 32 ops %.0f words", headline.words);
    if (headline.values.size() == 1) return text + ", median of all sizes";
    return text;
}

int headline_comparable(const RunHeadline& a, const RunHeadline& b) {
    if (a.family.empty() || a.family != b.family || a.labels.size() != b.labels.size() ||
        a.words != b.words)
        return 0;
    for (size_t i = 0; i < a.labels.size(); ++i)
        if (strcmp(a.labels[i], b.labels[i]) != 0) return 0;
    return 1;
}

void headline_median_begin(HeadlineMedian* median) {
    median->kind = {"", {}, {}, 0};
    median->count = 0;
    median->values.clear();
}

void headline_median_add(HeadlineMedian* median, const RunHeadline& headline) {
    if (headline.family.empty()) return;
    if (median->kind.family.empty()) {
        median->kind = headline;
        median->count = headline.values.size();
    }
    if (!headline_comparable(median->kind, headline) || headline.values.size() != median->count)
        return;
    median->values.insert(median->values.end(), headline.values.begin(), headline.values.end());
    median->kind.values.clear();
    median->kind.values.shrink_to_fit();
}

RunHeadline headline_median_of(const HeadlineMedian& median) {
    RunHeadline headline = median.kind;
    headline.values.assign(median.count, NAN);
    for (size_t i = 0; i < median.count; ++i) {
        std::vector<double> values;
        for (size_t at = i; at < median.values.size(); at += median.count)
            if (!std::isnan(median.values[at])) values.push_back(median.values[at]);
        headline.values[i] = median_or_nan(values);
    }
    return headline;
}

RunHeadline headline_median(const std::vector<RunHeadline>& headlines) {
    HeadlineMedian median;
    headline_median_begin(&median);
    for (const RunHeadline& headline : headlines) headline_median_add(&median, headline);
    return headline_median_of(median);
}

RunTeam run_team(const Json& record) {
    RunTeam team = {0, 0, ""};
    const Json& openmp = json_member(record, "openmp");
    const double size = json_number(openmp, "team_size", 0);
    // A size no machine has is a record from elsewhere, not a team.
    if (!(size >= 1 && size <= 1048576)) return team;
    team.size = (int)size;
    const double processors = json_number(json_member(record, "processor"), "available_cpus", 0);
    if (processors >= 1 && processors <= 1048576) team.processors = (int)processors;
    const std::string limited_by = json_text(openmp, "limited_by");
    const std::string how = json_text(openmp, "how_chosen");
    std::string why;
    if (!limited_by.empty()) {
        // The limit decided the size last. It is named as the programs name
        // it; a record from elsewhere holding another text has none of it
        // printed.
        why = "not explained";
        for (int32_t limit = 1; limit < team_limit_count; ++limit)
            if (limited_by == team_limit_name(limit)) why = limited_by;
    } else if (how == "processors free of other work")
        why = "busy";
    else if (how == "CPU quota")
        why = "CPU quota";
    else if (how == "OMP_NUM_THREADS")
        why = "OMP_NUM_THREADS";
    if (team.processors > 0) {
        if (team.size < team.processors) team.cut = why.empty() ? "not explained" : why;
    } else if (!limited_by.empty() || why == "busy" || why == "CPU quota") {
        // By the team rule these leave the team below its processors.
        team.cut = why;
    }
    return team;
}

namespace {

std::string threads_text(int low, int high) {
    if (low == high) return ::threads_text(low);
    return format_text("%d-%d threads", low, high);
}

// The smallest and largest team of those that have one and whether any
// was cut; 0 when none has a team.
int team_span(const std::vector<RunTeam>& teams, int* low, int* high, int* cut) {
    *low = *high = *cut = 0;
    for (const RunTeam& team : teams) {
        if (team.size <= 0) continue;
        if (*low == 0 || team.size < *low) *low = team.size;
        if (team.size > *high) *high = team.size;
        if (!team.cut.empty()) *cut = 1;
    }
    return *low > 0;
}

}  // namespace

std::string run_team_text(const RunTeam& team) { return teams_text({team}); }

std::string teams_text(const std::vector<RunTeam>& teams) {
    int low, high, cut;
    if (!team_span(teams, &low, &high, &cut)) return "";
    return threads_text(low, high) + (cut ? team_cut_mark : "");
}

std::string teams_short_text(const std::vector<RunTeam>& teams) {
    int low, high, cut;
    if (!team_span(teams, &low, &high, &cut)) return "";
    return (low == high ? format_text("%d", low) : format_text("%d-%d", low, high)) +
           (cut ? team_cut_mark : "");
}

std::string team_cut_text(const RunTeam& team) {
    if (team.size <= 0 || team.cut.empty()) return "";
    if (team.processors > 0)
        return format_text("%d of %d, %s", team.size, team.processors, team.cut.c_str());
    return threads_text(team.size, team.size) + ", " + team.cut;
}
