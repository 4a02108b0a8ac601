// Pictures of the runs, drawn by gnuplot: the memory test's MB/s against the
// size used (log axis, the cache sizes marked), the Livermore rates per part
// as bars and the MFLOPS rates per kernel and size as bars, runs side by
// side. Each picture is written as SVG and PNG from one gnuplot script that
// stays beside them, so it can be rerun or changed by hand.
//
// Records are hostile input and the pictures folder may be shared: every
// text of a record reaches a script only as one quoted printable line
// (gnuplot_text.h), figures only through data files, and every file is made
// in a private folder inside the pictures folder (gnuplot runs there) and
// then renamed into place, so a link planted under an output's name is
// replaced, never followed.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/file_publish.h"
#include "platform/process_run.h"
#include "report/commands/commands.h"
#include "report/commands/fleet.h"
#include "report/commands/gnuplot_text.h"
#include "report/commands/history.h"
#include "report/commands/plot.h"
#include "report/model/memory_bands.h"
#include "report/model/run_facts.h"
#include "report/model/sets.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

namespace {

// A key entry longer than this makes gnuplot warn "difficulty fitting plot
// titles into key" at 900 pixels wide (it counts bytes, not characters).
const size_t title_bytes = 96;
// A key entry beside the plot: about a third of the picture's width.
const size_t key_bytes = 48;

// Reads a file of the private folder.
int read_file(const std::string& path, std::string* text) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    char buffer[65536];
    size_t n;
    text->clear();
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text->append(buffer, n);
    fclose(file);
    return 1;
}

// A number of a record that is finite and within [low, high]: anything else
// (a huge value, infinity from "1e999") is not used, and never converted to
// an integer type it does not fit.
int in_range(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// Where the pictures are made: a private folder inside the pictures folder,
// and the names made there that go into the pictures folder at the end.
struct PlotFiles {
    std::string folder;              // the pictures folder (-d)
    std::string work;                // the private folder inside it
    std::vector<std::string> ready;  // names in `work` to put into `folder`
    std::vector<std::string> stale;  // names to remove from `folder` (an old .err)
};

std::string reason() { return strerror(errno); }

// A private folder in `folder` (made first with `make`); 0 with the reason.
int open_plot_files(PlotFiles* files, const std::string& folder, int make, std::string* text) {
    files->folder = folder;
    if (make && !folder_make(folder.c_str())) {
        *text = "cannot make the folder " + folder + ": " + reason() + "\n";
        return 0;
    }
    char work[4096];
    if (!folder_create_private(folder.c_str(), ".suite-report-", work, sizeof(work))) {
        *text = "cannot write into " + folder + ": " + reason() + "\n";
        return 0;
    }
    files->work = work;
    return 1;
}

int write_work_file(PlotFiles* files, const std::string& name, const std::string& text,
                    std::string* error) {
    if (!file_write_new((files->work + "/" + name).c_str(), text.data(), text.size())) {
        *error = "cannot write " + files->folder + "/" + name + ": " + reason() + "\n";
        return 0;
    }
    files->ready.push_back(name);
    return 1;
}

// Puts every ready file into the pictures folder. Returns 0 with the first
// failure in *error (when it holds none yet).
int put_files_in_place(PlotFiles* files, std::string* error) {
    int ok = 1;
    for (const std::string& name : files->ready) {
        const std::string to = files->folder + "/" + name;
        if (!file_put_in_place((files->work + "/" + name).c_str(), to.c_str()) && ok) {
            if (error->empty()) *error = "cannot write " + to + ": " + reason() + "\n";
            ok = 0;
        }
    }
    for (const std::string& name : files->stale) file_remove((files->folder + "/" + name).c_str());
    files->ready.clear();
    files->stale.clear();
    return ok;
}

std::string html_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// A set of more than one run is drawn from the record of its medians,
// which carries the set's minimum, maximum and spread figures under
// set_member (made by plot_runs; a record read that holds that name loses
// it first).
const char set_member[] = "suite-report set";

int set_count(const Json& record) {
    if (!record.is_object() || !record.contains(set_member)) return 1;
    return (int)json_number(record[set_member], "count", 1);
}

// The record with the figures of the set's statistic `which` ("minimum",
// "maximum", "spread"); the record itself for a single run.
Json statistic_record(const Json& record, const char* which) {
    if (set_count(record) <= 1) return record;
    Json other = record;
    other["figures"] = record[set_member][which];
    return other;
}

// A count of MFLOPS words: "1 word", "1000 words".
std::string words_text(double words) {
    return format_text(words == 1 ? "%.17g word" : "%.17g words", words);
}

// The run's name in titles and headings: one printable line short
// enough for a key entry, whatever the record's texts hold.
std::string run_title(const ReportInput& input, int index) {
    const Json& record = input.runs[(size_t)index - 1].record;
    const int count = set_count(record);
    std::string title = format_text(count > 1 ? "set %d " : "run %d ", index) +
                        gnuplot_line(json_text(record, "program"), 24);
    const std::string host = gnuplot_line(json_text(record, "host"), 32);
    if (!host.empty()) title += " " + host;
    std::string start = json_text(record, "start_time");
    if (start.size() >= 16)
        title +=
            " " + gnuplot_line(start.substr(0, 10), 0) + " " + gnuplot_line(start.substr(11, 5), 0);
    if (input.runs[(size_t)index - 1].from_text) title += " (text log)";
    if (count > 1) title += format_text(", median of %d runs", count);
    return gnuplot_line(title, title_bytes);
}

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
    std::string script;
    script += "set terminal svg size 900,520 dynamic font 'DejaVu Sans,11' background '#ffffff'\n";
    script += "set output " + gnuplot_quoted(name + ".svg", 0) + "\n" + body;
    script += "set terminal pngcairo size 900,520 font 'DejaVu Sans,10' background '#ffffff'\n";
    script += "set output " + gnuplot_quoted(name + ".png", 0) + "\nreplot\nunset output\n";
    return script;
}

