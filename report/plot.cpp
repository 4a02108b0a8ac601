// Pictures of the runs, drawn by gnuplot: the memory test's MB/s against the
// size used (log axis, the cache sizes marked), the Livermore rates per part
// as bars and the MFLOPS rates per kernel and size as bars, runs side by
// side. Each picture is written as SVG and PNG from one gnuplot script that
// stays beside them, so it can be rerun or changed by hand.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>

#include "report/commands.h"
#include "support/format_text.h"

namespace {

// Returns 1 only when all bytes were written and the close succeeded. fclose stands first in the
// return so that the file is closed after a short write too, and its result counts because
// buffered bytes may reach the disk only then.
int write_file(const std::string& path, const std::string& text) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    const int ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && ok;
}

// Replaces *text with the file's bytes. When the file cannot be opened it returns 0 and leaves
// *text as it was, so run_gnuplot starts from an empty string.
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

// Text inside a gnuplot single-quoted string: a quote is written twice.
std::string gnuplot_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out;
}

// Makes one shell word of the text. Nothing can be escaped inside single quotes, so a quote closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// For text between tags. Quotes stay as they are, so the result does not suit an attribute value.
// Working character by character, it does not escape the & of an entity it has just added.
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

// The heading of a run in pictures and on the page. index counts from 1 and must be a valid run of
// input, since it is used without a check.
std::string run_title(const ReportInput& input, int index) {
    const Json& record = input.runs[(size_t)index - 1].record;
    std::string title = format_text("run %d %s", index, json_text(record, "program").c_str());
    const std::string host = json_text(record, "host");
    if (!host.empty()) title += " " + host;
    std::string start = json_text(record, "start_time");
    // Ten characters of date, one separator skipped and five of time need 16 characters; a shorter
    // start time is left out, and substr(11, 5) cannot start past the end.
    if (start.size() >= 16) title += " " + start.substr(0, 10) + " " + start.substr(11, 5);
    if (input.runs[(size_t)index - 1].from_text) title += " (text log)";
    return title;
}

// One finished drawing. A plot function adds it only after gnuplot succeeded, so write_html and
// the list of files in plot_runs can count on its name.
struct Picture {
    // Also the stem of the .gp, .svg and .png files in the output folder.
    std::string name;     // file name without extension
    std::string heading;  // for the HTML page
};

// The same drawing commands once for each terminal.
std::string script_for(const std::string& name, const std::string& body) {
    // The body runs once, into the SVG; replot then repeats its last plot command for the PNG, so
    // a body must end with its one plot command. Terminal and output are set before each drawing,
    // and the final unset output closes the PNG.
    std::string script;
    script += "set terminal svg size 900,520 dynamic font 'DejaVu Sans,11' background '#ffffff'\n";
    script += "set output '" + gnuplot_text(name) + ".svg'\n" + body;
    script += "set terminal pngcairo size 900,520 font 'DejaVu Sans,10' background '#ffffff'\n";
    script += "set output '" + gnuplot_text(name) + ".png'\nreplot\nunset output\n";
    return script;
}

// Writes the script as name.gp, runs it and returns 1 on success. The script and its data files
// stay in the folder; only the .err file is removed again. On failure *error holds the path and
// what gnuplot printed.
int run_gnuplot(const std::string& folder, const std::string& name, const std::string& script,
                std::string* error) {
    if (!write_file(folder + "/" + name + ".gp", script)) {
        *error = "cannot write " + folder + "/" + name + ".gp\n";
        return 0;
    }
    // gnuplot runs inside the folder because the scripts name their data and output files without
    // a path. This also lets the script be run again after the folder has moved.
    const std::string command = "cd " + shell_quoted(folder) + " && gnuplot " +
                                shell_quoted(name + ".gp") + " 2>" + shell_quoted(name + ".err");
    const int status = system(command.c_str());
    std::string messages;
    read_file(folder + "/" + name + ".err", &messages);
    remove((folder + "/" + name + ".err").c_str());
    // Any message counts as a failure, even with exit status 0, so a mere warning stops the
    // plotting too.
    if (status != 0 || !messages.empty()) {
        *error =
            "gnuplot failed on " + folder + "/" + name + ".gp (is gnuplot installed?)\n" + messages;
        return 0;
    }
    return 1;
}

