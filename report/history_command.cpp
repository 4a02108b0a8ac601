/*
 * Turns a list of files and folders into dated histories of headline figures, printed as text, CSV
 * or JSON and, when a folder is given for them, drawn as pictures. The parser setup fills a
 * HistoryArguments, which the run step takes as read-only input. That step resolves the names to
 * files, pools their records into one ReportInput without repeats, and hands the pool to
 * build_histories, whose result feeds the printing and the drawing. Trouble with one file is
 * reported and lowers the exit status, but the remaining files are still used.
 */
#include "report/history_command.h"

#include <stdio.h>
#include <stdlib.h>

#include <cmath>

#include "platform/file_access.h"
#include "report/commands/history.h"
#include "report/model/terminal_text.h"
#include "report/read/read_files.h"

namespace {

// The records read: each file named, a folder's results.jsonl, and
// without any, results.jsonl here or else in results/ (said on standard
// error).
std::vector<std::string> record_files(const std::vector<std::string>& items) {
    std::vector<std::string> files;
    for (const std::string& item : items) {
        int exists = 0;
        // What exists but is not a regular file falls through and is treated as a folder.
        if (file_is_regular(item.c_str(), &exists) || !exists) {
            files.push_back(item);  // a file, or a name that is not there: said when read
            continue;
        }
        // Trailing slashes go so that "runs//" gives "runs/results.jsonl"; the size test keeps a
        // lone "/" from becoming empty.
        std::string folder = item;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        files.push_back(folder + "/results.jsonl");
    }
    if (!items.empty()) return files;
    int here = 0;
    // Only the existence flag counts here; the return value is ignored.
    file_is_regular("results.jsonl", &here);
    if (here) return {"results.jsonl"};
    fprintf(stderr, "suite-report: reading results/\n");
    return {"results/results.jsonl"};
}

}  // namespace

CLI::App* add_history_command(CLI::App* app, HistoryArguments* arguments) {
    // HistoryArguments has no initializers for these, and CLI11 leaves a variable alone when its
    // option is not given, so the defaults must be set before parsing.
    arguments->alpha = 0.05;
    arguments->csv = arguments->json = false;
    CLI::App* history = app->add_subcommand(
        "history",
        "each machine's headline figures in date order and the steps in them, with what changed "
        "at each: history [DIR|FILE...] [--node N] [--program P] [--alpha A] [--csv | --json] "
        "[--plot DIR]");
    history->add_option("items", arguments->items,
                        "folders (their results.jsonl) and results.jsonl files (default "
                        "results.jsonl, else results/results.jsonl)");
    history->add_option("--node", arguments->node,
                        "only this machine (the record's node, else its host)");
    history->add_option("--program", arguments->program, "only this program");
    history->add_option("--alpha", arguments->alpha, "the level of the rank test (default 0.05)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // Read whole and finite: "nan" would pass the range.
                char* end = nullptr;
                // strtod stops at the first character it cannot use, so "0.05x" leaves end at 'x'
                // and is refused. Empty text leaves end at the terminator, hence its own test.
                const double value = strtod(text.c_str(), &end);
                if (text.empty() || *end != '\0' || !std::isfinite(value))
                    return "not a number: " + text;
                // An empty string is how a CLI11 validator accepts a value; the range check then
                // follows.
                return std::string();
            },
            "NUMBER"))
        ->check(CLI::Range(1e-9, 0.5));
    CLI::Option* csv = history->add_flag("--csv", arguments->csv, "one row per step and change");
    history->add_flag("--json", arguments->json, "one JSON object")->excludes(csv);
    history->add_option("--plot", arguments->plot_folder,
                        "also draw a picture per machine and figure into this folder");
    return history;
}

int run_history_command(const HistoryArguments& arguments) {
    ReportInput input;
    int ok = 1;
    SeenRuns seen;
    for (const std::string& file : record_files(arguments.items)) {
        // Fresh for each file, so the problems printed below are this file's alone.
        ReportInput read;
        std::string why;
        if (!read_report_file(file, &read, &why)) {
            fprintf(stderr, "suite-report: cannot read %s: %s\n", terminal_text(file).c_str(),
                    why.c_str());
            ok = 0;
        }
        for (const ReadProblem& p : read.problems) {
            if (p.line > 0)
                fprintf(stderr, "%s:%d: %s\n", terminal_text(p.file).c_str(), p.line,
                        terminal_text(p.message).c_str());
            else
                fprintf(stderr, "%s: %s\n", terminal_text(p.file).c_str(),
                        terminal_text(p.message).c_str());
        }
        // Records only (a text-log block lacks the fields a step names),
        // each run once however often its file is named.
        for (ReportRun& run : read.runs) {
            // The number passed is the place the run would take in input.runs, counted from 1:
            // with 4 kept, the next is 5. `seen` outlives the file loop, so repeats across files
            // are found too.
            SeenPlace* place = nullptr;
            if (run.from_text || seen_before(&seen, run, (int)input.runs.size() + 1, &place))
                continue;
            input.runs.push_back(std::move(run));
        }
    }
    int undated = 0;
    const HistoryOptions options = {arguments.node, arguments.program, arguments.alpha};
    const std::vector<History> histories = build_histories(input, options, &undated);
    if (undated > 0)
        fprintf(stderr, "suite-report: %d set%s without a start time left out\n", undated,
                undated == 1 ? "" : "s");
    // Nothing has gone to standard output yet, so --csv and --json leave it empty here. The count
    // covers the records kept, without repeats and text-log runs.
    if (histories.empty()) {
        fprintf(stderr,
                "suite-report: no completed runs with a headline figure%s (%d records read)\n",
                arguments.node.empty() && arguments.program.empty()
                    ? ""
                    : " of the machine or program named",
                (int)input.runs.size());
        return 1;
    }
    if (arguments.csv)
        fputs(history_csv(histories).c_str(), stdout);
    else if (arguments.json)
        fputs(history_json(histories, arguments.alpha).c_str(), stdout);
    else
        fputs(history_text(histories, arguments.alpha).c_str(), stdout);
    if (!arguments.plot_folder.empty()) {
        std::string text;
        const int drawn = plot_history(histories, arguments.plot_folder, &text);
        // The drawing's messages join standard output only beside the plain text; with CSV or JSON
        // they would corrupt what a script parses.
        fputs(text.c_str(), drawn && !arguments.csv && !arguments.json ? stdout : stderr);
        if (!drawn) ok = 0;
    }
    return ok ? 0 : 1;
}
