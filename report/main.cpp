// suite-report: reads results.jsonl files and the suite's text logs, and
// lists, shows, exports, compares and plots the runs they hold. Here the
// command line is parsed, the files are read once and their runs grouped
// into sets once, and each command is handed what it needs.
#include <stdio.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_access.h"
#include "report/commands/compare.h"
#include "report/commands/export.h"
#include "report/commands/fleet.h"
#include "report/commands/fleet_drain.h"
#include "report/commands/history.h"
#include "report/commands/list.h"
#include "report/commands/plot.h"
#include "report/commands/roofline.h"
#include "report/commands/show.h"
#include "report/commands/summary.h"
#include "report/model/record_times.h"
#include "report/model/sets.h"
#include "report/model/terminal_text.h"
#include "report/read/input_files.h"
#include "report/read/read_files.h"
#include "report/read/read_runs.h"
#include "support/program_info.h"

namespace {

int is_digit_word(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A set number: a word of digits (is_digit_word) read whole, from 1 to INT_MAX;
// 0 for any other (0 itself, or more than an int holds, which atoi would
// wrap: 4294967297 is not set 1).
int set_number(const std::string& text, int* number) {
    if (!is_digit_word(text)) return 0;
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return 0;
    }
    if (value < 1) return 0;
    *number = (int)value;
    return 1;
}

// What is said of a word of digits that is no set number; status 2 follows.
void not_a_set_number(const std::string& word) {
    fprintf(stderr,
            "suite-report: %s is not a set number: sets are numbered from 1 (suite-report list "
            "shows them)\n",
            terminal_text(word).c_str());
}

// A number option read whole and finite: "nan" would pass every range
// check, since it compares false with both ends.
const CLI::Validator finite_number(
    [](std::string& text) {
        char* end = nullptr;
        const double value = strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(value)) return "not a number: " + text;
        return std::string();
    },
    "NUMBER");

// The last resort where memory runs out after all: one line and status 1
// instead of an abort.
void out_of_memory() {
    fputs("suite-report: out of memory\n", stderr);
    std::_Exit(1);
}

// Problems go to standard error at once, one "FILE:LINE: message" each
// ("FILE: message" for the whole file).
void print_problem(const ReadProblem& p) { fputs(read_problem_line(p).c_str(), stderr); }

void take_problem(void*, const ReadProblem& problem) { print_problem(problem); }

void cannot_read(void*, const std::string& file, const std::string& why) {
    fprintf(stderr, "suite-report: cannot read %s: %s\n", terminal_text(file).c_str(), why.c_str());
}

enum CommandKind {
    list_command,
    show_command,
    csv_command,
    json_command,
    compare_command,
    plot_command
};

// A command over the runs as they are read (read_runs.h). list, and csv and
// json over every run, print each run at once and keep none; the others
// keep the runs they name (and a placeholder for every other, so that run
// numbers hold).
struct Session {
    CommandKind command;
    std::vector<int> numbers;            // set numbers named
    std::set<std::string> series;        // series named (compare)
    std::set<std::string> folder_files;  // files of the folders named (compare)
    int count;                           // runs read so far
    SetGrouping grouping;                // the sets of the runs read so far
    ListStream list;                     // list
    ExportStream rows;                   // csv and json
    std::map<int, SetGather> gathers;    // show and plot: the sets named, gathered as read
    ReportInput kept;                    // compare: runs kept, placeholders for the others
    // compare: runs read again from a folder's files: run number -> those files.
    std::map<int, std::set<std::string>> also_in;
    RoofPicker roofs;  // show: each machine's newest run of each roofline program
};

void session_begin(Session* session, CommandKind command) {
    session->command = command;
    session->count = 0;
    set_grouping_begin(&session->grouping);
    list_stream_begin(&session->list);
    export_stream_begin(&session->rows, command == json_command);
    roof_picker_begin(&session->roofs, "", "");
}

