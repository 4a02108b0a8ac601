/*
 * Turns run records into dated series per machine, program and headline figure, searches each for
 * steps, and writes the result as text, CSV, JSON or a page section. history_command gathers the
 * records into one ReportInput, build_histories groups, sorts and searches them, and the writers
 * only format the finished vector. Each point keeps pointers to records inside that input, so the
 * input must be complete before build_histories runs. A step and its changed fields share one
 * index in search.steps and changes, so the two must stay equally long.
 */
#include "report/commands/history.h"

#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "report/commands/page.h"
#include "report/model/headline.h"
#include "report/model/record_times.h"
#include "report/model/sets.h"
#include "report/model/statistics.h"
#include "report/model/terminal_text.h"
#include "report/read/input_files.h"
#include "report/read/read_files.h"
#include "support/format_text.h"

namespace {

// The machine a record ran on: its node, else its host; "" when neither.
std::string machine_of(const Json& record) {
    const std::string node = json_text(record, "node");
    return node.empty() ? json_text(record, "host") : node;
}

// "2026-12-24T14:36:05+00:00" -> "2026-12-24 14:36".
std::string short_date(const std::string& text) {
    // Nothing is parsed: the first 16 bytes are kept and the one at index 10, the T, is
    // overwritten. A shorter text comes back unchanged, and an empty one as "?".
    if (text.size() < 16) return text.empty() ? "?" : text;
    std::string out = text.substr(0, 16);
    out[10] = ' ';
    return out;
}

// From 9999.9995 on, three decimals would round up to 10000.000, so the exponent form takes over
// there. 1.25 gives "1.250" and 12345.6 gives "1.23e+04".
std::string ratio_text(double ratio) {
    return format_text(ratio < 9999.9995 ? "%.3f" : "%.2e", ratio);
}

// With three decimals a p below 0.0005 would read 0.000, so small ones keep two significant digits
// instead: 0.00042 stays "0.00042", while 0.0312 becomes "0.031".
std::string p_text(double p) { return p < 0.001 ? format_text("%.2g", p) : format_text("%.3f", p); }

std::string figure_name(const History& history) {
    std::string name = history.figure;
    if (history.words > 0) name += format_text(" %.0f words", history.words);
    return name;
}

}  // namespace

