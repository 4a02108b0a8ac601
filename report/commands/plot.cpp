// Pictures of the runs, drawn by gnuplot: the memory test's MB/s against the
// size used (log axis, the cache sizes marked), the Livermore rates per part
// as bars and the MFLOPS rates per kernel and size as bars, runs side by
// side. Each picture is written as SVG and PNG from one gnuplot script that
// stays beside them, so it can be rerun or changed by hand. The page of
// plot --html is page.cpp's, made from the pictures drawn here.
//
// Records are hostile input and the pictures folder may be shared: every
// text of a record reaches a script only as one quoted printable line
// (gnuplot_text.h), figures only through data files, and every file is made
// in a private folder inside the pictures folder (gnuplot runs there) and
// then renamed into place, so a link planted under an output's name is
// replaced, never followed.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/file_publish.h"
#include "report/commands/drawn_runs.h"
#include "report/commands/gnuplot_text.h"
#include "report/commands/history.h"
#include "report/commands/page.h"
#include "report/commands/picture_files.h"
#include "report/commands/plot.h"
#include "report/commands/roofline.h"
#include "report/model/figures.h"
#include "report/model/memory_bands.h"
#include "report/model/run_facts.h"
#include "report/model/sets.h"
#include "support/format_text.h"

namespace {

// A key entry beside the plot: about a third of the picture's width.
const size_t key_bytes = 48;

// A number of a record that is finite and within [low, high]: anything else
// (a huge value, infinity from "1e999") is not used, and never converted to
// an integer type it does not fit.
int in_range(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

std::string reason() { return strerror(errno); }

// The run's entry in a key beside the plot: its number, program and host,
// short enough to leave the plot its width (the page's table of the runs
// gives the rest by the same number).
std::string key_title(const ReportInput& input, int index) {
    const Json& record = input.runs[(size_t)index - 1].record;
    const int count = set_count(record);
    std::string title = format_text(count > 1 ? "set %d " : "run %d ", index) +
                        gnuplot_line(json_text(record, "program"), 20);
    const std::string host = gnuplot_line(json_text(record, "host"), 16);
    if (!host.empty()) title += " " + host;
    if (count > 1) title += format_text(", median of %d runs", count);
    return gnuplot_line(title, key_bytes);
}

struct Picture {
    std::string name;     // file name without extension
    std::string heading;  // for the HTML page
    int quick;            // 1: a picture of quick runs
};

// The same drawing commands once for each terminal. `name` is one of the
// fixed names plot makes ("memory_1", "loops_part2"), never a record's text.
std::string script_for(const std::string& name, const std::string& body) {
    return picture_script(name, body, "900,520");
}

// The data columns of one memory run: KB, then the nine MB/s figures; the
// number of rows in *rows. A size that is not a positive finite number (it
// cannot go on the log axis), a figure that is not finite and one of an
// operation or type the test does not have are left out.
std::map<double, std::map<std::string, double>> memory_rates(const Json& record) {
    std::map<double, std::map<std::string, double>> rows;
    for (const Figure& f : run_figures(record)) {
        if (f.table != "transfers" || f.measure != "mbps" || !std::isfinite(f.value)) continue;
        const double kb = json_number(f.key_columns, "kb_used");
        if (!in_range(kb, 1e-3, 1e15)) continue;
        const std::string operation = json_text(f.key_columns, "operation");
        const std::string type = json_text(f.key_columns, "type");
        if (std::find(std::begin(memory_operations), std::end(memory_operations), operation) ==
                std::end(memory_operations) ||
            std::find(std::begin(memory_types), std::end(memory_types), type) ==
                std::end(memory_types))
            continue;
        rows[kb][operation + " " + type] = f.value;
    }
    return rows;
}

// Each figure as three columns: the median (a run's own figure), the
// minimum and the maximum (the figure again for a single run).
std::string memory_data(const Json& record, int* rows_out, double* smallest = nullptr,
                        double* largest = nullptr) {
    const std::map<double, std::map<std::string, double>> rows = memory_rates(record);
    const std::map<double, std::map<std::string, double>> low =
        memory_rates(statistic_record(record, "minimum"));
    const std::map<double, std::map<std::string, double>> high =
        memory_rates(statistic_record(record, "maximum"));
    auto value = [](const std::map<double, std::map<std::string, double>>& table, double kb,
                    const std::string& name, double fallback) {
        auto row = table.find(kb);
        if (row == table.end()) return fallback;
        auto found = row->second.find(name);
        return found == row->second.end() ? fallback : found->second;
    };
    std::string data;
    for (const auto& row : rows) {
        data += format_text("%.17g", row.first);
        for (const char* operation : memory_operations)
            for (const char* type : memory_types) {
                const std::string name = std::string(operation) + " " + type;
                auto found = row.second.find(name);
                if (found == row.second.end()) {
                    data += " NaN NaN NaN";
                    continue;
                }
                data += format_text(" %.3f %.3f %.3f", found->second,
                                    value(low, row.first, name, found->second),
                                    value(high, row.first, name, found->second));
            }
        data += "\n";
    }
    *rows_out = (int)rows.size();
    if (smallest != nullptr && !rows.empty()) *smallest = rows.begin()->first;
    if (largest != nullptr && !rows.empty()) *largest = rows.rbegin()->first;
    return data;
}

// A cache size in the unit of the axis and of the memory test's own
// figures, KB of 1000 bytes (the page says so once): a 48 KiB cache is
// 49.2 KB, 1 MiB is 1049 KB.
std::string cache_size_text(double kb) { return format_text(kb < 100 ? "%.1f KB" : "%.0f KB", kb); }

// Vertical marks at the edges of the size bands, on the axis of KB of 1000
// bytes, for the sizes from `low` to `high` KB the axis shows (a mark beyond
// it would be drawn over the key): for one thread the data cache sizes, for
// a team the caches it reaches together, and where memory begins when the
// machine did not tell which caches the team shares.
std::string cache_marks(const Json& record, double low, double high) {
    std::string marks;
    const MemoryBands bands = record_memory_bands(record);
    auto mark = [&](double kb, const std::string& name) {
        if (!in_range(kb, low, high)) return;
        marks += format_text(
            "set arrow from %.3f, graph 0 to %.3f, graph 1 nohead dt 2 lc rgb '#808080'\n", kb, kb);
        marks +=
            "set label " + gnuplot_quoted(name + " " + cache_size_text(kb), 0) +
            format_text(" at %.3f, graph 0.97 right offset -0.5,0 textcolor rgb '#606060'\n", kb);
    };
    if (bands.rule == band_rule_none) return marks;
    double top = 0;
    for (int i = 0; i < 3; ++i) {
        if (bands.edge[i] <= top) continue;
        mark(bands.edge[i] / 1000.0, format_text("L%d", i + 1));
        top = bands.edge[i];
    }
    if (bands.memory_from > top) mark(bands.memory_from / 1000.0, "memory");
    return marks;
}

// The key stands beside the plot, at its top right, one entry a line, so
// that each entry is next to the lines or bars it names rather than under
// the axis label.
const char key_beside[] = "set key outside right top vertical Left reverse samplen 2\n";

// The memory test's runs, all quick or all full (`quick`): one picture per
// run, or one of them all with `overlay`.
int plot_memory(const ReportInput& input, const std::vector<int>& runs, int quick,
                PictureFiles* files, int overlay, std::vector<Picture>* pictures,
                std::string* error) {
    static const char* const colours[3] = {"#1f77b4", "#d62728", "#2ca02c"};
    static const int dash[3] = {1, 2, 4};
    const std::string common =
        "set logscale x 2\nset xtics 4\nset format x '%.0f'\nset grid\n"
        "set xlabel 'KB used (both arrays)'\nset ylabel 'MB/s'\nset yrange [0:*]\n" +
        std::string(key_beside);
    std::map<int, std::string> data;
    std::map<int, std::pair<double, double>> sizes;  // smallest and largest KB
    for (int run : runs) {
        int rows = 0;
        double smallest = 0, largest = 0;
        data[run] = memory_data(input.runs[(size_t)run - 1].record, &rows, &smallest, &largest);
        if (rows == 0)
            data.erase(run);  // plot_runs has said it is left out
        else
            sizes[run] = {smallest, largest};
    }
    std::vector<std::vector<int>> panels;
    if (overlay)
        panels.push_back(runs);
    else
        for (int run : runs) panels.push_back({run});
    for (std::vector<int> panel : panels) {
        panel.erase(std::remove_if(panel.begin(), panel.end(),
                                   [&](int run) { return data.count(run) == 0; }),
                    panel.end());
        if (panel.empty()) continue;
        std::string name = "memory";
        for (int run : panel) name += format_text("_%d", run);
        std::string body = common;
        // One size (a --quick run) is one point per line: gnuplot has no x
        // range to draw a line in, so the range is set around it.
        double smallest = sizes[panel[0]].first, largest = sizes[panel[0]].second;
        for (int run : panel) {
            smallest = std::min(smallest, sizes[run].first);
            largest = std::max(largest, sizes[run].second);
        }
        const int one_size = smallest == largest;
        const double low = one_size ? smallest / 2 : smallest;
        const double high = one_size ? largest * 2 : largest;
        body += format_text("set xrange [%.17g:%.17g]\n", low, high);
        std::string title = panel.size() == 1
                                ? run_title(input, panel[0]) + (quick ? " (quick run)" : "")
                            : quick ? "memory test quick runs"
                                    : "memory test runs";
        body += "set title " + gnuplot_quoted(title, 0) + " noenhanced\n";
        body += cache_marks(input.runs[(size_t)panel[0] - 1].record, low, high);
        std::string plot = "plot ";
        for (size_t r = 0; r < panel.size(); ++r) {
            const std::string data_name = format_text("memory_run%d.dat", panel[r]);
            if (!picture_file_write(files, data_name, data[panel[r]], error)) return 0;
            for (int o = 0; o < 3; ++o)
                for (int t = 0; t < 3; ++t) {
                    std::string label = std::string(memory_operations[o]) + " " + memory_types[t];
                    if (panel.size() > 1) label = format_text("run %d ", panel[r]) + label;
                    // A set: its medians, the minimum and maximum as error bars.
                    const int column = 2 + (o * 3 + t) * 3;
                    const int set = set_count(input.runs[(size_t)panel[r] - 1].record) > 1;
                    const std::string columns =
                        set ? format_text("1:%d:%d:%d", column, column + 1, column + 2)
                            : format_text("1:%d", column);
                    const char* style = set ? (one_size ? "yerrorbars ps 1.5" : "yerrorlines")
                                            : (one_size ? "points ps 1.5" : "linespoints");
                    plot += format_text(
                        "%s using %s with %s lc rgb '%s' dt %d pt %d "
                        "title %s noenhanced, ",
                        gnuplot_quoted(data_name, 0).c_str(), columns.c_str(), style, colours[o],
                        dash[t], (int)(r * 3 + t + 1), gnuplot_quoted(label, key_bytes).c_str());
                }
        }
        plot.resize(plot.size() - 2);
        body += plot + "\n";
        if (!picture_gnuplot(files, name, script_for(name, body), error)) return 0;
        pictures->push_back({name, "Memory test: MB/s against size, " + title, quick});
    }
    return 1;
}

// The runs of one bar picture that have figures in it (a text log holds
// only part 1 of the Livermore loops: its run gets no bar in the others),
// each with its figures by label and their bounds. With a set among them
// (`sets`) every bar has three columns: the median (a run's figure), the
// minimum and the maximum, drawn as an error bar.
struct BarRuns {
    std::vector<int> runs;
    std::vector<std::map<std::string, double>> values, low, high;
    int sets;
};

BarRuns bar_runs(const ReportInput& input, const std::vector<int>& runs,
                 const std::vector<std::map<std::string, double>>& values,
                 const std::vector<std::map<std::string, double>>& low,
                 const std::vector<std::map<std::string, double>>& high) {
    BarRuns bars;
    bars.sets = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (values[r].empty()) continue;
        bars.runs.push_back(runs[r]);
        bars.values.push_back(values[r]);
        bars.low.push_back(low[r]);
        bars.high.push_back(high[r]);
        if (set_count(input.runs[(size_t)runs[r] - 1].record) > 1) bars.sets = 1;
    }
    return bars;
}

// The data file: a row per label, a column (three for sets) per run. *any
// says whether a run has a figure in any row.
std::string bars_data(const BarRuns& bars, const std::vector<std::string>& labels, int* any) {
    auto bound = [](const std::map<std::string, double>& bounds, const std::string& label,
                    double fallback) {
        auto found = bounds.find(label);
        return found == bounds.end() ? fallback : found->second;
    };
    // (gnuplot takes a heading for a row of no figures, an empty cluster
    // before the first, so it is a comment.)
    std::string data = "# label";
    for (int run : bars.runs) data += format_text(bars.sets ? " run%d low high" : " run%d", run);
    data += "\n";
    *any = 0;
    for (const std::string& label : labels) {
        data += gnuplot_data_label(label, 40);
        for (size_t r = 0; r < bars.runs.size(); ++r) {
            auto found = bars.values[r].find(label);
            if (found != bars.values[r].end()) *any = 1;
            if (found == bars.values[r].end())
                data += bars.sets ? " NaN NaN NaN" : " NaN";
            else if (bars.sets)
                data += format_text(" %.3f %.3f %.3f", found->second,
                                    bound(bars.low[r], label, found->second),
                                    bound(bars.high[r], label, found->second));
            else
                data += format_text(" %.3f", found->second);
        }
        data += "\n";
    }
    return data;
}

// The drawing commands of a bar picture whose data file is NAME.dat.
std::string bars_body(const ReportInput& input, const BarRuns& bars, const std::string& name,
                      const std::string& title, const std::string& xlabel,
                      const std::vector<std::string>& labels) {
    // Rates that span more than two decades (an OpenMP kernel at 10 beside
    // one at 10000) get a log axis, where the small bars stay visible.
    double low = 0, high = 0;
    for (const auto& run_values : bars.values)
        for (const auto& value : run_values)
            if (value.second > 0) {
                low = low == 0 ? value.second : std::min(low, value.second);
                high = std::max(high, value.second);
            }
    std::string body = "set style data histograms\n" +
                       std::string(bars.sets ? "set style histogram errorbars gap 1 lw 1\n"
                                             : "set style histogram clustered gap 1\n") +
                       "set style fill solid 0.85 border -1\nset boxwidth 0.9\nset grid ytics\n"
                       "set ylabel 'MFLOPS'\nset xtics nomirror noenhanced\n" +
                       key_beside;
    if (low > 0 && high / low > 100)
        body +=
            format_text("set logscale y 10\nset yrange [%.6g:*]\nset ylabel 'MFLOPS (log scale)'\n",
                        std::pow(10.0, std::floor(std::log10(low))));
    else
        body += "set yrange [0:*]\n";
    body += "set xlabel " + gnuplot_quoted(xlabel, 0) + "\n";
    // Long category names stand at a slant so neighbours do not overlap.
    size_t longest = 0;
    for (const std::string& label : labels) longest = std::max(longest, label.size());
    if (longest > 4) body += "set xtics rotate by 30 right\n";
    body += "set title " + gnuplot_quoted(title, 0) + " noenhanced\n";
    std::string plot = "plot ";
    for (size_t r = 0; r < bars.runs.size(); ++r) {
        const std::string columns =
            bars.sets ? format_text("%d:%d:%d", 2 + (int)r * 3, 3 + (int)r * 3, 4 + (int)r * 3)
                      : format_text("%d", (int)r + 2);
        plot += format_text("%s using %s%s title %s noenhanced, ",
                            gnuplot_quoted(name + ".dat", 0).c_str(), columns.c_str(),
                            r == 0 ? ":xtic(1)" : "",
                            gnuplot_quoted(key_title(input, bars.runs[r]), key_bytes).c_str());
    }
    plot.resize(plot.size() - 2);
    return body + plot + "\n";
}

// Bars: one cluster per row label, one bar per run.
int plot_bars(const ReportInput& input, const std::vector<int>& runs, PictureFiles* files,
              const std::string& name, const std::string& title, const std::string& xlabel,
              const std::vector<std::string>& labels,
              const std::vector<std::map<std::string, double>>& values,
              const std::vector<std::map<std::string, double>>& low,
              const std::vector<std::map<std::string, double>>& high,
              std::vector<Picture>* pictures, std::string* error) {
    const BarRuns bars = bar_runs(input, runs, values, low, high);
    int any = 0;
    const std::string data = bars_data(bars, labels, &any);
    if (!any) return 1;
    if (!picture_file_write(files, name + ".dat", data, error)) return 0;
    const std::string body = bars_body(input, bars, name, title, xlabel, labels);
    if (!picture_gnuplot(files, name, script_for(name, body), error)) return 0;
    pictures->push_back({name, title, 0});
    return 1;
}

// The Livermore rates of one run per part (index 0 to 2), by kernel.
std::vector<std::map<std::string, double>> loops_rates(const Json& record) {
    std::vector<std::map<std::string, double>> parts(3);
    for (const Figure& f : run_figures(record)) {
        if (f.table != "kernels" || f.measure != "mflops" || !std::isfinite(f.value)) continue;
        const double part = json_number(f.key_columns, "part");
        const double kernel = json_number(f.key_columns, "kernel");
        if (!in_range(part, 1, 3) || !in_range(kernel, 1, 24)) continue;
        parts[(size_t)part - 1][std::to_string((int)kernel)] = f.value;
    }
    return parts;
}

// The runs, all quick or all full (`quick`: their pictures' names and
// titles say so), as bars per kernel for each part.
int plot_loops(const ReportInput& input, const std::vector<int>& runs, int quick,
               PictureFiles* files, std::vector<Picture>* pictures, std::string* error) {
    std::vector<std::vector<std::map<std::string, double>>> rates, low, high;
    for (int run : runs) {
        const Json& record = input.runs[(size_t)run - 1].record;
        rates.push_back(loops_rates(record));
        low.push_back(loops_rates(statistic_record(record, "minimum")));
        high.push_back(loops_rates(statistic_record(record, "maximum")));
    }
    for (int part = 1; part <= 3; ++part) {
        std::vector<std::string> labels;
        for (int k = 1; k <= 24; ++k) labels.push_back(std::to_string(k));
        std::vector<std::map<std::string, double>> values, lows, highs;
        for (size_t r = 0; r < runs.size(); ++r) {
            values.push_back(rates[r][(size_t)part - 1]);
            lows.push_back(low[r][(size_t)part - 1]);
            highs.push_back(high[r][(size_t)part - 1]);
        }
        if (!plot_bars(input, runs, files,
                       format_text(quick ? "loops_quick_part%d" : "loops_part%d", part),
                       format_text("Livermore loops part %d: MFLOPS per kernel%s", part,
                                   quick ? ", quick runs" : ""),
                       "kernel", labels, values, lows, highs, pictures, error))
            return 0;
    }
    return 1;
}

// The MFLOPS rates of one run by kernel and size; new labels added to *labels.
std::map<std::string, double> mflops_rates(const Json& record, std::vector<std::string>* labels) {
    std::map<std::string, double> rates;
    for (const Figure& f : run_figures(record)) {
        if (f.table != "tests" || f.measure != "mflops" || !std::isfinite(f.value)) continue;
        const double words = json_number(f.key_columns, "words");
        const std::string label =
            format_text("%.0f ops ", json_number(f.key_columns, "ops_per_word")) +
            words_text(std::round(words));
        if (std::find(labels->begin(), labels->end(), label) == labels->end())
            labels->push_back(label);
        rates[label] = f.value;
    }
    return rates;
}

// The runs, all quick or all full (`quick`), as bars per kernel and size.
int plot_mflops(const ReportInput& input, const std::vector<int>& runs, int quick,
                PictureFiles* files, std::vector<Picture>* pictures, std::string* error) {
    std::vector<std::string> labels;
    std::vector<std::map<std::string, double>> values, low, high;
    for (int run : runs) {
        const Json& record = input.runs[(size_t)run - 1].record;
        values.push_back(mflops_rates(record, &labels));
        std::vector<std::string> same;
        low.push_back(mflops_rates(statistic_record(record, "minimum"), &same));
        high.push_back(mflops_rates(statistic_record(record, "maximum"), &same));
    }
    return plot_bars(
        input, runs, files, quick ? "mflops_quick" : "mflops",
        quick ? "MFLOPS per kernel and size, quick runs" : "MFLOPS per kernel and size",
        "operations per word, words", labels, values, low, high, pictures, error);
}

// Whether a run has any figure its family's pictures draw.
int has_figures(const Json& record, const std::string& family) {
    if (family == "memory") {
        int rows = 0;
        memory_data(record, &rows);
        return rows > 0;
    }
    if (family == "loops") {
        for (const auto& part : loops_rates(record))
            if (!part.empty()) return 1;
        return 0;
    }
    if (family == "mflops") {
        std::vector<std::string> labels;
        return !mflops_rates(record, &labels).empty();
    }
    return 0;
}

// The drawn runs selected (all when `selected` is empty) into *runs, and
// those with figures by the pictures they go into ("memory", "loops",
// "mflops", each with " quick" for quick runs); a run without figures is
// left out with a line in *notes.
void sort_runs(const ReportInput& input, const std::vector<int>& selected, std::vector<int>* runs,
               std::map<std::string, std::vector<int>>* by_family, std::string* notes) {
    notes->clear();
    for (size_t i = 0; i < input.runs.size(); ++i) {
        const int index = (int)i + 1;
        if (!selected.empty() &&
            std::find(selected.begin(), selected.end(), index) == selected.end())
            continue;
        runs->push_back(index);
        const ReportRun& run = input.runs[i];
        const std::string family = program_family(json_text(run.record, "program"));
        if (!has_figures(run.record, family)) {
            // A failed run, one cancelled before its first row, a record of
            // another program: the others are still drawn.
            *notes += format_text(
                "suite-report: run %d (%s:%d) has no figures to plot; left out "
                "of the pictures\n",
                index, run.file.c_str(), run.line);
            continue;
        }
        // Quick runs are drawn apart: their figures are not the machine's
        // rates (a 1-word MFLOPS test is a few nanoseconds) and would share
        // an axis with the full runs' figures otherwise.
        (*by_family)[family + (quick_run(run.record) ? " quick" : "")].push_back(index);
    }
}

// The pictures of each family, the full runs' first, then the quick runs'.
int draw_pictures(const ReportInput& input,
                  const std::map<std::string, std::vector<int>>& by_family, int overlay,
                  PictureFiles* files, std::vector<Picture>* pictures, std::string* error) {
    const std::vector<int> none;
    auto runs_of = [&](const std::string& family) -> const std::vector<int>& {
        auto found = by_family.find(family);
        return found == by_family.end() ? none : found->second;
    };
    int ok = 1;
    for (int quick = 0; quick <= 1; ++quick) {
        const std::string kind = quick ? " quick" : "";
        const size_t drawn_before = pictures->size();
        if (ok && !runs_of("memory" + kind).empty())
            ok = plot_memory(input, runs_of("memory" + kind), quick, files, overlay, pictures,
                             error);
        if (ok && !runs_of("loops" + kind).empty())
            ok = plot_loops(input, runs_of("loops" + kind), quick, files, pictures, error);
        if (ok && !runs_of("mflops" + kind).empty())
            ok = plot_mflops(input, runs_of("mflops" + kind), quick, files, pictures, error);
        for (size_t p = drawn_before; p < pictures->size(); ++p) (*pictures)[p].quick = quick;
    }
    return ok;
}

// The page (page.h), with the SVGs read from the private folder (where
// nobody can have changed them since gnuplot wrote them).
int make_page(const ReportInput& input, const std::vector<const SetGather*>& sets,
              const std::vector<int>& runs, const PictureFiles& files,
              const std::vector<Picture>& pictures, std::string* page, std::string* error) {
    PageData data;
    data.drawn = &input;
    data.sets = &sets;
    data.runs = runs;
    for (const Picture& picture : pictures) {
        std::string svg;
        if (!picture_file_read(files.work + "/" + picture.name + ".svg", &svg)) {
            *error = "cannot read " + files.folder + "/" + picture.name + ".svg\n";
            return 0;
        }
        data.pictures.push_back({picture.heading, svg, picture.quick});
    }
    data.roofline = roofline_page_section(input, runs, files.work);
    data.history = history_page_section(input, runs);
    *page = page_html(data);
    return 1;
}

}  // namespace