// A set named for csv, json, show or plot (plot without numbers: every set).
int named_set(const Session& session, int set) {
    const std::vector<int>& numbers = session.numbers;
    return (session.command == plot_command && numbers.empty()) ||
           std::find(numbers.begin(), numbers.end(), set) != numbers.end();
}

// show and plot gather each set named as it is read.
void gather_run(Session* session, ReportRun* run, int index, int set) {
    if (!named_set(*session, set)) return;
    auto found = session->gathers.find(set);
    if (found == session->gathers.end()) {
        found = session->gathers.emplace(set, SetGather()).first;
        set_gather_begin(&found->second);
    }
    set_gather_add(&found->second, run, index);
}

// compare keeps a run whole when it is named; a run not wanted keeps what
// decides its set, so that the sets of the runs kept are numbered as here.
void keep_run(Session* session, ReportRun* run, int set) {
    const std::vector<int>& numbers = session->numbers;
    const int grouped = !session->grouping.sets[(size_t)set - 1].series.empty();
    const int wanted = std::find(numbers.begin(), numbers.end(), set) != numbers.end() ||
                       (grouped && session->series.count(record_series(run->record))) ||
                       session->folder_files.count(run->file);
    if (!wanted) run->record = set_identity(run->record);
    session->kept.runs.push_back(std::move(*run));
}

void take_run(void* context, ReportRun* run, int index) {
    Session* session = (Session*)context;
    session->count = index;
    const int full = session->grouping.full;
    const int set = assign_set(&session->grouping, run->record, index);
    switch (session->command) {
    case list_command:
        list_stream_run(&session->list, &session->grouping, *run, index, set, stdout);
        break;
    case csv_command:
    case json_command:
        if (session->grouping.full > full)
            export_stream_full_set(&session->rows, session->grouping, set, stdout);
        export_stream_run(&session->rows, session->grouping, *run, index, set,
                          session->numbers.empty() || named_set(*session, set), stdout);
        break;
    case show_command: {
        ReportRun copy = *run;
        roof_pick(&session->roofs, &copy);
        gather_run(session, run, index, set);
        break;
    }
    case plot_command: gather_run(session, run, index, set); break;
    case compare_command: keep_run(session, run, set); break;
    }
}

// A folder compare names holds the run also when it was read first from
// another file (where it may have been kept only for its set's sake).
void take_again(void* context, ReportRun* run, int number) {
    Session* session = (Session*)context;
    if (!session->folder_files.count(run->file) || (size_t)number > session->kept.runs.size())
        return;
    session->also_in[number].insert(run->file);
    session->kept.runs[(size_t)number - 1].record = std::move(run->record);
}

// Reads the files named (else, with `defaults`, the default ones) and the
// folders' files into the session. Returns 0 when a file cannot be read; a
// file of the default set that does not exist is passed over.
int read_session(const std::vector<std::string>& files,
                 const std::vector<std::string>& folder_files, int defaults, Session* session) {
    std::string folder;
    std::vector<std::string> names =
        files.empty() && !defaults ? std::vector<std::string>() : input_files(files, &folder);
    if (!folder.empty()) fprintf(stderr, "suite-report: reading %s\n", folder.c_str());
    for (const std::string& file : folder_files)
        if (std::find(names.begin(), names.end(), file) == names.end()) names.push_back(file);
    const RunsReader reader = {session, take_run, take_again, take_problem, cannot_read};
    return read_runs(names, reader);
}

// Run numbers and files may be mixed: a word that names a file is a file.
// Returns 0 at a word of digits that is no set number, in *bad.
int split_items(const std::vector<std::string>& items, std::vector<int>* numbers,
                std::vector<std::string>* files, std::string* bad) {
    for (const std::string& item : items) {
        int exists = 0, number = 0;
        file_is_regular(item.c_str(), &exists);
        if (exists || !is_digit_word(item)) {
            files->push_back(item);
        } else if (set_number(item, &number)) {
            numbers->push_back(number);
        } else {
            *bad = item;
            return 0;
        }
    }
    return 1;
}