// The order of these two lists fixes the columns of the memory data files: memory_data writes
// operation by operation with the types inside, and plot_memory computes its column numbers from
// the same order. A change here must keep both in step.
const char* const operations[3] = {"scaled_add", "add", "copy"};
const char* const types[3] = {"Dble", "Sngl", "Int"};

// The data columns of one memory run: KB, then the nine MB/s figures.
std::string memory_data(const Json& record) {
    // Keyed by size, then by "operation type". The map puts the rows in rising KB, so that
    // linespoints joins the points from left to right whatever the order of the figures. If a
    // size, operation and type occur twice, the later figure stays.
    std::map<long, std::map<std::string, double>> rows;
    for (const Figure& f : run_figures(record)) {
        if (f.table != "transfers" || f.measure != "mbps") continue;
        const long kb = (long)json_number(f.key_columns, "kb_used");
        rows[kb][json_text(f.key_columns, "operation") + " " + json_text(f.key_columns, "type")] =
            f.value;
    }
    std::string data;
    for (const auto& row : rows) {
        data += format_text("%ld", row.first);
        for (const char* operation : operations)
            for (const char* type : types) {
                auto found = row.second.find(std::string(operation) + " " + type);
                // A missing figure still takes its column as NaN, which gnuplot leaves undrawn;
                // without it the later figures of the row would move into the wrong series.
                data += found == row.second.end() ? " NaN" : format_text(" %.3f", found->second);
            }
        data += "\n";
    }
    return data;
}

// Vertical marks at the data cache sizes, as KB of 1000 bytes.
std::string cache_marks(const Json& record) {
    std::string marks;
    // A record without a processor object, or whose caches are not an array, gives no marks, and
    // the picture is drawn without them.
    if (!record.contains("processor") || !record["processor"].is_object()) return marks;
    const Json& caches = record["processor"].value("caches", Json::array());
    if (!caches.is_array()) return marks;
    for (const Json& cache : caches) {
        if (json_text(cache, "type") == "Instruction") continue;
        const double kb = json_number(cache, "size_bytes") / 1000.0;
        const int level = (int)json_number(cache, "level");
        // A size of 0 has no place on the logarithmic axis, and a level below 1 gives no usable
        // label.
        if (kb <= 0 || level < 1) continue;
        // The x of the arrow is in KB on the data axis while its y is a fraction of the graph, so
        // the line spans the full height whatever the rates. A cache of 32768 bytes stands at
        // 32.768 and is labelled "L1 33 KB" when its level is 1.
        marks += format_text(
            "set arrow from %.3f, graph 0 to %.3f, graph 1 nohead dt 2 lc rgb '#808080'\n", kb, kb);
        marks += format_text(
            "set label 'L%d %.0f KB' at %.3f, graph 0.97 right offset -0.5,0 "
            "textcolor rgb '#606060'\n",
            level, kb, kb);
    }
    return marks;
}

