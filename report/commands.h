// The report's commands over the runs read: list, show, csv, json, compare
// and plot. Each writes its text to `out` and returns the exit status.
#pragma once
#include <stdio.h>

#include <string>
#include <vector>

#include "report/figures.h"
#include "report/records.h"

// Every text a command prints from a record or a log shows control bytes as
// escapes (terminal_text.h), json excepted, whose strings JSON escapes.

// One line per run: index, date, program, host / processor, key figure,
// verdict; the footer that explains the star only when a run has one.
std::string list_text(const ReportInput& input);
// The same in parts, for a command that prints each run as it is read.
std::string list_heading();
std::string list_line(const ReportRun& run, int index);
extern const char list_footer[];
// What makes a text-log block and a record the same run: the program and
// the start time to the second (a record's time carries its zone offset, a
// log's date is the same local time without it). "" without a start time.
std::string same_run_key(const Json& record);
// The key figure of a run: the overall geometric mean (Loops), the peak
// MB/s (memory test), the peak MFLOPS (MFLOPS), "" when it has none.
std::string key_figure_text(const Json& record);

// One run as its program shows it: the figures in the rows and columns of
// the program's log at the log's precision, then its context as aligned
// lines (where read, times, status, machine, build, team, load, settings).
std::string show_text(const ReportRun& run, int index);

// Every figure of the runs `selected` (1-based indices; empty = all), one
// row per figure with the run's context columns.
std::string csv_text(const ReportInput& input, const std::vector<int>& selected);
std::string json_text_output(const ReportInput& input, const std::vector<int>& selected);
// The same in parts: the csv heading and one run's rows; one run's json rows
// as elements of the array, separated by ",\n" ("" when it has no figures).
std::string csv_heading();
std::string csv_rows(const ReportRun& run, int index);
std::string json_rows(const ReportRun& run, int index);

// The comparison of runs `others` against run `base` (1-based): the ratio of
// every rate of the same meaning, the geometric mean per group and per run.
// Returns 0 and an explanation in *text when the runs cannot be compared.
int compare_text(const ReportInput& input, int base, const std::vector<int>& others,
                 std::string* text);
// The group of a figure for the geometric means: the memory size band
// ("L1", "L2", "L3", "memory") from the run's cache sizes where known, the
// Livermore part, the MFLOPS size; "all" otherwise.
std::string figure_group(const Figure& figure, const Json& record);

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