// compare's words: a regular file is a file, a number a set, another thing
// that exists (a folder) a folder whose results.jsonl and logs are read, and
// any other word a series id. Returns 0 at a word of digits that is no set
// number, in *bad.
int split_compare_items(const std::vector<std::string>& items,
                        std::vector<CompareArgument>* arguments, std::vector<std::string>* files,
                        std::string* bad) {
    for (const std::string& item : items) {
        int exists = 0;
        if (file_is_regular(item.c_str(), &exists)) {
            files->push_back(item);
            continue;
        }
        CompareArgument argument = {0, "", "", {}};
        if (exists) {
            std::string folder = item;
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            argument.folder = folder;
            argument.files = folder_input_files(folder);
        } else if (is_digit_word(item)) {
            if (!set_number(item, &argument.number)) {
                *bad = item;
                return 0;
            }
        } else {
            argument.series = item;
        }
        arguments->push_back(argument);
    }
    return 1;
}

// What the commands over the runs were given on the command line.
struct RunsArgs {
    std::vector<std::string> items;  // set numbers (compare: or series, folders) and files
    double alpha = 0.05;             // compare --alpha
    bool compare_json = false;       // compare --json
    std::string folder;              // plot --dir
    std::string html;                // plot --html
    bool overlay = false;            // plot --overlay
};

// What compare names, into the session: its sets by number, series and
// folder, and the files to read besides. Set numbers and series ids name
// sets of the files named, else of the default files; folders alone are
// read alone (`*defaults` 0). Returns 0 (said) at a word of digits that is
// no set number.
int name_compared(const RunsArgs& args, Session* session, std::vector<CompareArgument>* arguments,
                  std::vector<std::string>* files, std::vector<std::string>* folder_files,
                  int* defaults) {
    std::string bad;
    if (!split_compare_items(args.items, arguments, files, &bad)) {
        not_a_set_number(bad);
        return 0;
    }
    *defaults = 0;
    for (const CompareArgument& argument : *arguments) {
        if (argument.folder.empty()) *defaults = 1;
        if (argument.number > 0) session->numbers.push_back(argument.number);
        if (!argument.series.empty()) session->series.insert(argument.series);
        for (const std::string& file : argument.files) {
            folder_files->push_back(file);
            session->folder_files.insert(file);
        }
    }
    return 1;
}

// show: the one set named, gathered as it was read.
int finish_show(Session* session, int status) {
    const std::vector<int>& numbers = session->numbers;
    const int sets = (int)session->grouping.sets.size();
    if (numbers.size() != 1 || numbers[0] < 1 || numbers[0] > sets) {
        fprintf(stderr, "suite-report: show needs one set number from 1 to %d\n", sets);
        return 2;
    }
    fputs(show_gathered_text(session->gathers[numbers[0]], numbers[0]).c_str(), stdout);
    fputs(show_roof_shares(session->gathers[numbers[0]], session->roofs).c_str(), stdout);
    return status;
}

// compare: the sets each argument names, the base's against the others'.
int finish_compare(const Session& session, const std::vector<CompareArgument>& arguments,
                   const RunsArgs& args, int status) {
    if (arguments.size() < 2) {
        fprintf(stderr, "suite-report: compare needs a base and at least one other\n");
        return 2;
    }
    std::vector<std::vector<int>> sides;
    for (const CompareArgument& argument : arguments) {
        std::string why;
        sides.push_back(
            argument_sets(argument, session.kept, session.grouping, session.also_in, &why));
        if (!why.empty()) {
            fprintf(stderr, "suite-report: compare: %s\n", why.c_str());
            return 1;
        }
    }
    std::string text;
    const int ok = compare_grouped(session.kept, session.grouping, sides[0],
                                   std::vector<std::vector<int>>(sides.begin() + 1, sides.end()),
                                   {args.alpha, args.compare_json ? 1 : 0}, &text);
    fputs(text.c_str(), stdout);
    return ok ? status : 1;
}