// Draws the nine MB/s series of each run, all runs in one picture with overlay, else one picture a
// run. runs must not be empty, as the overlay panel reads its first run. It stops at the first
// failure with *error set; pictures finished before that stay in the list and on disk.
int plot_memory(const ReportInput& input, const std::vector<int>& runs, const std::string& folder,
                int overlay, std::vector<Picture>* pictures, std::string* error) {
    static const char* const colours[3] = {"#1f77b4", "#d62728", "#2ca02c"};
    static const int dash[3] = {1, 2, 4};
    const std::string common =
        "set logscale x 2\nset grid\nset xlabel 'KB used (both arrays, 1 KB = 1000 bytes)'\n"
        "set ylabel 'MB/s'\nset yrange [0:*]\nset key below\n";
    std::vector<std::vector<int>> panels;
    if (overlay)
        panels.push_back(runs);
    else
        for (int run : runs) panels.push_back({run});
    for (const std::vector<int>& panel : panels) {
        std::string name = "memory";
        // The run numbers go into the name so that panels do not overwrite each other: runs 1 and
        // 3 overlaid give memory_1_3.
        for (int run : panel) name += format_text("_%d", run);
        std::string body = common;
        std::string title = panel.size() == 1 ? run_title(input, panel[0]) : "memory test runs";
        body += "set title '" + gnuplot_text(title) + "' noenhanced\n";
        // Only the first run's caches are marked, so in an overlay of different machines the lines
        // belong to that run alone.
        body += cache_marks(input.runs[(size_t)panel[0] - 1].record);
        std::string plot = "plot ";
        for (size_t r = 0; r < panel.size(); ++r) {
            const std::string data_name = format_text("memory_run%d.dat", panel[r]);
            if (!write_file(folder + "/" + data_name,
                            memory_data(input.runs[(size_t)panel[r] - 1].record))) {
                *error = "cannot write " + folder + "/" + data_name + "\n";
                return 0;
            }
            // Colour tells the operation, dash the type, and the point shape the run together with
            // the type. For add Sngl (o = 1, t = 1) the column is 2 + 3 + 1 = 6, after the KB in
            // column 1; in the second run (r = 1) its point type is 3 + 1 + 1 = 5.
            for (int o = 0; o < 3; ++o)
                for (int t = 0; t < 3; ++t) {
                    std::string label = std::string(operations[o]) + " " + types[t];
                    if (panel.size() > 1) label = format_text("run %d ", panel[r]) + label;
                    plot += format_text(
                        "'%s' using 1:%d with linespoints lc rgb '%s' dt %d pt %d "
                        "title '%s' noenhanced, ",
                        data_name.c_str(), 2 + o * 3 + t, colours[o], dash[t], (int)(r * 3 + t + 1),
                        gnuplot_text(label).c_str());
                }
        }
        // Drops the ", " after the last series, since gnuplot expects another series after a
        // comma. There are nine series a run, so the string is long enough.
        plot.resize(plot.size() - 2);
        body += plot + "\n";
        if (!run_gnuplot(folder, name, script_for(name, body), error)) return 0;
        pictures->push_back({name, "Memory test: MB/s against size, " + title});
    }
    return 1;
}

// Bars: one cluster per row label, one bar per run.
int plot_bars(const ReportInput& input, const std::vector<int>& all_runs, const std::string& folder,
              const std::string& name, const std::string& title, const std::string& xlabel,
              const std::vector<std::string>& labels,
              const std::vector<std::map<std::string, double>>& all_values,
              std::vector<Picture>* pictures, std::string* error) {
    // A run without figures here (a text log holds only part 1) gets no bar.
    std::vector<int> runs_with;
    // Filled together with runs_with, so that entry r of both belongs to the same run; the data
    // columns and the plot command below count on that. all_values must hold one entry for each of
    // all_runs, empty if need be.
    std::vector<std::map<std::string, double>> values_with;
    for (size_t r = 0; r < all_runs.size(); ++r) {
        if (all_values[r].empty()) continue;
        runs_with.push_back(all_runs[r]);
        values_with.push_back(all_values[r]);
    }
    const std::vector<int>& runs = runs_with;
    const std::vector<std::map<std::string, double>>& values = values_with;
    std::string data = "label";
    for (int run : runs) data += format_text(" run%d", run);
    data += "\n";
    // Stays 0 when no run has a value under any of the labels. The function then returns 1 without
    // writing a file or adding a picture: having nothing to draw is no error.
    int any = 0;
    for (const std::string& label : labels) {
        data += "\"" + label + "\"";
        for (size_t r = 0; r < runs.size(); ++r) {
            // Values are looked up by label, so one whose label is not in the list is not drawn,
            // and a label a run lacks becomes NaN to keep the columns aligned.
            auto found = values[r].find(label);
            if (found != values[r].end()) any = 1;
            data += found == values[r].end() ? " NaN" : format_text(" %.3f", found->second);
        }
        data += "\n";
    }
    if (!any) return 1;
    if (!write_file(folder + "/" + name + ".dat", data)) {
        *error = "cannot write " + folder + "/" + name + ".dat\n";
        return 0;
    }
    std::string body =
        "set style data histograms\nset style histogram clustered gap 1\n"
        "set style fill solid 0.85 border -1\nset boxwidth 0.9\nset grid ytics\n"
        "set yrange [0:*]\nset ylabel 'MFLOPS'\nset key below\nset xtics nomirror\n";
    body += "set xlabel '" + gnuplot_text(xlabel) + "'\n";
    // Long category names stand at a slant so neighbours do not overlap.
    size_t longest = 0;
    for (const std::string& label : labels) longest = std::max(longest, label.size());
    // The kernel numbers have at most two characters and stay level; a label such as "2 ops 100
    // words" is slanted.
    if (longest > 4) body += "set xtics rotate by 30 right\n";
    body += "set title '" + gnuplot_text(title) + "' noenhanced\n";
    std::string plot = "plot ";
    for (size_t r = 0; r < runs.size(); ++r) {
        // Run r is in column r + 2, behind the label column. Only the first series takes the tick
        // labels from column 1, as the series share the same rows. The title uses the run number
        // of the full input, not the position r.
        plot +=
            format_text("'%s.dat' using %d%s title '%s' noenhanced, ", name.c_str(), (int)r + 2,
                        r == 0 ? ":xtic(1)" : "", gnuplot_text(run_title(input, runs[r])).c_str());
    }
    plot.resize(plot.size() - 2);
    body += plot + "\n";
    if (!run_gnuplot(folder, name, script_for(name, body), error)) return 0;
    pictures->push_back({name, title});
    return 1;
}

