// plot: the pictures of the runs with gnuplot, and the page beside them.
#pragma once
#include <string>
#include <vector>

#include "report/commands/show.h"
#include "report/model/records.h"

// The pictures' folder when none is named: beside the page, named after it
// ("out/report.html" -> "out/report_files"); "." without a page.
std::string pictures_folder(const std::string& html_file);
// Writes the pictures of the selected runs into `folder` (empty: made as
// pictures_folder(html_file)) as SVG and PNG
// with gnuplot, and with `html_file` not empty one self-contained page with
// the tables and the SVGs. `overlay` puts the memory test's runs into one
// panel. Lists the files written in *text; 0 on failure with the reason.
// A run with nothing to draw is left out, with one line for it in *notes.
int plot_runs(const ReportInput& input, const std::vector<int>& selected, const std::string& folder,
              const std::string& html_file, int overlay, std::string* text, std::string* notes);
// plot_runs of gathered sets: sets[N - 1] is set N, nullptr for one not
// selected (every set is selected when `selected` is empty).
int plot_gathered(const std::vector<const SetGather*>& sets, const std::vector<int>& selected,
                  const std::string& folder, const std::string& html_file, int overlay,
                  std::string* text, std::string* notes);

// A picture of bars (plot_bar_charts): one bar per value, a marked one in
// the second colour, and with a finite `median` a line at it and one at
// `threshold` of it.
struct BarChart {
    std::string name;  // its files' name: a fixed one ("fleet_1"), never a record's text
    std::string title;
    std::string unit;                 // of the values, the vertical axis's label
    std::vector<std::string> labels;  // a printable line per bar (gnuplot_text.h)
    std::vector<double> values;       // finite
    std::vector<int> marked;          // 1 for a bar drawn in the second colour
    double median;
    std::string median_title;  // the median line's key entry
    double threshold;          // the second line's share of the median
};
// Draws each chart that has a bar into `folder` (made when missing) as SVG
// and PNG with its gnuplot script and data, as plot_runs does. Lists the
// files in *text; 0 on failure with the reason there.
int plot_bar_charts(const std::vector<BarChart>& charts, const std::string& folder,
                    std::string* text);