// plot: the sets named (every one without numbers), gathered as read.
int finish_plot(const Session& session, const RunsArgs& args, int status) {
    std::string text;
    std::string notes;
    std::vector<const SetGather*> sets;
    for (size_t i = 0; i < session.grouping.sets.size(); ++i) {
        auto found = session.gathers.find((int)i + 1);
        sets.push_back(found == session.gathers.end() ? nullptr : &found->second);
    }
    const int ok = plot_gathered(sets, session.numbers, args.folder, args.html,
                                 args.overlay ? 1 : 0, &text, &notes);
    fputs(notes.c_str(), stderr);
    fputs(text.c_str(), ok ? stdout : stderr);
    return ok ? status : 1;
}

// list, show, csv, json, compare and plot: the words read, the files read
// once into sets, then what the command prints of them.
int run_runs_command(CommandKind command, const RunsArgs& args) {
    Session session;
    session_begin(&session, command);
    std::vector<std::string> files;
    std::vector<CompareArgument> arguments;
    std::vector<std::string> folder_files;
    int defaults = 1;
    if (command == compare_command) {
        if (!name_compared(args, &session, &arguments, &files, &folder_files, &defaults)) return 2;
    } else {
        std::string bad;
        if (!split_items(args.items, &session.numbers, &files, &bad)) {
            not_a_set_number(bad);
            return 2;
        }
    }
    const int read_ok = read_session(files, folder_files, defaults, &session);
    if (command == list_command) list_stream_flush(&session.list, stdout);
    const SetGrouping& grouping = session.grouping;
    if (grouping.full > 0)
        fprintf(stderr,
                "suite-report: %d set%s reached %d runs; the later runs of %s series began a "
                "new set\n",
                grouping.full, grouping.full == 1 ? "" : "s", report_max_set_runs,
                grouping.full == 1 ? "its" : "their");
    if (session.count == 0) {
        fprintf(stderr, "suite-report: no runs found\n");
        return 1;
    }
    const int status = read_ok ? 0 : 1;
    switch (command) {
    case list_command: list_stream_footer(session.list, stdout); return status;
    case csv_command:
    case json_command: export_stream_end(&session.rows, stdout); return status;
    case show_command: return finish_show(&session, status);
    case compare_command: return finish_compare(session, arguments, args, status);
    case plot_command: return finish_plot(session, args, status);
    }
    return status;
}

CLI::App* add_list_command(CLI::App* app, RunsArgs* args) {
    CLI::App* list = app->add_subcommand(
        "list", "one line per set of runs (a run without a series is a set of its own)");
    list->add_option("files", args->items, "results.jsonl files and text logs");
    return list;
}

CLI::App* add_show_command(CLI::App* app, RunsArgs* args) {
    CLI::App* show = app->add_subcommand("show", "one set or run in full: show N [FILES...]");
    show->add_option("items", args->items, "the set number from list, then the files")->required();
    return show;
}

CLI::App* add_csv_command(CLI::App* app, RunsArgs* args) {
    CLI::App* csv = app->add_subcommand("csv", "every figure, one row each: csv [N...] [FILES...]");
    csv->add_option("items", args->items, "set numbers (default all), then the files");
    return csv;
}

CLI::App* add_json_command(CLI::App* app, RunsArgs* args) {
    CLI::App* json = app->add_subcommand("json", "every figure as JSON: json [N...] [FILES...]");
    json->add_option("items", args->items, "set numbers (default all), then the files");
    return json;
}