// One picture for each of the three parts, all from the same runs. A part without figures is
// passed over by plot_bars, and the loop goes on to the next; a real failure ends it.
int plot_loops(const ReportInput& input, const std::vector<int>& runs, const std::string& folder,
               std::vector<Picture>* pictures, std::string* error) {
    for (int part = 1; part <= 3; ++part) {
        std::vector<std::string> labels;
        // The labels are listed by number because the keys of rates are strings, which the map
        // would sort as 1, 10, 11, 2.
        for (int k = 1; k <= 24; ++k) labels.push_back(std::to_string(k));
        std::vector<std::map<std::string, double>> values;
        for (int run : runs) {
            std::map<std::string, double> rates;
            for (const Figure& f : run_figures(input.runs[(size_t)run - 1].record)) {
                if (f.table != "kernels" || f.measure != "mflops") continue;
                if ((int)json_number(f.key_columns, "part") != part) continue;
                rates[std::to_string((int)json_number(f.key_columns, "kernel"))] = f.value;
            }
            // Added even when empty, to keep one entry a run; plot_bars sorts out the empty ones.
            values.push_back(rates);
        }
        if (!plot_bars(input, runs, folder, format_text("loops_part%d", part),
                       format_text("Livermore loops part %d: MFLOPS per kernel", part), "kernel",
                       labels, values, pictures, error))
            return 0;
    }
    return 1;
}

// The sizes are not known beforehand, so the labels are gathered from the figures of all runs,
// each once, in the order first met. A size that only one run measured still gets its cluster,
// with no bar for the other runs.
int plot_mflops(const ReportInput& input, const std::vector<int>& runs, const std::string& folder,
                std::vector<Picture>* pictures, std::string* error) {
    std::vector<std::string> labels;
    std::vector<std::map<std::string, double>> values;
    for (int run : runs) {
        std::map<std::string, double> rates;
        for (const Figure& f : run_figures(input.runs[(size_t)run - 1].record)) {
            if (f.table != "tests" || f.measure != "mflops") continue;
            // This text is both the label under the cluster and the key that matches figures of
            // different runs: 2 operations and 100 words give "2 ops 100 words". Counts that print
            // alike share one entry, the later value of a run replacing the earlier.
            const std::string label =
                format_text("%.0f ops %.0f words", json_number(f.key_columns, "ops_per_word"),
                            json_number(f.key_columns, "words"));
            if (std::find(labels.begin(), labels.end(), label) == labels.end())
                labels.push_back(label);
            rates[label] = f.value;
        }
        values.push_back(rates);
    }
    return plot_bars(input, runs, folder, "mflops", "MFLOPS per kernel and size",
                     "operations per word, words", labels, values, pictures, error);
}

// When there is no svg tag the text is returned whole.
std::string svg_body(const std::string& svg) {
    // Inline SVG needs no XML prolog or document type.
    const size_t start = svg.find("<svg");
    return start == std::string::npos ? svg : svg.substr(start);
}

