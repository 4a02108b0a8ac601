/*
 * Lays out a plain-text table with one row for each run that started at or after a given moment,
 * in input order. summary_text picks the runs by their parsed start times, has the other functions
 * turn each record into cells, and measures the finished cells before it pads them into lines.
 * Times are compared as seconds since 1970 in UTC, so records with different offsets can be mixed.
 * Missing fields do not stop a row: they show as "?", "-", an empty cell or a warning.
 */
#include "report/summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "report/commands.h"
#include "report/figures.h"
#include "report/terminal_text.h"
#include "support/format_text.h"

namespace {

// Reads `count` digits at text[*at]; 0 when they are not there.
int read_digits(const std::string& text, size_t* at, int count, int* value) {
    *value = 0;
    // `at` is a cursor shared by successive calls. After a failure it rests on the offending
    // character and `value` holds a partial number, so the caller has to give up, as summary_time
    // does.
    for (int i = 0; i < count; ++i, ++*at) {
        if (*at >= text.size() || text[*at] < '0' || text[*at] > '9') return 0;
        *value = *value * 10 + (text[*at] - '0');
    }
    return 1;
}

int read_separator(const std::string& text, size_t* at, char separator) {
    if (*at >= text.size() || text[*at] != separator) return 0;
    ++*at;
    return 1;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
long long days_from_civil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. 1970-01-01 becomes year 1969, era 4, year_of_era 369, day_of_year 306,
    // day_of_era 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    // Division truncates toward zero, so a negative year is shifted by 399 first to round down: -1
    // gives era -1, not 0.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long year_of_era = year - era * 400;
    // March to July have 153 days in five months, and the formula spreads them as 31, 30, 31, 30,
    // 31: March 1 gives 0, April 1 gives 155 / 5 = 31.
    const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The verdicts of a run that went as it should.
const char* const good_verdicts[] = {"Numeric results were as expected",
                                     "Numeric results were consistent with first",
                                     "All results the same", "End of test"};

// Returns a shared null when the key is absent, so lookups can be chained without checks.
// Otherwise the reference points into `object`, which must outlive it.
const Json& member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object()) return none;
    auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// Needs at least one value, since an empty list would index before its start; summary_headline
// creates a band's list only when adding to it. The copy leaves the caller's order alone. {4, 1,
// 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A figure of the table in at most 9 characters: one decimal below 1000.
std::string rate_text(double value) {
    // The limit is 999.95 because "%.1f" would round from there to "1000.0". Negative values and
    // NaN fail both tests and take the exponent form: -12.5 becomes "-1.25e+01".
    if (value >= 0 && value < 999.95) return format_text("%.1f", value);
    if (value >= 0 && value < 99999999.5) return format_text("%.0f", value);
    return format_text("%.2e", value);
}

// Gives "?" when either time is unreadable, the end precedes the start, or the span exceeds
// 1000000 seconds, about 11.6 days.
std::string wall_text(const Json& record) {
    long long start = 0, end = 0;
    if (!summary_time(json_text(record, "start_time"), &start) ||
        !summary_time(json_text(record, "end_time"), &end) || end < start || end - start > 1000000)
        return "?";
    return format_text("%lld s", end - start);
}

// A completed run shows its verdict alone; another status is put in front of it, and without a
// verdict the status stands by itself.
std::string verdict_of(const Json& record) {
    const std::string status = json_text(record, "status", "?");
    const std::string verdict = json_text(record, "verdict");
    if (status == "completed" || verdict.empty()) return verdict.empty() ? status : verdict;
    return status + ": " + verdict;
}

}  // namespace

// Writes `seconds` only on success. A time without an offset or 'Z' counts as UTC.
int summary_time(const std::string& text, long long* seconds) {
    size_t at = 0;
    int year, month, day, hour, minute, second;
    if (!read_digits(text, &at, 4, &year) || !read_separator(text, &at, '-') ||
        !read_digits(text, &at, 2, &month) || !read_separator(text, &at, '-') ||
        !read_digits(text, &at, 2, &day) || !read_separator(text, &at, 'T') ||
        !read_digits(text, &at, 2, &hour) || !read_separator(text, &at, ':') ||
        !read_digits(text, &at, 2, &minute) || !read_separator(text, &at, ':') ||
        !read_digits(text, &at, 2, &second))
        return 0;
    // Hour, minute and second need no lower bound, as read_digits accepts no sign. Second 60
    // admits a leap second, which equals the next minute's second 0.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return 0;
    long long offset = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int hours, minutes;
        if (!read_digits(text, &at, 2, &hours) || !read_separator(text, &at, ':') ||
            !read_digits(text, &at, 2, &minutes) || hours > 23 || minutes > 59)
            return 0;
        // The offset is later subtracted to reach UTC: 12:00:00+02:00 gives 7200 and so 10:00:00.
        offset = sign * (hours * 3600LL + minutes * 60LL);
    } else if (at < text.size() && text[at] == 'Z') {
        ++at;
    }
    // Leftover characters, such as a fraction of a second, make the whole text invalid.
    if (at != text.size()) return 0;
    *seconds =
        days_from_civil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second - offset;
    return 1;
}