// Works in three stages: runs are split by set and machine, each such group adds one point per
// headline label to the history of its key, and then each history is sorted, trimmed and searched.
// *undated is reset here and counts groups, not single runs.
std::vector<History> build_histories(const ReportInput& input, const HistoryOptions& options,
                                     int* undated) {
    *undated = 0;
    const SetGrouping grouping = group_sets(input);
    std::map<std::string, History> by_key;
    for (const RunSet& set : grouping.sets) {
        // The set's completed runs with a headline, by machine (one
        // series holds one machine's runs, unless clones share a host
        // name), each machine's of the kind of its first.
        std::map<std::string, std::vector<const ReportRun*>> by_machine;
        // Parallel to by_machine: under one machine, entry i of both vectors belongs to the same
        // run, so a run must be added to both or to neither.
        std::map<std::string, std::vector<RunHeadline>> machine_headlines;
        for (int number : set.runs) {
            // Run numbers in a set count from 1, the vector from 0.
            const ReportRun& run = input.runs[(size_t)number - 1];
            if (json_text(run.record, "status") != "completed") continue;
            const RunHeadline headline = run_headline(run.record);
            if (headline.family.empty()) continue;
            std::vector<RunHeadline>& headlines = machine_headlines[machine_of(run.record)];
            // The first accepted run decides what the group measures. A later one of another kind
            // is dropped without being counted, since a median over both would mean nothing.
            if (!headlines.empty() && !headline_comparable(headlines[0], headline)) continue;
            by_machine[machine_of(run.record)].push_back(&run);
            headlines.push_back(headline);
        }
        for (const auto& machine_runs : by_machine) {
            const std::vector<const ReportRun*>& runs = machine_runs.second;
            const std::vector<RunHeadline>& headlines = machine_headlines[machine_runs.first];
            // The group's date and program come from its first run alone. If that start time
            // cannot be read, the whole group is left out and adds one to *undated.
            const Json& first = runs.front()->record;
            const std::string machine = machine_of(first), program = json_text(first, "program");
            // Both filters come before the date check, so *undated counts only groups that the
            // options select.
            if (!options.node.empty() && machine != options.node) continue;
            if (!options.program.empty() && program != options.program) continue;
            long long time = 0;
            if (!record_time(json_text(first, "start_time"), &time)) {
                ++*undated;
                continue;
            }
            const RunHeadline median = headline_median(headlines);
            for (size_t i = 0; i < median.values.size() && i < median.labels.size(); ++i) {
                // A step is told as a ratio, which needs figures above zero. Written as a negated
                // comparison and a finite test, this drops zero, negative, infinite and NaN
                // medians; the group's other labels still get their points.
                if (!std::isfinite(median.values[i]) || !(median.values[i] > 0)) continue;
                // Starting from the median keeps the range finite and around it even when some
                // runs lack this value. Runs of 10, 12 and 11 have the median 11 and widen the
                // range to 10 and 12.
                double low = median.values[i], high = median.values[i];
                for (const RunHeadline& h : headlines)
                    if (i < h.values.size() && std::isfinite(h.values[i])) {
                        low = std::min(low, h.values[i]);
                        high = std::max(high, h.values[i]);
                    }
                // The line feeds keep the parts apart, and 17 significant digits give different
                // sizes different keys. The map's order is the output order, with sizes compared
                // as text: 10000 comes before 2000.
                const std::string key = machine + "\n" + program + "\n" + median.labels[i] +
                                        format_text("\n%.17g", median.words);
                History& history = by_key[key];
                if (history.points.empty()) {
                    history.machine = machine;
                    history.program = program;
                    history.figure = median.labels[i];
                    history.unit = headline_unit(median);
                    history.words = median.words;
                    history.dropped = 0;
                }
                // first is a reference into the input, so its address is that of the record itself
                // and stays good after this loop ends.
                history.points.push_back({json_text(first, "start_time"), time, set.series,
                                          (int)runs.size(), median.values[i], low, high, &first,
                                          &runs.back()->record});
            }
        }
    }
    std::vector<History> histories;
    for (auto& entry : by_key) {
        History& history = entry.second;
        // Points are added in the order of the sets, which need not be that of their dates. The
        // stable sort leaves runs of the same second in set order, so the result is repeatable.
        std::stable_sort(
            history.points.begin(), history.points.end(),
            [](const HistoryPoint& a, const HistoryPoint& b) { return a.time < b.time; });
        // The oldest are at the front after the sort: of 1003 points the first 3 go and dropped is
        // 3. Trimming has to come before the search, because a step's position is an index into
        // the points that remain.
        if (history.points.size() > history_max_runs) {
            history.dropped = (int)(history.points.size() - history_max_runs);
            history.points.erase(history.points.begin(),
                                 history.points.begin() + (long)history.dropped);
        }
        std::vector<double> values;
        for (const HistoryPoint& point : history.points) values.push_back(point.median);
        history.search = find_steps(values, options.alpha);
        // step.at is the first point after the step. For at = 5 the last record of point 4 is
        // compared with the first record of point 5, the two runs closest to the change on either
        // side.
        for (const HistoryStep& step : history.search.steps)
            history.changes.push_back(
                context_changes(*history.points[step.at - 1].last, *history.points[step.at].first));
        histories.push_back(std::move(history));
    }
    return histories;
}