// Writes the script and runs gnuplot on it in the private folder, its
// messages into NAME.err. gnuplot is judged by its exit status: a warning
// alone does not fail the picture. The messages file goes into the pictures
// folder when gnuplot wrote any (an old one is removed otherwise), the
// pictures when it succeeded.
int run_gnuplot(PlotFiles* files, const std::string& name, const std::string& script,
                std::string* error) {
    const std::string script_name = name + ".gp";
    const std::string messages_name = name + ".err";
    if (!write_work_file(files, script_name, script, error)) return 0;
    const std::string messages_path = files->work + "/" + messages_name;
    const char* const args[] = {"gnuplot", script_name.c_str(), nullptr};
    const int status = process_run(files->work.c_str(), args, messages_path.c_str());
    if (status == -2) {
        *error = "cannot write " + files->folder + "/" + messages_name + ": " + reason() + "\n";
        return 0;
    }
    const std::string start_failure = status < 0 ? reason() : "";
    std::string messages;
    read_file(messages_path, &messages);
    if (messages.empty())
        files->stale.push_back(messages_name);
    else
        files->ready.push_back(messages_name);
    if (status < 0) {
        *error = "cannot run gnuplot: " + start_failure + " (is gnuplot installed?)\n";
        return 0;
    }
    if (status != 0) {
        *error = format_text(
                     "gnuplot failed on %s/%s with status %d; its messages, also in "
                     "%s/%s:\n",
                     files->folder.c_str(), script_name.c_str(), status, files->folder.c_str(),
                     messages_name.c_str()) +
                 messages;
        if (!messages.empty() && messages.back() != '\n') *error += "\n";
        return 0;
    }
    files->ready.push_back(name + ".svg");
    files->ready.push_back(name + ".png");
    return 1;
}

