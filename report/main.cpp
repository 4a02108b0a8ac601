// suite-report: reads results.jsonl files and the suite's text logs, and
// lists, shows, exports, compares and plots the runs they hold.
#include <stdio.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "report/commands.h"
#include "report/records.h"

namespace {

// What is read when no file is named: every log of the suite in the
// working directory, and the records beside them.
const char* const default_files[] = {"results.jsonl", "LLloops.txt", "XferMBPS.txt",
                                     "OpenMPLog.txt", "CPULog.txt"};

int is_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int is_number(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Reads the files and reports the lines it skipped on standard error, one
// "FILE:LINE: message" each. Returns 0 when a named file cannot be read.
int read_inputs(const std::vector<std::string>& files, ReportInput* input) {
    int ok = 1;
    if (files.empty()) {
        for (const char* name : default_files)
            if (is_file(name)) read_report_file(name, input);
    }
    for (const std::string& file : files) {
        if (!read_report_file(file, input)) {
            fprintf(stderr, "suite-report: cannot read %s\n", file.c_str());
            ok = 0;
        }
    }
    for (const ReadProblem& p : input->problems)
        fprintf(stderr, "%s:%d: %s\n", p.file.c_str(), p.line, p.message.c_str());
    return ok;
}

// Run numbers and files may be mixed: a word that names a file is a file.
void split_items(const std::vector<std::string>& items, std::vector<int>* numbers,
                 std::vector<std::string>* files) {
    for (const std::string& item : items) {
        if (!is_file(item) && is_number(item))
            numbers->push_back(atoi(item.c_str()));
        else
            files->push_back(item);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Reads the suite's results (results.jsonl and the text logs) and lists, "
        "shows, exports, compares and plots the runs.\nWithout FILES it reads "
        "results.jsonl and the four logs in the working directory."};
    app.require_subcommand(1);
    std::vector<std::string> items;

    CLI::App* list = app.add_subcommand("list", "one line per run");
    list->add_option("files", items, "results.jsonl files and text logs");
    CLI::App* show = app.add_subcommand("show", "one run in full: show N [FILES...]");
    show->add_option("items", items, "the run number, then the files")->required();
    CLI::App* csv = app.add_subcommand("csv", "every figure, one row each: csv [N...] [FILES...]");
    csv->add_option("items", items, "run numbers (default all), then the files");
    CLI::App* json = app.add_subcommand("json", "every figure as JSON: json [N...] [FILES...]");
    json->add_option("items", items, "run numbers (default all), then the files");
    CLI::App* compare = app.add_subcommand(
        "compare", "ratios against a base run: compare BASE OTHER... [FILES...]");
    compare->add_option("items", items, "the base run, the other runs, then the files")->required();
    CLI::App* plot = app.add_subcommand("plot", "pictures with gnuplot: plot [N...] [FILES...]");
    plot->add_option("items", items, "run numbers (default all), then the files");
    std::string folder = ".";
    std::string html;
    bool overlay = false;
    plot->add_option("-d,--dir", folder, "folder for the SVG and PNG files (default .)");
    plot->add_option("--html", html, "also write one self-contained HTML page");
    plot->add_flag("--overlay", overlay, "memory test: all runs in one panel");

    CLI11_PARSE(app, argc, argv);

    std::vector<int> numbers;
    std::vector<std::string> files;
    split_items(items, &numbers, &files);
    ReportInput input;
    const int read_ok = read_inputs(files, &input);
    if (input.runs.empty()) {
        fprintf(stderr, "suite-report: no runs found\n");
        return 1;
    }
    int status = read_ok ? 0 : 1;
    if (*list) {
        fputs(list_text(input).c_str(), stdout);
    } else if (*show) {
        if (numbers.size() != 1 || numbers[0] < 1 || numbers[0] > (int)input.runs.size()) {
            fprintf(stderr, "suite-report: show needs one run number from 1 to %d\n",
                    (int)input.runs.size());
            return 2;
        }
        fputs(show_text(input.runs[(size_t)numbers[0] - 1], numbers[0]).c_str(), stdout);
    } else if (*csv) {
        fputs(csv_text(input, numbers).c_str(), stdout);
    } else if (*json) {
        fputs(json_text_output(input, numbers).c_str(), stdout);
    } else if (*compare) {
        if (numbers.size() < 2) {
            fprintf(stderr, "suite-report: compare needs a base run and at least one other\n");
            return 2;
        }
        std::string text;
        const int ok = compare_text(input, numbers[0],
                                    std::vector<int>(numbers.begin() + 1, numbers.end()), &text);
        fputs(text.c_str(), stdout);
        if (!ok) status = 1;
    } else if (*plot) {
        std::string text;
        std::string notes;
        const int ok = plot_runs(input, numbers, folder, html, overlay ? 1 : 0, &text, &notes);
        fputs(notes.c_str(), stderr);
        fputs(text.c_str(), ok ? stdout : stderr);
        if (!ok) status = 1;
    }
    return status;
}