// The median and spread in each heading are worked out here over all points kept, across any
// steps. alpha is only printed, so it must be the level that build_histories searched with.
std::string history_text(const std::vector<History>& histories, double alpha) {
    std::string out;
    for (const std::string& line : wrap_text(
             format_text(
                 "Each machine's headline figures in date order, a set of "
                 "repetitions as its median. A step: the rank test of the runs "
                 "before and after it gives p < %g over the splits tried, and the change is beyond "
                 "the spread (MAD/median) on both sides.",
                 alpha),
             80))
        out += line + "\n";
    for (const History& history : histories) {
        out += "\n" + shown_text(history.machine.empty() ? "?" : history.machine, 200) + "  " +
               shown_text(history.program, 40) + "  " + figure_name(history) + " (" + history.unit +
               ")\n";
        // front and back need at least one point. build_histories guarantees it, as it creates a
        // history only when it has a point to add.
        const HistoryPoint& first = history.points.front();
        const HistoryPoint& last = history.points.back();
        std::vector<double> values;
        for (const HistoryPoint& point : history.points) values.push_back(point.median);
        SampleSummary all;
        summarize_sample(values, &all);
        out += format_text(
            "  %d run%s, %s to %s; median %s", (int)history.points.size(),
            history.points.size() == 1 ? "" : "s", shown_text(short_date(first.date), 16).c_str(),
            shown_text(short_date(last.date), 16).c_str(), headline_value_text(all.median).c_str());
        // A single run has no scatter to report. The spread is a fraction, so 0.034 is shown as
        // 3.4%.
        if (all.spread_known && history.points.size() > 1)
            out += format_text(", spread %.1f%%", 100 * all.spread);
        out += "\n";
        if (history.dropped > 0)
            out += format_text("  (the %d oldest runs left out: a history keeps its newest %d)\n",
                               history.dropped, (int)history_max_runs);
        // An unjudged history must be told apart from one that was searched without finding a
        // step, so this test comes before the one for an empty step list.
        if (!history.search.judged) {
            out += format_text("  %d run%s: too few to judge a step; needs at least %d\n",
                               (int)history.points.size(), history.points.size() == 1 ? "" : "s",
                               (int)history.search.needs);
            continue;
        }
        if (history.search.steps.empty()) {
            out += "  no step\n";
            continue;
        }
        for (size_t s = 0; s < history.search.steps.size(); ++s) {
            const HistoryStep& step = history.search.steps[s];
            out += format_text("  step at %s: ratio %s (%s -> %s %s, p %s)\n",
                               shown_text(short_date(history.points[step.at].date), 16).c_str(),
                               ratio_text(step.ratio).c_str(),
                               headline_value_text(step.before_median).c_str(),
                               headline_value_text(step.after_median).c_str(), history.unit.c_str(),
                               p_text(step.p).c_str());
            const std::vector<ContextChange>& changes = history.changes[s];
            if (changes.empty()) {
                out +=
                    "    no recorded field differs between the last run before and the first "
                    "after\n";
                continue;
            }
            // The length limits keep one huge recorded value from flooding the terminal.
            for (const ContextChange& change : changes)
                out += folded_lines(
                    "    " + shown_text(change.field, 200) + ": ", 8,
                    shown_text(change.before, 1000) + " -> " + shown_text(change.after, 1000));
            const std::string note = setup_note(changes);
            // Wrapped at 74 because four blanks are put in front, which keeps the lines within 80
            // columns.
            if (!note.empty())
                for (const std::string& line : wrap_text("note: " + note + ".", 74))
                    out += "    " + line + "\n";
        }
    }
    return out;
}

