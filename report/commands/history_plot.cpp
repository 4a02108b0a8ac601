// history's pictures, drawn the way plot draws (plot.cpp): each script
// and data file written new into a private folder inside the pictures
// folder, gnuplot run there and judged by its exit status, and the files
// renamed into place, so that a link planted under an output's name is
// replaced, never followed. A record's text (the machine's name) reaches a
// script only through gnuplot_quoted; the figures and dates only through
// the data files.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <cmath>

#include "platform/file_publish.h"
#include "platform/process_run.h"
#include "report/commands/gnuplot_text.h"
#include "report/commands/history.h"
#include "support/format_text.h"

namespace {

// A title of more bytes makes gnuplot warn that it cannot fit it.
const size_t title_bytes = 96;
const size_t label_bytes = 64;

struct Files {
    std::string folder, work;
    std::vector<std::string> ready;
};

std::string reason() { return strerror(errno); }

int write_new(Files* files, const std::string& name, const std::string& text, std::string* error) {
    if (!file_write_new((files->work + "/" + name).c_str(), text.data(), text.size())) {
        *error = "cannot write " + files->folder + "/" + name + ": " + reason() + "\n";
        return 0;
    }
    files->ready.push_back(name);
    return 1;
}

// Runs gnuplot on NAME.gp in the private folder, its messages into
// NAME.err (kept when it wrote any).
int draw(Files* files, const std::string& name, const std::string& body, std::string* error) {
    std::string script =
        "set terminal svg size 900,520 dynamic font 'DejaVu Sans,11' background '#ffffff'\n";
    script += "set output " + gnuplot_quoted(name + ".svg", 0) + "\n" + body;
    script += "set terminal pngcairo size 900,520 font 'DejaVu Sans,10' background '#ffffff'\n";
    script += "set output " + gnuplot_quoted(name + ".png", 0) + "\nreplot\nunset output\n";
    if (!write_new(files, name + ".gp", script, error)) return 0;
    const std::string script_name = name + ".gp", messages = files->work + "/" + name + ".err";
    const char* const args[] = {"gnuplot", script_name.c_str(), nullptr};
    const int status = process_run(files->work.c_str(), args, messages.c_str());
    if (status == -2) {
        *error = "cannot write " + files->folder + "/" + name + ".err: " + reason() + "\n";
        return 0;
    }
    const std::string start_failure = status < 0 ? reason() : "";
    FILE* file = fopen(messages.c_str(), "rb");
    long size = 0;
    if (file != nullptr) {
        fseek(file, 0, SEEK_END);
        size = ftell(file);
        fclose(file);
    }
    if (size > 0) files->ready.push_back(name + ".err");
    if (status < 0) {
        *error = "cannot run gnuplot: " + start_failure + " (is gnuplot installed?)\n";
        return 0;
    }
    if (status != 0) {
        *error =
            format_text("gnuplot failed on %s/%s with status %d; its messages are in %s/%s.err\n",
                        files->folder.c_str(), script_name.c_str(), status, files->folder.c_str(),
                        name.c_str());
        return 0;
    }
    files->ready.push_back(name + ".svg");
    files->ready.push_back(name + ".png");
    return 1;
}

// What a step's mark says: its ratio and the fields that changed, cut to
// fit beside the line.
std::string step_label(const History& history, size_t s) {
    std::string text = format_text("x%.3f", history.search.steps[s].ratio);
    const std::vector<ContextChange>& changes = history.changes[s];
    for (size_t i = 0; i < changes.size() && i < 2; ++i)
        text += (i == 0 ? ": " : ", ") + changes[i].field;
    if (changes.size() > 2) text += format_text(" +%d", (int)changes.size() - 2);
    return text;
}

}  // namespace

int plot_history(const std::vector<History>& histories, const std::string& folder,
                 std::string* text) {
    Files files;
    files.folder = folder;
    if (!folder_make(folder.c_str())) {
        *text = "cannot make the folder " + folder + ": " + reason() + "\n";
        return 0;
    }
    char work[4096];
    if (!folder_create_private(folder.c_str(), ".suite-report-", work, sizeof(work))) {
        *text = "cannot write into " + folder + ": " + reason() + "\n";
        return 0;
    }
    files.work = work;
    std::vector<std::string> names;
    std::string error;
    int ok = 1;
    for (size_t h = 0; ok && h < histories.size(); ++h) {
        const History& history = histories[h];
        if (history.points.size() < 2) continue;
        const std::string name = format_text("history_%d", (int)h + 1);
        // Seconds since 1970, median, minimum, maximum: figures only.
        std::string data = "# time median minimum maximum\n";
        for (const HistoryPoint& p : history.points)
            data += format_text("%lld %.17g %.17g %.17g\n", p.time, p.median, p.minimum, p.maximum);
        if (!write_new(&files, name + ".dat", data, &error)) {
            ok = 0;
            break;
        }
        std::string title = history.machine + " " + history.program + " " + history.figure;
        if (history.words > 0) title += format_text(" %.0f words", history.words);
        // Dates, with the time of day when the history spans a few days.
        const long long span = history.points.back().time - history.points.front().time;
        std::string body = std::string("set xdata time\nset timefmt '%s'\nset format x ") +
                           (span < 4 * 86400 ? "'%m-%d %H:%M'" : "'%Y-%m-%d'") +
                           "\nset xtics rotate by 30 right nomirror\nset grid ytics\nset key "
                           "below\n"
                           "set offsets graph 0.03, graph 0.03, graph 0.15, graph 0.05\n";
        body += "set title " + gnuplot_quoted(title, title_bytes) + " noenhanced\n";
        body += "set ylabel " + gnuplot_quoted(history.unit, 0) + "\n";
        for (size_t s = 0; s < history.search.steps.size(); ++s) {
            const HistoryPoint& before = history.points[history.search.steps[s].at - 1];
            const HistoryPoint& after = history.points[history.search.steps[s].at];
            // Halfway between the last run before and the first after.
            const long long at = before.time + (after.time - before.time) / 2;
            body += format_text(
                "set arrow %d from '%lld', graph 0 to '%lld', graph 1 nohead dt 2 lw 2 "
                "lc rgb '#d62728'\n",
                (int)s + 1, at, at);
            body += format_text("set label %d ", (int)s + 1) +
                    gnuplot_quoted(step_label(history, s), label_bytes) +
                    format_text(" at '%lld', graph %.2f noenhanced tc rgb '#d62728' front\n", at,
                                0.95 - 0.06 * (double)(s % 4));
        }
        body += "plot " + gnuplot_quoted(name + ".dat", 0) +
                " using 1:2:3:4 with yerrorbars lc rgb '#1f77b4' pt 7 title " +
                gnuplot_quoted("median of each run's repetitions, minimum to maximum", 0) +
                ", '' using 1:2 with lines lc rgb '#1f77b4' notitle\n";
        if (!draw(&files, name, body, &error)) {
            ok = 0;
            break;
        }
        names.push_back(name);
    }
    for (const std::string& name : files.ready) {
        const std::string to = folder + "/" + name;
        if (!file_put_in_place((files.work + "/" + name).c_str(), to.c_str()) && ok) {
            error = "cannot write " + to + ": " + reason() + "\n";
            ok = 0;
        }
    }
    folder_remove_private(files.work.c_str());
    if (!ok) {
        *text = error;
        return 0;
    }
    std::string out;
    for (const std::string& name : names)
        out += folder + "/" + name + ".svg " + folder + "/" + name + ".png\n";
    if (names.empty()) out += "no history of two runs or more to plot\n";
    *text = out;
    return 1;
}
