// roofline: each MFLOPS and Livermore figure of one machine against the
// limits the same machine's memory and MFLOPS runs measured
// (model/roofline.h), as a table, csv, JSON, gnuplot charts and a section
// of the page.
#pragma once
#include <string>
#include <vector>

#include "report/model/records.h"
#include "report/model/roofline.h"

struct RooflineOptions {
    std::vector<std::string> items;  // files, or folders whose results.jsonl is read
    std::string node;                // "" the one machine the records hold
    std::string series;              // "" the newest run of each program
    int csv;
    int json;
    std::string plot_folder;  // "" no charts
    double peak_gflops;       // given by the user; 0 none
    double peak_gbs;
    int reads_only;  // intensity per byte read only, as the memory test counts
};

// The 80-column table: the roofs with where each came from, then one line
// per figure (figure, intensity, MFLOPS, roof, % of roof, bound by).
std::string roofline_text(const Roofline& roofline);
std::string roofline_csv(const Roofline& roofline);
std::string roofline_json(const Roofline& roofline);

// The charts into `folder` (made when missing): one per precision and per
// one thread / team that has figures, roofline_<scope>_<precision>.svg and
// .png, drawn as plot draws (texts of records only as quoted lines and data
// labels, every file made in a private folder and renamed into place).
// Lists the files in *text; 0 with the reason.
int plot_roofline(const Roofline& roofline, const std::string& folder, std::string* text);

// The page's section: the charts drawn in the page's private folder
// `work` and the table, for the runs the page shows (input.runs at the
// numbers `shown`, those of the machine most of them ran on); "" when none
// of them meets a roof.
std::string roofline_page_section(const ReportInput& input, const std::vector<int>& shown,
                                  const std::string& work);

// The share of its roof of each figure of `record` that the roofline
// places ("p1 k12 span 1001" or "2 ops 100000 words" -> "46 % of L1"),
// for show, from the roofs of the same machine in `runs`; empty when
// there are none.
std::vector<std::pair<std::string, std::string>> roofline_shares(
    const std::vector<const ReportRun*>& runs, const Json& record);

// The whole command: reads, picks, prints. Returns the exit status.
int roofline_command(const RooflineOptions& options);