CLI::App* add_compare_command(CLI::App* app, RunsArgs* args) {
    CLI::App* compare = app->add_subcommand(
        "compare", "ratios and rank tests against a base set: compare BASE OTHER... [FILES...]");
    compare
        ->add_option("items", args->items,
                     "the base and the others, each a set number, a folder or a series id; "
                     "then the files")
        ->required();
    compare->add_option("--alpha", args->alpha, "the level of the rank test (default 0.05)")
        ->check(finite_number)
        ->check(CLI::Range(1e-9, 0.5));
    compare->add_flag("--json", args->compare_json, "one JSON object for scripts");
    return compare;
}

CLI::App* add_plot_command(CLI::App* app, RunsArgs* args) {
    CLI::App* plot = app->add_subcommand("plot", "pictures with gnuplot: plot [N...] [FILES...]");
    plot->add_option("items", args->items, "set numbers (default all), then the files");
    plot->add_option("-d,--dir", args->folder,
                     "folder for the SVG and PNG files and their scripts (default: FILE_files "
                     "beside the --html FILE, else .)");
    plot->add_option("--html", args->html, "also write one self-contained HTML page");
    plot->add_flag("--overlay", args->overlay, "memory test: all runs in one panel");
    return plot;
}

// summary: the table at the end of ./scripts/run, over the records of that
// run (those that started at --since or later, of its --series).
struct SummaryArgs {
    std::string since_text;
    std::string series;
    std::vector<std::string> files;
};

CLI::App* add_summary_command(CLI::App* app, SummaryArgs* args) {
    CLI::App* summary = app->add_subcommand(
        "summary",
        "one line per run since a time, or per program when it ran more than once: summary "
        "[--since TIME] [--series ID] [FILES...]");
    summary->add_option("--since", args->since_text,
                        "the runs started at this time or later, as 2026-12-25T23:09:36+00:00 "
                        "(date -Iseconds; default every run)");
    summary->add_option("--series", args->series,
                        "only the runs of this series (the record's series, one per "
                        "./scripts/run call)");
    summary->add_option("files", args->files, "results.jsonl files (default results.jsonl)");
    return summary;
}

int run_summary(SummaryArgs args) {
    long long since = -(1LL << 62);
    if (!args.since_text.empty() && !record_time(args.since_text, &since)) {
        fprintf(stderr, "suite-report: --since %s is not a time such as %s\n",
                terminal_text(args.since_text).c_str(), "2026-12-25T23:09:36+00:00");
        return 2;
    }
    if (args.files.empty()) args.files.push_back("results.jsonl");
    ReportInput input;
    int ok = 1;
    for (const std::string& file : args.files) {
        std::string why;
        if (!read_report_file(file, &input, &why)) {
            cannot_read(nullptr, file, why);
            ok = 0;
        }
    }
    for (const ReadProblem& problem : input.problems) print_problem(problem);
    std::string text;
    const int rows = summary_text(input, since, args.series, &text);
    fputs(text.c_str(), rows > 0 ? stdout : stderr);
    return ok && rows > 0 ? 0 : 1;
}

// fleet: the suite run on many machines, one row per machine.
struct FleetArgs {
    std::vector<std::string> folders;
    double score = fleet_default_score;
    double threshold = 0.9;
    CLI::Option* threshold_option = nullptr;  // given: the ratio rule in place of the score
    std::string drain_file;
    bool csv = false;
    bool json = false;
    std::string plot_folder;
};