// Each row must have the 18 columns of the heading: 8 in lead, 6 for the step and 4 for the
// changed field. A new column means changing the heading, the full row and both rows padded with
// commas.
std::string history_csv(const std::vector<History>& histories) {
    std::string out =
        "machine,program,figure,unit,words,runs,judged,needs,step,date,ratio,before_median,"
        "after_median,p,field,before,after,setup\n";
    for (const History& history : histories) {
        const std::string lead =
            csv_field(history.machine) + "," + csv_field(history.program) + "," +
            csv_field(history.figure) + "," + history.unit + "," +
            (history.words > 0 ? format_text("%.0f", history.words) : std::string()) + "," +
            format_text("%d,%d,%d", (int)history.points.size(), history.search.judged,
                        (int)history.search.needs);
        // Covers unjudged histories as well; the judged column tells the two cases apart. The ten
        // commas stand for the 6 step and 4 field columns.
        if (history.search.steps.empty()) {
            out += lead + ",,,,,,,,,,\n";
            continue;
        }
        for (size_t s = 0; s < history.search.steps.size(); ++s) {
            const HistoryStep& step = history.search.steps[s];
            // Steps are numbered from 1 here. The medians are written with 17 significant digits
            // so that reading them back gives the same double, while ratio and p are rounded to 6.
            const std::string at = lead + format_text(",%d,", (int)s + 1) +
                                   csv_field(history.points[step.at].date) +
                                   format_text(",%.6g,%.17g,%.17g,%.6g", step.ratio,
                                               step.before_median, step.after_median, step.p);
            // Without this row a step for which no recorded field differs would vanish from the
            // table.
            if (history.changes[s].empty()) out += at + ",,,,\n";
            for (const ContextChange& change : history.changes[s])
                out += at + "," + csv_field(change.field) + "," + csv_field(change.before) + "," +
                       csv_field(change.after) + "," + (change.setup ? "1" : "0") + "\n";
        }
    }
    return out;
}