std::string pictures_folder(const std::string& html_file) {
    if (html_file.empty()) return ".";
    std::string stem = html_file;
    const size_t slash = stem.rfind('/');
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        stem.resize(dot);
    return stem + "_files";
}

int plot_runs(const ReportInput& read, const std::vector<int>& selected, const std::string& folder,
              const std::string& html_file, int overlay, std::string* text, std::string* notes) {
    const SetGrouping grouping = group_sets(read);
    std::vector<SetGather> gathered(grouping.sets.size());
    std::vector<const SetGather*> sets;
    for (size_t i = 0; i < grouping.sets.size(); ++i) {
        const int number = (int)i + 1;
        set_gather_begin(&gathered[i]);
        const int wanted = selected.empty() ||
                           std::find(selected.begin(), selected.end(), number) != selected.end();
        sets.push_back(wanted ? &gathered[i] : nullptr);
        if (!wanted) continue;
        for (int run : grouping.sets[i].runs) {
            ReportRun copy = read.runs[(size_t)run - 1];
            set_gather_add(&gathered[i], &copy, run);
        }
    }
    return plot_gathered(sets, selected, folder, html_file, overlay, text, notes);
}

int plot_gathered(const std::vector<const SetGather*>& sets, const std::vector<int>& selected,
                  const std::string& folder, const std::string& html_file, int overlay,
                  std::string* text, std::string* notes) {
    const ReportInput input = drawn_runs(sets);
    std::vector<int> runs;
    std::map<std::string, std::vector<int>> by_family;
    sort_runs(input, selected, &runs, &by_family, notes);
    PictureFiles files;
    if (!picture_files_begin(&files, folder.empty() ? pictures_folder(html_file) : folder,
                             folder.empty() && !html_file.empty(), text))
        return 0;
    std::vector<Picture> pictures;
    std::string error;
    int ok = draw_pictures(input, by_family, overlay, &files, &pictures, &error);
    std::string page;
    if (ok && !html_file.empty()) ok = make_page(input, sets, runs, files, pictures, &page, &error);
    // What was made goes into place also after a failure: the script and
    // gnuplot's messages of a picture that failed are there to be read.
    if (!picture_files_finish(&files, &error)) ok = 0;
    if (ok && !html_file.empty() &&
        !file_write_replacing(html_file.c_str(), page.data(), page.size())) {
        error = "cannot write " + html_file + ": " + reason() + "\n";
        ok = 0;
    }
    if (!ok) {
        *text = error;
        return 0;
    }
    std::string out;
    std::vector<std::string> names;
    for (const Picture& picture : pictures) names.push_back(picture.name);
    out += picture_files_list(files, names);
    if (!html_file.empty()) out += html_file + "\n";
    if (pictures.empty()) out += "no figures to plot\n";
    *text = out;
    return 1;
}