CLI::App* add_fleet_command(CLI::App* app, FleetArgs* args) {
    CLI::App* fleet = app->add_subcommand(
        "fleet",
        "one row per node or host, each headline figure as a ratio to its cohort's median: "
        "fleet DIR... [--score Z | --threshold R] [--csv | --json] [--plot FOLDER] "
        "[--drain FILE]");
    fleet
        ->add_option("folders", args->folders,
                     "folders holding the nodes' results.jsonl files (as scripts/fleet writes "
                     "them), read to 8 levels deep")
        ->required();
    CLI::Option* score_option =
        fleet
            ->add_option("--score", args->score,
                         "flag a figure slower than its cohort's median by this robust score "
                         "(MAD-based; default 3.5)")
            ->check(finite_number)
            ->check(CLI::Range(0.0, 1000.0));
    args->threshold_option =
        fleet
            ->add_option("--threshold", args->threshold,
                         "instead of the score, flag a figure below this fraction of its "
                         "cohort's median")
            ->check(finite_number)
            ->check(CLI::Range(0.0, 1.0))
            ->excludes(score_option);
    fleet->add_option("--drain", args->drain_file,
                      "also write to FILE an scontrol line per flagged node, for a Slurm "
                      "administrator to read and run (never run here)");
    CLI::Option* csv_flag = fleet->add_flag("--csv", args->csv, "one row per node and figure");
    fleet->add_flag("--json", args->json, "one JSON object")->excludes(csv_flag);
    fleet->add_option("--plot", args->plot_folder,
                      "also draw a picture per figure into this folder (made when missing)");
    return fleet;
}

// What was not read or used is said on every path: the text and json forms
// hold it, csv and no table at all on standard error.
void print_fleet_notes(const FleetData& data) {
    for (const std::string& note : data.notes) fprintf(stderr, "suite-report: %s\n", note.c_str());
    if (data.left_out > (int)data.notes.size())
        fprintf(stderr, "suite-report: %d records left out in all\n", data.left_out);
}

void fleet_problem(void*, const ReadProblem& problem) { print_problem(problem); }

int run_fleet(const FleetArgs& args) {
    FleetData data;
    fleet_begin(&data);
    int ok = 1, listed = 0;
    for (const std::string& folder : args.folders) {
        std::string why;
        if (!fleet_read_folder(folder, &data, nullptr, fleet_problem, &why)) {
            cannot_read(nullptr, folder, why);
            ok = 0;
        } else {
            ++listed;
        }
    }
    if (data.nodes.empty() || args.csv) print_fleet_notes(data);
    if (data.nodes.empty()) {
        if (listed == 0) return 1;
        std::string named;
        for (const std::string& folder : args.folders)
            named += (named.empty() ? "" : " ") + terminal_text(folder);
        fprintf(stderr,
                "suite-report: no run records with headline figures under %s "
                "(%s files; %d records read)\n",
                named.c_str(), fleet_record_file, data.records);
        return 1;
    }
    const FleetTable table =
        fleet_table(data, args.threshold_option->count() > 0 ? fleet_ratio_rule(args.threshold)
                                                             : fleet_score_rule(args.score));
    if (args.csv)
        fputs(fleet_csv(table).c_str(), stdout);
    else if (args.json)
        fputs(fleet_json(table, data).c_str(), stdout);
    else
        fputs(fleet_text(table, data).c_str(), stdout);
    if (!args.plot_folder.empty()) {
        std::string text;
        const int drawn = plot_fleet(table, args.plot_folder, &text);
        fputs(text.c_str(), drawn && !args.csv && !args.json ? stdout : stderr);
        if (!drawn) ok = 0;
    }
    if (!args.drain_file.empty()) {
        std::string why;
        if (!fleet_write_drain(args.drain_file, fleet_drain_text(table), &why)) {
            fprintf(stderr, "suite-report: cannot write %s: %s\n",
                    terminal_text(args.drain_file).c_str(), why.c_str());
            ok = 0;
        }
    }
    return ok ? 0 : 1;
}

// history: one machine's figures through time, its steps named.
CLI::App* add_history_command(CLI::App* app, HistoryArguments* arguments) {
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
        ->check(finite_number)
        ->check(CLI::Range(1e-9, 0.5));
    CLI::Option* csv = history->add_flag("--csv", arguments->csv, "one row per step and change");
    history->add_flag("--json", arguments->json, "one JSON object")->excludes(csv);
    history->add_option("--plot", arguments->plot_folder,
                        "also draw a picture per machine and figure into this folder");
    return history;
}