std::string history_json(const std::vector<History>& histories, double alpha) {
    Json all;
    all["alpha"] = alpha;
    all["spread"] = "median absolute deviation / median";
    all["histories"] = Json::array();
    for (const History& history : histories) {
        Json h;
        h["machine"] = history.machine;
        h["program"] = history.program;
        h["figure"] = history.figure;
        h["unit"] = history.unit;
        // A figure without a size gets null, not 0, so a reader cannot take it for a size of zero.
        h["words"] = history.words > 0 ? Json(history.words) : Json();
        // The conditional makes this a JSON true or false even where the field is an integer flag.
        h["judged"] = history.search.judged ? true : false;
        h["needs"] = history.search.needs;
        h["left_out"] = history.dropped;
        h["runs"] = Json::array();
        for (const HistoryPoint& point : history.points)
            h["runs"].push_back({{"start_time", point.date},
                                 {"series", point.series.empty() ? Json() : Json(point.series)},
                                 {"repetitions", point.runs},
                                 {"median", point.median},
                                 {"minimum", point.minimum},
                                 {"maximum", point.maximum}});
        h["steps"] = Json::array();
        for (size_t s = 0; s < history.search.steps.size(); ++s) {
            const HistoryStep& step = history.search.steps[s];
            Json changes = Json::array();
            for (const ContextChange& change : history.changes[s])
                changes.push_back({{"field", change.field},
                                   {"before", change.before},
                                   {"after", change.after},
                                   {"setup", change.setup ? true : false}});
            // "run" is the index from 0 of the first run after the step, counted in the "runs"
            // array above, thus after the oldest were left out.
            h["steps"].push_back(
                {{"start_time", history.points[step.at].date},
                 {"run", step.at},
                 {"ratio", step.ratio},
                 {"before_median", step.before_median},
                 {"after_median", step.after_median},
                 {"before_spread", step.before_spread},
                 {"after_spread", step.after_spread},
                 {"p", step.p},
                 {"changes", changes},
                 {"setups_differ", changes_of_setup(history.changes[s]) ? true : false}});
        }
        all["histories"].push_back(h);
    }
    // With the default handler dump throws on a string that is not valid UTF-8. With replace, the
    // bad bytes become U+FFFD and the rest of the output is kept.
    return all.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Copies the chosen runs, numbered from 1, into an input of its own and skips numbers out of
// range. The histories point into that copy, which is fine because only finished text leaves the
// function.
std::string history_page_section(const ReportInput& input, const std::vector<int>& runs) {
    ReportInput shown;
    for (int run : runs)
        if (run >= 1 && (size_t)run <= input.runs.size())
            shown.runs.push_back(input.runs[(size_t)run - 1]);
    int undated = 0;
    // No filter, and the same level as in the history_text call below, which prints it. The count
    // of undated groups is not shown on the page.
    const std::vector<History> histories = build_histories(shown, {"", "", 0.05}, &undated);
    int two = 0;
    // One history with two points is enough to show the section, which then lists the single-run
    // histories too.
    for (const History& history : histories) two |= history.points.size() >= 2;
    if (!two) return "";
    // Escaped as one piece after formatting, so that a machine name or field value holding < or &
    // is shown as text.
    return "<h2>History</h2>\n<p>The runs on this page by machine and headline figure in date "
           "order (suite-report history).</p>\n<pre>" +
           html_escaped(history_text(histories, 0.05)) + "</pre>\n";
}

int history_command(const HistoryArguments& arguments) {
    ReportInput input;
    int ok = 1;
    SeenRuns seen;
    std::string folder;
    const std::vector<std::string> files = record_files(arguments.items, &folder);
    if (!folder.empty()) fprintf(stderr, "suite-report: reading %s\n", folder.c_str());
    for (const std::string& file : files) {
        ReportInput read;
        std::string why;
        if (!read_report_file(file, &read, &why)) {
            fprintf(stderr, "suite-report: cannot read %s: %s\n", terminal_text(file).c_str(),
                    why.c_str());
            // Reading goes on with the other files, and whatever this one did yield is still used
            // below. The failure shows only in the final status, which becomes 1.
            ok = 0;
        }
        for (const ReadProblem& p : read.problems) fputs(read_problem_line(p).c_str(), stderr);
        // Records only (a text-log block lacks the fields a step names),
        // each run once however often its file is named.
        for (ReportRun& run : read.runs) {
            // The number passed is the one the run gets if it is added, counted from 1. from_text
            // is tested first, so seen_before is never called for a log block.
            SeenPlace* place = nullptr;
            if (run.from_text || seen_before(&seen, run, (int)input.runs.size() + 1, &place))
                continue;
            input.runs.push_back(std::move(run));
        }
    }
    int undated = 0;
    const HistoryOptions options = {arguments.node, arguments.program, arguments.alpha};
    const std::vector<History> histories = build_histories(input, options, &undated);
    if (undated > 0)
        fprintf(stderr, "suite-report: %d set%s without a start time left out\n", undated,
                undated == 1 ? "" : "s");
    // Returns before any output, so with csv or json standard output stays empty, without even a
    // heading.
    if (histories.empty()) {
        fprintf(stderr,
                "suite-report: no completed runs with a headline figure%s (%d records read)\n",
                arguments.node.empty() && arguments.program.empty()
                    ? ""
                    : " of the machine or program named",
                (int)input.runs.size());
        return 1;
    }
    // csv wins when both flags are set.
    if (arguments.csv)
        fputs(history_csv(histories).c_str(), stdout);
    else if (arguments.json)
        fputs(history_json(histories, arguments.alpha).c_str(), stdout);
    else
        fputs(history_text(histories, arguments.alpha).c_str(), stdout);
    if (!arguments.plot_folder.empty()) {
        std::string text;
        const int drawn = plot_history(histories, arguments.plot_folder, &text);
        // The list of pictures joins the report only in the plain text form. Next to CSV or JSON
        // it goes to standard error, as does a failure's reason, so that standard output stays
        // parseable.
        fputs(text.c_str(), drawn && !arguments.csv && !arguments.json ? stdout : stderr);
        if (!drawn) ok = 0;
    }
    return ok ? 0 : 1;
}