std::string summary_headline(const Json& record) {
    const std::string family = program_family(json_text(record, "program"));
    const std::vector<Figure> figures = run_figures(record);
    if (family == "loops") {
        for (const Figure& f : figures)
            if (f.table == "ratings" && f.measure == "geometric" && std::isfinite(f.value) &&
                json_text(f.key_columns, "scope") == "overall")
                return rate_text(f.value) + " MFLOPS overall geometric mean";
        return "";
    }
    if (family == "memory") {
        static const char* const bands[] = {"L1", "L2", "L3", "memory"};
        std::map<std::string, std::vector<double>> by_band;
        for (const Figure& f : figures)
            if (f.table == "transfers" && f.measure == "mbps" && std::isfinite(f.value))
                by_band[figure_group(f, record)].push_back(f.value);
        if (by_band.empty()) return "";
        std::string text;
        // The fixed list sets the order and keeps a band without figures visible, as in "L1 5200
        // L2 - L3 - memory 900.0 MB/s median". Groups outside the list are not shown.
        for (const char* band : bands) {
            auto found = by_band.find(band);
            text += std::string(band) + " " +
                    (found == by_band.end() ? "-" : rate_text(median(found->second))) + " ";
        }
        return text + "MB/s median";
    }
    if (family == "mflops") {
        // -1 lies below the default of 0 for a missing "words", so it also marks that nothing
        // matched. The largest word count wins, and the first figure is kept on a tie.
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
        if (words < 0) return "";
        return rate_text(rate) + format_text(" MFLOPS, 32 ops %.0f words", words);
    }
    return "";
}

std::string summary_warning(const Json& record) {
    std::vector<std::string> warnings;
    const std::string status = json_text(record, "status");
    if (status != "completed") warnings.push_back("not completed");
    const Json& complete = member(record, "log_complete");
    if (complete.is_boolean() && !complete.get<bool>()) warnings.push_back("log incomplete");
    const std::string verdict = json_text(record, "verdict");
    // The match is exact, and a completed run with no verdict is flagged too. Other runs already
    // carry "not completed".
    if (status == "completed" && std::find(std::begin(good_verdicts), std::end(good_verdicts),
                                           verdict) == std::end(good_verdicts))
        warnings.push_back("see the verdict");
    const std::string disturbance = json_text(member(record, "openmp"), "disturbance");
    if (!disturbance.empty()) warnings.push_back("disturbed: " + disturbance);
    const Json& load = member(record, "load_average_start");
    // A missing processor count reads as 0, which nearly any load would reach; the test for at
    // least 1 keeps that from raising a warning.
    const double processors = json_number(member(record, "processor"), "available_cpus");
    if (load.is_array() && !load.empty() && load[0].is_number() && processors >= 1 &&
        load[0].get<double>() >= processors)
        warnings.push_back(format_text("load %.1f at start on %.0f processors",
                                       load[0].get<double>(), processors));
    std::string text;
    for (const std::string& warning : warnings) text += (text.empty() ? "" : "; ") + warning;
    return text;
}

// Runs whose start time cannot be read are left out, and a start equal to `since` counts. The list
// holds pointers into `input`, so no record is copied.
int summary_text(const ReportInput& input, long long since, std::string* text) {
    std::vector<const ReportRun*> runs;
    for (const ReportRun& run : input.runs) {
        long long start = 0;
        if (summary_time(json_text(run.record, "start_time"), &start) && start >= since)
            runs.push_back(&run);
    }
    if (runs.empty()) {
        *text = "no runs since the suite run began\n";
        return 0;
    }
    // The columns fit their widest entry; texts of a record are escaped and cut.
    struct Row {
        std::string cells[5];
    };
    // The titles are an ordinary first row, so they count towards the widths and are padded alike.
    std::vector<Row> rows = {{{"program", "wall", "headline figure", "verdict", "warning"}}};
    for (const ReportRun* run : runs) {
        const Json& record = run->record;
        // Texts are escaped before they are cut, so the limits apply to what is printed. Wall time
        // and headline consist of numbers and fixed words and skip both steps.
        rows.push_back(
            {{cut_text(terminal_text(json_text(record, "program", "?")), 16), wall_text(record),
              summary_headline(record), cut_text(terminal_text(verdict_of(record)), 44),
              cut_text(terminal_text(summary_warning(record)), 80)}});
    }
    // Each width is the maximum over its column, so the unsigned subtraction that pads the wall
    // time cannot wrap below zero.
    size_t widths[5] = {0, 0, 0, 0, 0};
    for (const Row& row : rows)
        for (int c = 0; c < 5; ++c) widths[c] = std::max(widths[c], text_width(row.cells[c]));
    std::string out;
    for (const Row& row : rows) {
        std::string line;
        for (int c = 0; c < 5; ++c) {
            // The wall time stands right-aligned; the last column is not padded.
            if (c == 1)
                line += std::string(widths[c] - text_width(row.cells[c]), ' ') + row.cells[c];
            else if (c == 4)
                line += row.cells[c];
            else
                line += fit_text(row.cells[c], widths[c]);
            if (c < 4) line += "  ";
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    *text = out;
    // The title row is not counted.
    return (int)runs.size();
}