// roofline: each figure against the machine's own measured limits.
CLI::App* add_roofline_command(CLI::App* app, RooflineOptions* options) {
    *options = {{}, "", "", 0, 0, "", 0, 0, 0};
    CLI::App* roofline = app->add_subcommand(
        "roofline",
        "each MFLOPS and Livermore figure against the roofs the same machine's memory and "
        "MFLOPS runs measured: roofline [FILES|DIRS] [--node N] [--series ID] [--csv | --json] "
        "[--plot DIR] [--peak-gflops X] [--peak-gbs Y] [--reads-only]");
    roofline->add_option("items", options->items,
                         "results.jsonl files or folders holding one (default results.jsonl)");
    roofline->add_option("--node", options->node, "the machine, when the records hold several");
    roofline->add_option("--series", options->series,
                         "the runs of this series (default the newest run of each program)");
    CLI::Option* csv = roofline->add_flag("--csv", options->csv, "one row per figure");
    roofline->add_flag("--json", options->json, "one JSON object")->excludes(csv);
    roofline->add_flag("--reads-only", options->reads_only,
                       "intensity per byte read only, as the memory test counts its bytes "
                       "(default per byte read and written)");
    roofline->add_option("--plot", options->plot_folder,
                         "also draw the charts into this folder (made when missing)");
    roofline
        ->add_option("--peak-gflops", options->peak_gflops,
                     "a compute peak you know, drawn apart and labelled given")
        ->check(CLI::Range(1e-6, 1e9));
    roofline
        ->add_option("--peak-gbs", options->peak_gbs,
                     "a bandwidth peak you know, drawn apart and labelled given")
        ->check(CLI::Range(1e-6, 1e9));
    return roofline;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Reads the suite's results (results.jsonl and the text logs) and lists, "
        "shows, exports, compares and plots the runs.\nWithout FILES it reads "
        "results.jsonl and the four logs in the working directory, or where it has "
        "none of them, in results/."};
    app.require_subcommand(1);
    // The version as every program of the suite prints it (CLI11 ends it
    // with a newline of its own).
    std::string version = version_info_text("suite-report");
    version.pop_back();
    app.set_version_flag("--version", version, "the suite's version and the compiler, and exit");

    RunsArgs runs;
    CLI::App* list = add_list_command(&app, &runs);
    CLI::App* show = add_show_command(&app, &runs);
    CLI::App* csv = add_csv_command(&app, &runs);
    CLI::App* json = add_json_command(&app, &runs);
    CLI::App* compare = add_compare_command(&app, &runs);
    add_plot_command(&app, &runs);
    SummaryArgs summary_args;
    CLI::App* summary = add_summary_command(&app, &summary_args);
    FleetArgs fleet_args;
    CLI::App* fleet = add_fleet_command(&app, &fleet_args);
    RooflineOptions roofline_options;
    CLI::App* roofline = add_roofline_command(&app, &roofline_options);

    // history: one machine's figures through time, its steps named.
    HistoryArguments history_arguments;
    CLI::App* history = add_history_command(&app, &history_arguments);

    // --help lists every command with its options, CLI11's expanded help
    // (the commands' own --help, set when each was added, stays as it is).
    app.set_help_flag();
    app.set_help_all_flag("-h,--help", "this text: every command with its options, and exit");
    app.footer("suite-report COMMAND --help: that command alone.");
    CLI11_PARSE(app, argc, argv);
    std::set_new_handler(out_of_memory);

    if (*history) return history_command(history_arguments);
    if (*roofline) return roofline_command(roofline_options);
    if (*summary) return run_summary(summary_args);
    if (*fleet) return run_fleet(fleet_args);
    const CommandKind command = *list      ? list_command
                                : *show    ? show_command
                                : *csv     ? csv_command
                                : *json    ? json_command
                                : *compare ? compare_command
                                           : plot_command;
    return run_runs_command(command, runs);
}
