// history's pictures, drawn the way plot draws: each script and data file
// made through picture_files.h (written new in a private folder, gnuplot
// run there, then renamed into place). A record's text (the machine's
// name) reaches a script only through gnuplot_quoted; the figures and
// dates only through the data files.
#include <cmath>

#include "report/commands/gnuplot_text.h"
#include "report/commands/history.h"
#include "report/commands/picture_files.h"
#include "support/format_text.h"

namespace {

// A title of more bytes makes gnuplot warn that it cannot fit it.
const size_t title_bytes = 96;
const size_t label_bytes = 64;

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
    PictureFiles files;
    if (!picture_files_begin(&files, folder, 1, text)) return 0;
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
        if (!picture_file_write(&files, name + ".dat", data, &error)) {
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
        if (!picture_gnuplot(&files, name, picture_script(name, body, "900,520"), &error)) {
            ok = 0;
            break;
        }
        names.push_back(name);
    }
    return picture_files_end(&files, ok, error, names, "no history of two runs or more to plot\n",
                             text);
}