// Builds one page with the list of runs, the pictures and a table of rates for each run. The SVG
// text is copied into the page, so the page needs no picture files afterwards, but the plots must
// be finished before this is called.
int write_html(const ReportInput& input, const std::vector<int>& runs, const std::string& folder,
               const std::vector<Picture>& pictures, const std::string& html_file,
               std::string* error) {
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>Benchmark suite report"
        "</title>\n<style>body{font-family:sans-serif;margin:1em 2em;background:#fff}"
        "pre{background:#f4f4f4;padding:0.5em}svg{max-width:100%;height:auto}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;"
        "text-align:right}</style>\n</head><body>\n<h1>Benchmark suite report</h1>\n";
    // A reduced input with only the chosen runs, made for list_text alone. Everything after it
    // goes back to input, because the numbers in runs index the full input and would pick wrong
    // runs from chosen.
    ReportInput chosen;
    for (int run : runs) chosen.runs.push_back(input.runs[(size_t)run - 1]);
    page += "<h2>Runs</h2>\n<pre>" + html_escaped(list_text(chosen)) + "</pre>\n";
    page += "<p>Run numbers below are those of the full input (suite-report list).</p>\n";
    for (const Picture& picture : pictures) {
        std::string svg;
        if (!read_file(folder + "/" + picture.name + ".svg", &svg)) {
            *error = "cannot read " + folder + "/" + picture.name + ".svg\n";
            return 0;
        }
        page += "<h2>" + html_escaped(picture.heading) + "</h2>\n<div class=\"chart\">" +
                svg_body(svg) + "</div>\n";
    }
    page += "<h2>Rates</h2>\n";
    for (int run : runs) {
        page +=
            "<h3>" + html_escaped(run_title(input, run)) +
            "</h3>\n<table>\n"
            "<tr><th>table</th><th>figure</th><th>measure</th><th>value</th><th>unit</th></tr>\n";
        for (const Figure& f : run_figures(input.runs[(size_t)run - 1].record)) {
            // Only figures marked as rates enter the table. A negative digits means no precision
            // was given, and one decimal is used.
            if (!f.rate) continue;
            page += "<tr><td>" + html_escaped(f.table) + "</td><td>" + html_escaped(f.key) +
                    "</td><td>" + f.measure + "</td><td>" +
                    figure_text(f.value, f.digits >= 0 ? f.digits : 1) + "</td><td>" +
                    html_escaped(f.unit) + "</td></tr>\n";
        }
        page += "</table>\n";
    }
    page += "</body></html>\n";
    if (!write_file(html_file, page)) {
        *error = "cannot write " + html_file + "\n";
        return 0;
    }
    return 1;
}

}  // namespace

// Sorts the chosen runs by program family and draws each family that has any, then writes the page
// if html_file is not empty. Returns 1 with the list of files in *text, or 0 with the error
// message there instead.
int plot_runs(const ReportInput& input, const std::vector<int>& selected, const std::string& folder,
              const std::string& html_file, int overlay, std::string* text) {
    std::map<std::string, std::vector<int>> by_family;
    std::vector<int> runs;
    for (size_t i = 0; i < input.runs.size(); ++i) {
        const int index = (int)i + 1;
        // An empty selection means all runs. Otherwise a run is taken when its number, counted
        // from 1, is in the list; the runs keep the order of the input, a number given twice
        // counts once, and one that matches no run has no effect.
        if (!selected.empty() &&
            std::find(selected.begin(), selected.end(), index) == selected.end())
            continue;
        by_family[program_family(json_text(input.runs[i].record, "program"))].push_back(index);
        // Holds runs of all families, also those with no plot here, so that they still appear on
        // the page.
        runs.push_back(index);
    }
    std::vector<Picture> pictures;
    std::string error;
    int ok = 1;
    // Reading by_family with a key that is absent adds an empty list, so a family without runs is
    // simply skipped. The checks of ok make the first failure end the work and keep its message,
    // as later steps do not run.
    if (ok && !by_family["memory"].empty())
        ok = plot_memory(input, by_family["memory"], folder, overlay, &pictures, &error);
    if (ok && !by_family["loops"].empty())
        ok = plot_loops(input, by_family["loops"], folder, &pictures, &error);
    if (ok && !by_family["mflops"].empty())
        ok = plot_mflops(input, by_family["mflops"], folder, &pictures, &error);
    if (ok && !html_file.empty()) ok = write_html(input, runs, folder, pictures, html_file, &error);
    if (!ok) {
        *text = error;
        return 0;
    }
    std::string out;
    for (const Picture& picture : pictures)
        out += folder + "/" + picture.name + ".svg " + folder + "/" + picture.name + ".png\n";
    if (!html_file.empty()) out += html_file + "\n";
    // Having no pictures is not a failure: the note is added and the result is still 1, and a page
    // asked for has been written with its list and rates.
    if (pictures.empty()) out += "no figures to plot\n";
    *text = out;
    return 1;
}
