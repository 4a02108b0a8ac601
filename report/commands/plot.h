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
