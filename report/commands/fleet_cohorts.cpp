/*
 * Reduces a record to the facts that shape its figures (processor, caches, memory, build), joins
 * them into a key that alike machines share, and judges one figure against its cohort's. The steps
 * build on each other: fleet_machine_of and fleet_build_of supply what fleet_cohort_key joins, and
 * fleet_spread_of must have run over a cohort's values before fleet_score_of or fleet_judge can
 * place one of them. Nothing is kept between calls. A figure that cannot be judged comes out as
 * NaN or 0, never as flagged.
 */
#include "report/commands/fleet_cohorts.h"

#include <algorithm>
#include <cmath>

#include "report/model/statistics.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// A whole number of a record as text; "" when it is none (a hostile
// record's huge or fractional value is not one).
std::string whole_text(const Json& object, const char* key) {
    if (!json_has_number(object, key)) return "";
    const double value = json_number(object, key);
    // NaN fails the negated range test too. 1e15 lies below 2^53, so a double still holds each
    // whole number up to it exactly and "%.0f" prints its true digits.
    if (!(value >= 0 && value <= 1e15) || value != std::floor(value)) return "";
    return format_text("%.0f", value);
}

// A larger unit is used only when it divides evenly, so different sizes never read alike in the
// cohort key: 1572864 gives "1536 KiB", not a rounded MiB figure.
std::string size_text(double bytes) {
    if (bytes >= 1048576 && std::fmod(bytes, 1048576) == 0)
        return format_text("%.0f MiB", bytes / 1048576);
    if (bytes >= 1024 && std::fmod(bytes, 1024) == 0) return format_text("%.0f KiB", bytes / 1024);
    return format_text("%.0f B", bytes);
}

double median_of(const std::vector<double>& values) {
    double median = NAN;
    sample_median(values, &median);
    return median;
}

}  // namespace

FleetMachine fleet_machine_of(const Json& record) {
    FleetMachine machine;
    const Json& processor = json_member(record, "processor");
    machine.model_name = json_text(processor, "model_name");
    machine.family = whole_text(processor, "family");
    machine.model = whole_text(processor, "model");
    machine.stepping = whole_text(processor, "stepping");
    const Json& caches = json_member(processor, "caches");
    std::vector<std::string> parts;
    if (caches.is_array())
        for (const Json& cache : caches) {
            const std::string level = whole_text(cache, "level");
            const std::string size = whole_text(cache, "size_bytes");
            if (level.empty() || size.empty()) continue;
            // std::stod cannot throw here: whole_text gave digits only, and the empty case was
            // skipped above.
            parts.push_back("L" + level + " " + json_text(cache, "type", "?") + " " +
                            size_text(std::stod(size)));
        }
    // A bounded list: a hostile record's thousand caches make one long key,
    // never a long legend (the legend cuts its text).
    if (parts.size() > 16) parts.resize(16);
    for (size_t i = 0; i < parts.size(); ++i) machine.caches += (i ? ", " : "") + parts[i];
    machine.memory_gib = -1;
    const std::string total = whole_text(json_member(record, "memory"), "total_bytes");
    // Rounds to the nearest GiB, so 250.9 and 251.4 both give 251. A recorded 0 stays 0, distinct
    // from the -1 of no record.
    if (!total.empty()) machine.memory_gib = std::llround(std::stod(total) / 1073741824.0);
    return machine;
}

std::string fleet_build_of(const Json& record) {
    const Json& build = json_member(record, "build");
    std::string text;
    // The fixed order of the keys makes equal builds give equal text, whatever order the record
    // holds them in.
    for (const char* key : {"compiler", "flags", "kernel_flags", "target"}) {
        const std::string part = json_text(build, key);
        if (part.empty()) continue;
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

std::string fleet_machine_text(const FleetMachine& machine) {
    std::string text =
        machine.model_name.empty() ? "processor not recorded" : shown_text(machine.model_name, 60);
    if (!machine.family.empty())
        text += " (family " + machine.family + " model " + machine.model + " stepping " +
                machine.stepping + ")";
    text += "; caches " + (machine.caches.empty() ? "-" : shown_text(machine.caches, 200));
    text +=
        "; memory " + (machine.memory_gib < 0 ? "-" : format_text("%lld GiB", machine.memory_gib));
    return text;
}

std::string fleet_cohort_key(const FleetMachine& machine, const std::vector<std::string>& builds) {
    // Without separators, family 6 model 143 and family 61 model 43 would both read "6143" and
    // merge two cohorts.
    std::string key = machine.model_name + "\x1f" + machine.family + "\x1f" + machine.model +
                      "\x1f" + machine.stepping + "\x1f" + machine.caches + "\x1f" +
                      format_text("%lld", machine.memory_gib);
    std::vector<std::string> sorted = builds;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& build : sorted) key += "\x1e" + build;
    return key;
}

// The field a rule does not use is NaN; comparisons with NaN are false, so it can flag nothing.
FleetRule fleet_score_rule(double score) { return {0, NAN, score}; }
FleetRule fleet_ratio_rule(double threshold) { return {1, threshold, NAN}; }

// For 10000, 10100, 9900, 10000 and 8000 the median is 10000, the deviations are 0, 100, 100, 0
// and 2000, and the MAD is 100: the slow value hardly moves either.
FleetSpread fleet_spread_of(const std::vector<double>& values) {
    FleetSpread spread = {(int)values.size(), NAN, NAN, 0};
    if (values.empty()) return spread;
    spread.median = median_of(values);
    std::vector<double> deviations;
    for (double value : values) deviations.push_back(std::fabs(value - spread.median));
    spread.mad = median_of(deviations);
    // fleet_judge divides by the median, hence the demand that it be above 0.
    spread.judged = spread.count >= fleet_min_judged && spread.median > 0 &&
                    std::isfinite(spread.median) && std::isfinite(spread.mad);
    return spread;
}

namespace {

int alike(double value, double median) {
    return std::fabs(value - median) <= fleet_equal_tolerance * std::fabs(median);
}

}  // namespace

double fleet_score_of(double value, const FleetSpread& spread) {
    if (!spread.judged || !std::isfinite(value)) return NAN;
    // Tested before the MAD, so a value equal to the median scores 0 even where the MAD is 0. With
    // median 10000 and MAD 100, 8000 scores -2000 / 148.26, about -13.5.
    if (alike(value, spread.median)) return 0;
    if (!(spread.mad > 0)) return NAN;
    const double score = (value - spread.median) / (fleet_mad_scale * spread.mad);
    return std::isfinite(score) ? score : NAN;
}

int fleet_judge(double value, const FleetSpread& spread, const FleetRule& rule) {
    if (!spread.judged || !std::isfinite(value)) return 0;
    const double ratio = value / spread.median;
    // A ratio equal to the threshold is not flagged: at 0.9 and median 10000, 8999 is flagged and
    // 9000 is not.
    if (rule.by_ratio) return ratio < rule.threshold ? -1 : 0;
    if (alike(value, spread.median)) return 0;
    // In 10000, 10000, 10000, 9950, 9800 the MAD is 0: 9950 (ratio 0.995) passes, 9800 (0.98) is
    // flagged.
    if (!(spread.mad > 0)) {
        if (ratio < 1 - fleet_alike_margin) return -1;
        return ratio > 1 + fleet_alike_margin ? 1 : 0;
    }
    // A NaN score fails both comparisons and gives 0. With median 10000, MAD 100 and limit 3.5,
    // 9480 is flagged and 9482 is not.
    const double score = fleet_score_of(value, spread);
    if (score < -rule.score) return -1;
    return score > rule.score ? 1 : 0;
}