const char* const operations[3] = {"scaled_add", "add", "copy"};
const char* const types[3] = {"Dble", "Sngl", "Int"};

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
        if (std::find(std::begin(operations), std::end(operations), operation) ==
                std::end(operations) ||
            std::find(std::begin(types), std::end(types), type) == std::end(types))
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
        for (const char* operation : operations)
            for (const char* type : types) {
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
int plot_memory(const ReportInput& input, const std::vector<int>& runs, int quick, PlotFiles* files,
                int overlay, std::vector<Picture>* pictures, std::string* error) {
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
            if (!write_work_file(files, data_name, data[panel[r]], error)) return 0;
            for (int o = 0; o < 3; ++o)
                for (int t = 0; t < 3; ++t) {
                    std::string label = std::string(operations[o]) + " " + types[t];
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
        if (!run_gnuplot(files, name, script_for(name, body), error)) return 0;
        pictures->push_back({name, "Memory test: MB/s against size, " + title, quick});
    }
    return 1;
}

// Bars: one cluster per row label, one bar per run.
int plot_bars(const ReportInput& input, const std::vector<int>& all_runs, PlotFiles* files,
              const std::string& name, const std::string& title, const std::string& xlabel,
              const std::vector<std::string>& labels,
              const std::vector<std::map<std::string, double>>& all_values,
              const std::vector<std::map<std::string, double>>& all_low,
              const std::vector<std::map<std::string, double>>& all_high,
              std::vector<Picture>* pictures, std::string* error) {
    // A run without figures here (a text log holds only part 1) gets no bar.
    std::vector<int> runs_with;
    std::vector<std::map<std::string, double>> values_with, low_with, high_with;
    int sets = 0;
    for (size_t r = 0; r < all_runs.size(); ++r) {
        if (all_values[r].empty()) continue;
        runs_with.push_back(all_runs[r]);
        values_with.push_back(all_values[r]);
        low_with.push_back(all_low[r]);
        high_with.push_back(all_high[r]);
        if (set_count(input.runs[(size_t)all_runs[r] - 1].record) > 1) sets = 1;
    }
    const std::vector<int>& runs = runs_with;
    const std::vector<std::map<std::string, double>>& values = values_with;
    // With a set among them every bar has three columns: the median (a
    // run's figure), the minimum and the maximum, drawn as an error bar.
    auto bound = [](const std::map<std::string, double>& bounds, const std::string& label,
                    double fallback) {
        auto found = bounds.find(label);
        return found == bounds.end() ? fallback : found->second;
    };
    // (gnuplot takes a heading for a row of no figures, an empty cluster
    // before the first, so it is a comment.)
    std::string data = "# label";
    for (int run : runs) data += format_text(sets ? " run%d low high" : " run%d", run);
    data += "\n";
    int any = 0;
    for (const std::string& label : labels) {
        data += gnuplot_data_label(label, 40);
        for (size_t r = 0; r < runs.size(); ++r) {
            auto found = values[r].find(label);
            if (found != values[r].end()) any = 1;
            if (found == values[r].end())
                data += sets ? " NaN NaN NaN" : " NaN";
            else if (sets)
                data += format_text(" %.3f %.3f %.3f", found->second,
                                    bound(low_with[r], label, found->second),
                                    bound(high_with[r], label, found->second));
            else
                data += format_text(" %.3f", found->second);
        }
        data += "\n";
    }
    if (!any) return 1;
    if (!write_work_file(files, name + ".dat", data, error)) return 0;
    // Rates that span more than two decades (an OpenMP kernel at 10 beside
    // one at 10000) get a log axis, where the small bars stay visible.
    double low = 0, high = 0;
    for (const auto& run_values : values)
        for (const auto& value : run_values)
            if (value.second > 0) {
                low = low == 0 ? value.second : std::min(low, value.second);
                high = std::max(high, value.second);
            }
    std::string body = "set style data histograms\n" +
                       std::string(sets ? "set style histogram errorbars gap 1 lw 1\n"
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
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string columns =
            sets ? format_text("%d:%d:%d", 2 + (int)r * 3, 3 + (int)r * 3, 4 + (int)r * 3)
                 : format_text("%d", (int)r + 2);
        plot += format_text("%s using %s%s title %s noenhanced, ",
                            gnuplot_quoted(name + ".dat", 0).c_str(), columns.c_str(),
                            r == 0 ? ":xtic(1)" : "",
                            gnuplot_quoted(key_title(input, runs[r]), key_bytes).c_str());
    }
    plot.resize(plot.size() - 2);
    body += plot + "\n";
    if (!run_gnuplot(files, name, script_for(name, body), error)) return 0;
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
int plot_loops(const ReportInput& input, const std::vector<int>& runs, int quick, PlotFiles* files,
               std::vector<Picture>* pictures, std::string* error) {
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
int plot_mflops(const ReportInput& input, const std::vector<int>& runs, int quick, PlotFiles* files,
                std::vector<Picture>* pictures, std::string* error) {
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

// One table of a run's rates in the layout of its program's own table:
// rows and columns by their order, each cell one figure.
struct RateTable {
    std::string corner;  // what the rows are, over the first column
    std::map<double, std::string> rows;
    std::map<double, std::string> columns;
    std::map<std::pair<double, double>, std::string> cells;
};

// The spreads of a set's figures in % ("table|key|measure"), empty for a
// single run: a cell of a set shows its median and its spread.
typedef std::map<std::string, double> Spreads;

void add_cell(RateTable* table, double row, const std::string& row_label, double column,
              const std::string& column_label, const Figure& figure, const Spreads& spreads) {
    table->rows[row] = row_label;
    table->columns[column] = column_label;
    std::string text =
        figure_text(figure.value, figure.digits >= 0 ? std::min(figure.digits, 17) : 1);
    auto spread = spreads.find(figure_meaning(figure));
    if (spread != spreads.end()) text += format_text(" (%.1f%%)", spread->second);
    table->cells[{row, column}] = text;
}

std::string table_html(const RateTable& table, const std::string& caption) {
    if (table.cells.empty()) return "";
    std::string html = "<table>\n<caption>" + html_escaped(caption) + "</caption>\n<tr><th>" +
                       html_escaped(table.corner) + "</th>";
    for (const auto& column : table.columns) html += "<th>" + html_escaped(column.second) + "</th>";
    html += "</tr>\n";
    for (const auto& row : table.rows) {
        html += "<tr><th>" + html_escaped(row.second) + "</th>";
        for (const auto& column : table.columns) {
            auto found = table.cells.find({row.first, column.first});
            html += "<td>" + (found == table.cells.end() ? std::string() : found->second) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

// A run's rates as its program prints them: Livermore kernel by part and
// the ratings, the memory test size by operation and type, MFLOPS kernel
// (operations per word) by size. A figure outside those (or a run of
// another program) goes into one list of the rest.
std::string rates_html(const Json& record) {
    Spreads spreads;
    if (set_count(record) > 1)
        for (const Figure& f : run_figures(statistic_record(record, "spread")))
            spreads[figure_meaning(f)] = f.value;
    RateTable kernels, ratings, transfers, tests, other;
    kernels.corner = "kernel";
    ratings.corner = "scope";
    transfers.corner = "KB used";
    tests.corner = "ops per word";
    other.corner = "figure";
    static const char* const rating_names[] = {"maximum", "average", "geometric", "harmonic",
                                               "minimum"};
    double other_rows = 0;
    for (const Figure& f : run_figures(record)) {
        if (!f.rate || !std::isfinite(f.value)) continue;
        const Json& k = f.key_columns;
        if (f.table == "kernels" && f.measure == "mflops" && json_has_number(k, "part") &&
            json_has_number(k, "kernel")) {
            const double part = json_number(k, "part"), kernel = json_number(k, "kernel");
            add_cell(&kernels, kernel, format_text("%.0f", kernel), part,
                     format_text("part %.0f MFLOPS", part), f, spreads);
            continue;
        }
        if (f.table == "ratings") {
            const std::string scope = json_text(k, "scope");
            const double order = scope.compare(0, 5, "part ") == 0 ? atof(scope.c_str() + 5) : 1e9;
            const auto name =
                std::find(std::begin(rating_names), std::end(rating_names), f.measure);
            if (name != std::end(rating_names)) {
                add_cell(&ratings, order, scope, (double)(name - std::begin(rating_names)),
                         f.measure, f, spreads);
                continue;
            }
        }
        if (f.table == "transfers" && f.measure == "mbps" && json_has_number(k, "kb_used")) {
            const auto o =
                std::find(std::begin(operations), std::end(operations), json_text(k, "operation"));
            const auto t = std::find(std::begin(types), std::end(types), json_text(k, "type"));
            if (o != std::end(operations) && t != std::end(types)) {
                const double kb = json_number(k, "kb_used");
                add_cell(&transfers, kb, format_text("%.17g", kb),
                         (double)((o - std::begin(operations)) * 3 + (t - std::begin(types))),
                         std::string(*o) + " " + *t, f, spreads);
                continue;
            }
        }
        if (f.table == "tests" && f.measure == "mflops" && json_has_number(k, "ops_per_word") &&
            json_has_number(k, "words")) {
            const double ops = json_number(k, "ops_per_word"), words = json_number(k, "words");
            add_cell(&tests, ops, format_text("%.17g", ops), words, words_text(words), f, spreads);
            continue;
        }
        other_rows += 1;
        add_cell(&other, other_rows, f.table + " " + f.key + " " + f.measure + " " + f.unit, 0,
                 "value", f, spreads);
    }
    const std::string whose =
        set_count(record) > 1
            ? format_text(
                  ": median of %d runs (spread: median absolute deviation, %% of the median)",
                  set_count(record))
            : "";
    return table_html(kernels, "MFLOPS per kernel and part" + whose) +
           table_html(ratings, "Overall ratings, MFLOPS" + whose) +
           table_html(transfers, "MB/s per size, operation and type" + whose) +
           table_html(tests, "MFLOPS per kernel (operations per word) and size" + whose) +
           table_html(other, "Other rates" + whose);
}

// What the page says of each run beside its figures (run_facts.h); for a
// set, its first run's team, the range of the runs' loads and each warning
// with the number of runs that had it.
struct RunFacts {
    int quick;
    std::string team;
    std::string load;
    std::string warnings;
};

RunFacts set_facts(const SetGather& set) {
    RunFacts facts;
    const Json& first = set.first.record;
    facts.quick = quick_run(first);
    facts.team = run_team_description(first);
    if (set.count <= 1) {
        facts.load = run_load_text(first);
        facts.warnings = run_warning_text(first);
        return facts;
    }
    if (set.loads > 0)
        facts.load = format_text("%.2f to %.2f (1 min, %d of %d runs)", set.load_low, set.load_high,
                                 set.loads, set.count);
    for (const auto& warning : set.warnings)
        facts.warnings += (facts.warnings.empty() ? "" : "; ") +
                          format_text("%d of %d runs: ", warning.second, set.count) + warning.first;
    return facts;
}

// The table of the runs' facts, by the numbers of the list above it.
std::string facts_html(const ReportInput& input, const std::vector<int>& runs,
                       const std::map<int, RunFacts>& facts) {
    std::string html =
        "<table class=\"facts\">\n<caption>Each run: its length, OpenMP team, load and "
        "warnings</caption>\n<tr><th>#</th><th>program</th><th>length</th><th>team</th>"
        "<th>load at start (1, 5, 15 min)</th><th>warnings</th></tr>\n";
    int any_quick = 0;
    for (int run : runs) {
        auto found = facts.find(run);
        if (found == facts.end()) continue;
        const RunFacts& f = found->second;
        any_quick |= f.quick;
        const Json& record = input.runs[(size_t)run - 1].record;
        html += format_text("<tr><td>%d</td><td>", run) +
                html_escaped(shown_text(json_text(record, "program"), 24)) + "</td><td>" +
                (f.quick ? "quick" : "full") + "</td><td>" +
                html_escaped(f.team.empty() ? "-" : f.team) + "</td><td>" +
                html_escaped(f.load.empty() ? "-" : f.load) + "</td><td" +
                (f.warnings.empty() ? ">none" : " class=\"warning\">" + html_escaped(f.warnings)) +
                "</td></tr>\n";
    }
    html += "</table>\n";
    if (any_quick)
        html +=
            "<p>A quick run is one with settings far below the default, as "
            "<code>./scripts/run --quick</code> makes them (MFLOPS: a first size of at most "
            "100 words; memory test: at most 1 ms per test): its figures are not the "
            "machine's rates, so its pictures are apart from those of the full runs.</p>\n";
    return html;
}

// The headline figure and team of a set (its runs' median, as list gives
// them) for the heading of its rates: "<p>Headline: 11128 MFLOPS, 32 ops
// 10000000 words; team 1 thread! (cut below the processors allowed: 1 of
// 8, busy)</p>"; "" when it has neither.
std::string set_headline_html(const SetLine& line) {
    const std::string headline = headline_long_text(set_line_headline(line));
    const std::string team = set_line_team(line);
    const std::string cut = set_line_team_cut(line);
    std::string text;
    if (!headline.empty()) text = "Headline: " + headline;
    if (!team.empty()) text += (text.empty() ? "Team " : "; team ") + team;
    if (!cut.empty()) text += " (cut below the processors allowed: " + cut + ")";
    return text.empty() ? "" : "<p>" + html_escaped(text) + "</p>\n";
}

std::string svg_body(const std::string& svg) {
    // Inline SVG needs no XML prolog or document type.
    const size_t start = svg.find("<svg");
    return start == std::string::npos ? svg : svg.substr(start);
}

// The page, with the SVGs read from the private folder (where nobody can
// have changed them since gnuplot wrote them).
int html_page(const ReportInput& input, const std::vector<int>& runs, const std::string& list,
              const std::map<int, RunFacts>& facts, const std::map<int, std::string>& headlines,
              const PlotFiles& files, const std::vector<Picture>& pictures, std::string* page_out,
              std::string* error) {
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>Benchmark suite report"
        "</title>\n<style>body{font-family:sans-serif;margin:1em 2em;background:#fff}"
        "pre{background:#f4f4f4;padding:0.5em}svg{max-width:100%;height:auto}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;"
        "text-align:right}caption{text-align:left;font-weight:bold;padding:4px 0}"
        "table{margin-bottom:1em}table.facts td,table.facts "
        "th{text-align:left}td.warning{color:#a00000}"
        "</style>\n</head><body>\n<h1>Benchmark suite report</h1>\n";
    page +=
        "<h2>Runs</h2>\n<pre>" + html_escaped(list) + "</pre>\n" + facts_html(input, runs, facts);
    int memory = 0;
    for (int run : runs)
        memory |=
            program_family(json_text(input.runs[(size_t)run - 1].record, "program")) == "memory";
    if (memory)
        page +=
            "<p>Sizes are in KB of 1000 bytes, as the memory test counts them (both arrays "
            "together), the cache sizes too: a 48 KiB cache is marked 49.2 KB.</p>\n";
    int quick_heading = 0;
    for (const Picture& picture : pictures) {
        if (picture.quick && !quick_heading) {
            page += "<h2>Quick runs, drawn apart from the full runs</h2>\n";
            quick_heading = 1;
        }
        std::string svg;
        if (!read_file(files.work + "/" + picture.name + ".svg", &svg)) {
            *error = "cannot read " + files.folder + "/" + picture.name + ".svg\n";
            return 0;
        }
        page += "<h2>" + html_escaped(picture.heading) + "</h2>\n<div class=\"chart\">" +
                svg_body(svg) + "</div>\n";
    }
    page += "<h2>Rates</h2>\n";
    for (int run : runs) {
        page += "<h3>" + html_escaped(run_title(input, run)) +
                (quick_run(input.runs[(size_t)run - 1].record) ? " (quick run)" : "") + "</h3>\n";
        auto headline = headlines.find(run);
        if (headline != headlines.end()) page += headline->second;
        page += rates_html(input.runs[(size_t)run - 1].record);
    }
    page += history_page_section(input, runs);
    page += "</body></html>\n";
    *page_out = page;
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
    // One drawn run per set, numbered as list numbers the sets: a single
    // run as read, a set as the record of its medians with its minimum,
    // maximum and spread figures beside them. The list of the page's head
    // is list's, line by line.
    ReportInput input;
    std::map<int, RunFacts> facts;
    std::string list = list_heading();
    ListNotes list_notes;
    list_notes_begin(&list_notes);
    // Each set's headline figure and team, as list gives them, for the
    // heading of its rates.
    std::map<int, std::string> headlines;
    for (size_t i = 0; i < sets.size(); ++i) {
        const SetGather* set = sets[i];
        const int number = (int)i + 1;
        if (set == nullptr || set->count == 0) {
            input.runs.push_back({Json(), "", 0, 0});
            continue;
        }
        ReportRun drawn = set->first;
        if (set->count > 1) {
            drawn.record =
                set_statistic_record_of(set->first.record, set->values.figures, statistic_median);
            Json statistics = {{"count", set->count}};
            for (SetStatistic s : {statistic_minimum, statistic_maximum, statistic_spread})
                statistics[set_statistic_names[s]] =
                    set_statistic_record_of(set->first.record, set->values.figures, s)
                        .value("figures", Json());
            drawn.record[set_member] = statistics;
        } else if (drawn.record.is_object()) {
            drawn.record.erase(set_member);
        }
        list += set_line_text(set->line, number, &list_notes);
        facts[number] = set_facts(*set);
        headlines[number] = set_headline_html(set->line);
        input.runs.push_back(std::move(drawn));
    }
    list += list_footer(list_notes);
    std::map<std::string, std::vector<int>> by_family;
    std::vector<int> runs;
    notes->clear();
    for (size_t i = 0; i < input.runs.size(); ++i) {
        const int index = (int)i + 1;
        if (!selected.empty() &&
            std::find(selected.begin(), selected.end(), index) == selected.end())
            continue;
        runs.push_back(index);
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
        by_family[family + (quick_run(run.record) ? " quick" : "")].push_back(index);
    }
    PlotFiles files;
    if (!open_plot_files(&files, folder.empty() ? pictures_folder(html_file) : folder,
                         folder.empty() && !html_file.empty(), text))
        return 0;
    std::vector<Picture> pictures;
    std::string error;
    int ok = 1;
    for (int quick = 0; quick <= 1; ++quick) {
        const std::string kind = quick ? " quick" : "";
        const size_t drawn_before = pictures.size();
        if (ok && !by_family["memory" + kind].empty())
            ok = plot_memory(input, by_family["memory" + kind], quick, &files, overlay, &pictures,
                             &error);
        if (ok && !by_family["loops" + kind].empty())
            ok = plot_loops(input, by_family["loops" + kind], quick, &files, &pictures, &error);
        if (ok && !by_family["mflops" + kind].empty())
            ok = plot_mflops(input, by_family["mflops" + kind], quick, &files, &pictures, &error);
        for (size_t p = drawn_before; p < pictures.size(); ++p) pictures[p].quick = quick;
    }
    std::string page;
    if (ok && !html_file.empty())
        ok = html_page(input, runs, list, facts, headlines, files, pictures, &page, &error);
    // What was made goes into place also after a failure: the script and
    // gnuplot's messages of a picture that failed are there to be read.
    if (!put_files_in_place(&files, &error)) ok = 0;
    folder_remove_private(files.work.c_str());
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
    for (const Picture& picture : pictures)
        out += files.folder + "/" + picture.name + ".svg " + files.folder + "/" + picture.name +
               ".png\n";
    if (!html_file.empty()) out += html_file + "\n";
    if (pictures.empty()) out += "no figures to plot\n";
    *text = out;
    return 1;
}

int plot_fleet(const FleetTable& table, const std::string& folder, std::string* text) {
    PlotFiles files;
    if (!open_plot_files(&files, folder, 1, text)) return 0;
    std::vector<std::string> names;
    std::string error;
    int ok = 1;
    // The bars' names, each told apart from the others within 40 bytes.
    const std::vector<std::string> labels = fleet_short_labels(table, 40);
    for (size_t c = 0; ok && c < table.columns.size(); ++c) {
        const FleetColumn& column = table.columns[c];
        const double median = table.medians[c];
        // A bar per node with the figure, in the nodes' order; colour 2 for
        // one below the threshold. Names reach gnuplot only as data labels.
        std::string data = "# index node value colour\n";
        int bars = 0;
        for (size_t n = 0; n < table.nodes.size(); ++n) {
            const FleetCell& cell = table.cells[n][c];
            if (cell.count == 0 || !std::isfinite(cell.value)) continue;
            data += format_text("%d %s %.17g %d\n", bars, gnuplot_data_label(labels[n], 0).c_str(),
                                cell.value, cell.below ? 102 : 101);
            ++bars;
        }
        if (bars == 0) continue;
        const std::string name = format_text("fleet_%d", (int)c + 1);
        if (!write_work_file(&files, name + ".dat", data, &error)) {
            ok = 0;
            break;
        }
        const std::string title = fleet_column_name(column) + " per node";
        std::string body =
            "set linetype 101 lc rgb '#1f77b4'\nset linetype 102 lc rgb '#d62728'\n"
            "set style fill solid 0.85 border -1\nset boxwidth 0.8\nset grid ytics\n"
            "set yrange [0:*]\nset offsets 0, 0, graph 0.08, 0\nset key below\n"
            "set xtics nomirror noenhanced\n";
        body += format_text("set xrange [-0.6:%.1f]\n", bars - 0.4);
        if (bars > 6) body += "set xtics rotate by 30 right\n";
        body += "set title " + gnuplot_quoted(title, title_bytes) + " noenhanced\n";
        body += "set ylabel " + gnuplot_quoted(column.unit, 0) + "\n";
        std::string plot = "plot " + gnuplot_quoted(name + ".dat", 0) +
                           " using 1:3:4:xtic(2) with boxes lc variable notitle";
        if (std::isfinite(median)) {
            plot += format_text(", %.17g with lines dt 2 lw 2 lc rgb '#000000' title ", median) +
                    gnuplot_quoted("fleet median", 0);
            plot += format_text(", %.17g with lines dt 3 lw 2 lc rgb '#d62728' title ",
                                median * table.threshold) +
                    gnuplot_quoted(format_text("%.2f of the median", table.threshold), 0);
        }
        body += plot + "\n";
        if (!run_gnuplot(&files, name, script_for(name, body), &error)) {
            ok = 0;
            break;
        }
        names.push_back(name);
    }
    if (!put_files_in_place(&files, &error)) ok = 0;
    folder_remove_private(files.work.c_str());
    if (!ok) {
        *text = error;
        return 0;
    }
    std::string out;
    for (const std::string& name : names)
        out += files.folder + "/" + name + ".svg " + files.folder + "/" + name + ".png\n";
    if (names.empty()) out += "no figures to plot\n";
    *text = out;
    return 1;
}