int plot_bar_charts(const std::vector<BarChart>& charts, const std::string& folder,
                    std::string* text) {
    PictureFiles files;
    if (!picture_files_begin(&files, folder, 1, text)) return 0;
    std::vector<std::string> names;
    std::string error;
    int ok = 1;
    for (const BarChart& chart : charts) {
        // A bar per value, in the chart's order; colour 2 for a marked one.
        // Names reach gnuplot only as data labels.
        std::string data = "# index node value colour\n";
        for (size_t n = 0; n < chart.values.size(); ++n)
            data += format_text("%d %s %.17g %d\n", (int)n,
                                gnuplot_data_label(chart.labels[n], 0).c_str(), chart.values[n],
                                chart.marked[n] ? 102 : 101);
        const int bars = (int)chart.values.size();
        if (bars == 0) continue;
        const std::string& name = chart.name;
        if (!picture_file_write(&files, name + ".dat", data, &error)) {
            ok = 0;
            break;
        }
        std::string body =
            "set linetype 101 lc rgb '#1f77b4'\nset linetype 102 lc rgb '#d62728'\n"
            "set style fill solid 0.85 border -1\nset boxwidth 0.8\nset grid ytics\n"
            "set yrange [0:*]\nset offsets 0, 0, graph 0.08, 0\nset key below\n"
            "set xtics nomirror noenhanced\n";
        body += format_text("set xrange [-0.6:%.1f]\n", bars - 0.4);
        if (bars > 6) body += "set xtics rotate by 30 right\n";
        body += "set title " + gnuplot_quoted(chart.title, title_bytes) + " noenhanced\n";
        body += "set ylabel " + gnuplot_quoted(chart.unit, 0) + "\n";
        std::string plot = "plot " + gnuplot_quoted(name + ".dat", 0) +
                           " using 1:3:4:xtic(2) with boxes lc variable notitle";
        if (std::isfinite(chart.median)) {
            plot +=
                format_text(", %.17g with lines dt 2 lw 2 lc rgb '#000000' title ", chart.median) +
                gnuplot_quoted(chart.median_title, 0);
        }
        // The threshold's line, where one ratio of one median judges every bar.
        if (std::isfinite(chart.median) && std::isfinite(chart.threshold)) {
            plot += format_text(", %.17g with lines dt 3 lw 2 lc rgb '#d62728' title ",
                                chart.median * chart.threshold) +
                    gnuplot_quoted(format_text("%.2f of the median", chart.threshold), 0);
        }
        body += plot + "\n";
        if (!picture_gnuplot(&files, name, script_for(name, body), &error)) {
            ok = 0;
            break;
        }
        names.push_back(name);
    }
    return picture_files_end(&files, ok, error, names, "no figures to plot\n", text);
}
