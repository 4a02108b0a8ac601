// suite-report: reads results.jsonl files and the suite's text logs, and
// lists, shows, exports, compares and plots the runs they hold.
#include <stdio.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_access.h"
#include "report/commands/commands.h"
#include "report/commands/fleet.h"
#include "report/commands/plot.h"
#include "report/commands/summary.h"
#include "report/history_command.h"
#include "report/model/record_times.h"
#include "report/model/terminal_text.h"
#include "report/read/read_files.h"
#include "support/program_info.h"

namespace {

// What is read when no file is named: every log of the suite in the
// working directory, and the records beside them.
const char* const default_files[] = {"results.jsonl", "LLloops.txt", "XferMBPS.txt",
                                     "OpenMPLog.txt", "CPULog.txt"};

int is_number(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A set number: a word of digits (is_number) read whole, from 1 to INT_MAX;
// 0 for any other (0 itself, or more than an int holds, which atoi would
// wrap: 4294967297 is not set 1).
int set_number(const std::string& text, int* number) {
    if (!is_number(text)) return 0;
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

enum CommandKind {
    list_command,
    show_command,
    csv_command,
    json_command,
    compare_command,
    plot_command
};

// A command over the runs as they are read. list, and csv and json over
// every run, print each run at once and keep none; the others keep the runs
// they name (and a placeholder for every other, so that run numbers hold).
//
// A text-log block and a record of the same run (the same program and start
// time, as a program writes both) are one run, taken from the record, which
// holds more. So the files are read twice over: first every record (text-log
// runs are passed over), then the text logs again for the blocks that match
// no record. Runs are numbered in that order: the records, then the blocks.
struct Session {
    CommandKind command;
    std::vector<int> numbers;            // set numbers named
    std::set<std::string> series;        // series named (compare)
    std::set<std::string> folder_files;  // files of the folders named (compare)
    int count;                           // runs read so far
    SetGrouping grouping;                // the sets of the runs read so far
    // list: the lines of the sets from the first one of a series on, held
    // until the end (a series may have runs to come); held_from is the
    // number of the first.
    std::deque<SetLine> held_lines;
    int held_from;
    int held_limited;  // 1 once list_max_held_sets were held
    // csv and json of every run: the figures of each set of a series, for
    // its statistics at the end.
    std::map<int, SetAccumulator> held_sets;
    // show and plot: the sets named, gathered as read.
    std::map<int, SetGather> gathers;
    int json_rows;    // 1 once a json row is printed
    ListNotes notes;  // what list's footer explains
    int pass;         // 1 records, 2 text-log blocks
    int file_is_log;  // the file being read gave a text-log run
    // The start times of the records read, by program.
    std::map<std::string, std::multiset<long long>> record_times;
    std::vector<ReadProblem> held;  // the first pass's problems of the file
    ReportInput kept;               // runs kept, placeholders for the others
    SeenRuns seen;                  // every run read, to read each once
    // Runs read again from a folder's files: run number -> those files.
    std::map<int, std::set<std::string>> also_in;
    SeenAgain read_again;  // runs of the file being read read before
};

// The set lines list holds at most: each is a few hundred bytes.
const int list_max_held_sets = 20000;

int streams(const Session& session) {
    return session.command == list_command || session.command == csv_command ||
           session.command == json_command;
}

// A set named for csv, json, show or plot (plot without numbers: every set).
int named_set(const Session& session, int set) {
    const std::vector<int>& numbers = session.numbers;
    return (session.command == plot_command && numbers.empty()) ||
           std::find(numbers.begin(), numbers.end(), set) != numbers.end();
}

void flush_lines(Session* session) {
    for (size_t i = 0; i < session->held_lines.size(); ++i)
        fputs(set_line_text(session->held_lines[i], session->held_from + (int)i, &session->notes)
                  .c_str(),
              stdout);
    session->held_lines.clear();
}

void print_json_rows(Session* session, const std::string& rows) {
    if (rows.empty()) return;
    fputs(session->json_rows ? ",\n" : "[\n", stdout);
    fputs(rows.c_str(), stdout);
    session->json_rows = 1;
}

// csv and json: the statistics of a set that is full (its series went on
// in set `next`) at once, so that no more than report_max_set_runs runs'
// values are held per series.
void print_full_set(Session* session, int next) {
    const std::vector<RunSet>& sets = session->grouping.sets;
    const std::string& key = sets[(size_t)next - 1].key;
    int number = next - 1;
    while (number >= 1 && sets[(size_t)number - 1].key != key) --number;
    auto found = session->held_sets.find(number);
    if (number < 1 || found == session->held_sets.end()) return;
    if (session->command == csv_command)
        fputs(csv_set_rows(found->second, number).c_str(), stdout);
    else
        print_json_rows(session, json_set_rows(found->second, number));
    session->held_sets.erase(found);
}

void take_run(void* context, ReportRun* run) {
    Session* session = (Session*)context;
    if (run->from_text) session->file_is_log = 1;
    std::string program;
    long long seconds = 0;
    const bool timed = same_run_time(run->record, &program, &seconds);
    if ((session->pass == 1) == (run->from_text != 0)) return;
    SeenPlace* place = nullptr;
    if (seen_before(&session->seen, *run, session->count + 1, &place)) {
        seen_again_add(&session->read_again, session->seen, *run, *place);
        // A folder compare names holds the run also when it was read
        // first from another file (where it may have been kept only for
        // its set's sake).
        if (place->run > 0 && session->folder_files.count(run->file) &&
            (size_t)place->run <= session->kept.runs.size()) {
            session->also_in[place->run].insert(run->file);
            session->kept.runs[(size_t)place->run - 1].record = std::move(run->record);
        }
        return;
    }
    if (session->pass == 1) {
        if (timed) session->record_times[program].insert(seconds);
    } else if (timed && take_same_run(&session->record_times[program], seconds)) {
        if (place != nullptr) place->run = 0;
        return;
    }
    const int index = ++session->count;
    const int full = session->grouping.full;
    const int set = assign_set(&session->grouping, run->record, index);
    const int grouped = !session->grouping.sets[(size_t)set - 1].series.empty();
    if (session->grouping.full > full) print_full_set(session, set);
    if (streams(*session)) {
        if (session->command == csv_command && index == 1) fputs(csv_heading().c_str(), stdout);
        if (session->command == list_command) {
            if (index == 1) fputs(list_heading().c_str(), stdout);
            std::deque<SetLine>& held = session->held_lines;
            if (held.empty() && !grouped) {
                fputs(list_line(*run, set, &session->notes).c_str(), stdout);
                return;
            }
            if (held.empty()) session->held_from = set;
            if (set - session->held_from == (int)held.size()) {
                held.emplace_back();
                set_line_begin(&held.back());
            }
            set_line_add(&held[(size_t)(set - session->held_from)], *run);
            // A bound on what is held: past it the oldest set is listed as
            // it is, and a later run of its series starts a set of its own.
            if (held.size() > (size_t)list_max_held_sets) {
                if (!session->held_limited)
                    fprintf(stderr,
                            "suite-report: more than %d sets wait for runs of their series; "
                            "the oldest are listed as they are, a later run of one is a set "
                            "of its own\n",
                            list_max_held_sets);
                session->held_limited = 1;
                fputs(set_line_text(held.front(), session->held_from, &session->notes).c_str(),
                      stdout);
                close_set(&session->grouping, session->held_from);
                held.pop_front();
                ++session->held_from;
            }
        } else if (!session->numbers.empty() && !named_set(*session, set)) {
            return;
        } else if (session->command == csv_command) {
            fputs(csv_rows(*run, index, set).c_str(), stdout);
        } else {
            print_json_rows(session, json_rows(*run, index, set));
        }
        if (grouped && session->command != list_command) {
            auto found = session->held_sets.find(set);
            if (found == session->held_sets.end()) {
                found = session->held_sets.emplace(set, SetAccumulator()).first;
                set_accumulator_begin(&found->second, 0);
            }
            set_accumulate(&found->second, *run);
        }
        return;
    }
    // show and plot gather each set named as it is read.
    if (session->command == show_command || session->command == plot_command) {
        if (!named_set(*session, set)) return;
        auto found = session->gathers.find(set);
        if (found == session->gathers.end()) {
            found = session->gathers.emplace(set, SetGather()).first;
            set_gather_begin(&found->second);
        }
        set_gather_add(&found->second, run, index);
        return;
    }
    const std::vector<int>& numbers = session->numbers;
    const int selects_all =
        session->numbers.empty() && session->series.empty() && session->folder_files.empty();
    const int wanted = (session->command == plot_command && selects_all) ||
                       std::find(numbers.begin(), numbers.end(), set) != numbers.end() ||
                       (grouped && session->series.count(record_series(run->record))) ||
                       session->folder_files.count(run->file);
    // A run not wanted keeps what decides its set, so that the sets of
    // the runs kept are numbered as here.
    if (!wanted) run->record = set_identity(run->record);
    session->kept.runs.push_back(std::move(*run));
}

// Problems go to standard error at once, one "FILE:LINE: message" each
// ("FILE: message" for the whole file).
void print_problem(const ReadProblem& p) {
    const std::string file = terminal_text(p.file);
    const std::string message = terminal_text(p.message);
    if (p.line > 0)
        fprintf(stderr, "%s:%d: %s\n", file.c_str(), p.line, message.c_str());
    else
        fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
}

void fleet_problem(void*, const ReadProblem& problem) { print_problem(problem); }

void take_problem(void* context, const ReadProblem& problem);

// After a file: one line for the runs of it read before (the same file
// named twice, a copy of it), naming the first of them.
void report_duplicates(Session* session) {
    ReadProblem said;
    if (seen_again_take(&session->read_again, &said)) take_problem(session, said);
}

// In the first pass a file's problems wait for its end: a text log's are
// printed by the second pass, which reads it again (at most
// report_max_problems and one line per file are held).
void take_problem(void* context, const ReadProblem& problem) {
    Session* session = (Session*)context;
    if (session->pass == 1)
        session->held.push_back(problem);
    else
        print_problem(problem);
}

// The files to read: those named, or the default set in the working
// directory, or where it has none of them, in results/ (where scripts/run
// writes them), which is said on standard error.
std::vector<std::string> input_files(const std::vector<std::string>& files, int* named) {
    *named = !files.empty();
    if (*named) return files;
    for (const char* prefix : {"", "results/"}) {
        std::vector<std::string> present;
        for (const char* name : default_files) {
            const std::string path = std::string(prefix) + name;
            int exists = 0;
            file_is_regular(path.c_str(), &exists);
            if (exists) present.push_back(path);
        }
        if (present.empty()) continue;
        if (*prefix != 0) fprintf(stderr, "suite-report: reading %s\n", prefix);
        return present;
    }
    return {};
}

// Reads the files into the session. Returns 0 when a named file cannot be
// read; a file of the default set that does not exist is passed over.
int read_inputs(const std::vector<std::string>& files, const std::vector<std::string>& folder_files,
                int defaults, Session* session) {
    const ReportReader reader = {session, take_run, take_problem};
    int named = 0;
    std::vector<std::string> names =
        files.empty() && !defaults ? std::vector<std::string>() : input_files(files, &named);
    for (const std::string& file : folder_files)
        if (std::find(names.begin(), names.end(), file) == names.end()) names.push_back(file);
    std::vector<std::string> logs;
    int ok = 1;
    session->pass = 1;
    auto read = [&](const std::string& file) {
        std::string why;
        if (!read_report_stream(file, reader, &why)) {
            fprintf(stderr, "suite-report: cannot read %s: %s\n", terminal_text(file).c_str(),
                    why.c_str());
            ok = 0;
        }
        report_duplicates(session);
    };
    for (const std::string& file : names) {
        session->file_is_log = 0;
        session->held.clear();
        read(file);
        if (session->file_is_log) {
            logs.push_back(file);
        } else {
            for (const ReadProblem& problem : session->held) print_problem(problem);
        }
    }
    session->held.clear();
    session->pass = 2;
    for (const std::string& file : logs) read(file);
    return ok;
}

// Run numbers and files may be mixed: a word that names a file is a file.
// Returns 0 at a word of digits that is no set number, in *bad.
int split_items(const std::vector<std::string>& items, std::vector<int>* numbers,
                std::vector<std::string>* files, std::string* bad) {
    for (const std::string& item : items) {
        int exists = 0, number = 0;
        file_is_regular(item.c_str(), &exists);
        if (exists || !is_number(item)) {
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

// One argument of compare: a set number, a series id or a folder.
struct CompareArgument {
    int number;                      // > 0: a set number
    std::string series;              // else a series id
    std::string folder;              // or a folder,
    std::vector<std::string> files;  // with the files of it that are read
};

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
            for (const char* name : default_files) {
                const std::string path = folder + "/" + name;
                int there = 0;
                if (file_is_regular(path.c_str(), &there)) argument.files.push_back(path);
            }
        } else if (is_number(item)) {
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

// The sets an argument names (set numbers); an explanation in *why when
// none.
std::vector<int> argument_sets(const CompareArgument& argument, const ReportInput& input,
                               const SetGrouping& grouping,
                               const std::map<int, std::set<std::string>>& also_in,
                               std::string* why) {
    std::vector<int> sets;
    if (argument.number > 0) return {argument.number};
    for (size_t i = 0; i < grouping.sets.size(); ++i) {
        const RunSet& set = grouping.sets[i];
        int named = 0;
        if (argument.folder.empty()) {
            named = !set.series.empty() && set.series == argument.series;
        } else {
            // A set with a run read from the folder's files.
            for (int run : set.runs) {
                auto also = also_in.find(run);
                for (const std::string& file : argument.files)
                    if (input.runs[(size_t)run - 1].file == file ||
                        (also != also_in.end() && also->second.count(file)))
                        named = 1;
            }
        }
        if (named) sets.push_back((int)i + 1);
    }
    if (sets.empty())
        *why = argument.folder.empty()
                   ? "no set of the series " + terminal_text(argument.series)
                   : "no runs in " + terminal_text(argument.folder) +
                         (argument.files.empty() ? " (no results.jsonl or log there)" : "");
    return sets;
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
    std::vector<std::string> items;

    CLI::App* list = app.add_subcommand(
        "list", "one line per set of runs (a run without a series is a set of its own)");
    list->add_option("files", items, "results.jsonl files and text logs");
    CLI::App* show = app.add_subcommand("show", "one set or run in full: show N [FILES...]");
    show->add_option("items", items, "the set number from list, then the files")->required();
    CLI::App* csv = app.add_subcommand("csv", "every figure, one row each: csv [N...] [FILES...]");
    csv->add_option("items", items, "set numbers (default all), then the files");
    CLI::App* json = app.add_subcommand("json", "every figure as JSON: json [N...] [FILES...]");
    json->add_option("items", items, "set numbers (default all), then the files");
    CLI::App* compare = app.add_subcommand(
        "compare", "ratios and rank tests against a base set: compare BASE OTHER... [FILES...]");
    compare
        ->add_option("items", items,
                     "the base and the others, each a set number, a folder or a series id; "
                     "then the files")
        ->required();
    double alpha = 0.05;
    bool compare_json = false;
    compare->add_option("--alpha", alpha, "the level of the rank test (default 0.05)")
        ->check(finite_number)
        ->check(CLI::Range(1e-9, 0.5));
    compare->add_flag("--json", compare_json, "one JSON object for scripts");
    CLI::App* plot = app.add_subcommand("plot", "pictures with gnuplot: plot [N...] [FILES...]");
    plot->add_option("items", items, "set numbers (default all), then the files");
    std::string folder;
    std::string html;
    bool overlay = false;
    plot->add_option("-d,--dir", folder,
                     "folder for the SVG and PNG files and their scripts (default: FILE_files "
                     "beside the --html FILE, else .)");
    plot->add_option("--html", html, "also write one self-contained HTML page");
    plot->add_flag("--overlay", overlay, "memory test: all runs in one panel");

    // summary: the table at the end of ./scripts/run, over the records of
    // that run (those that started at --since or later, of its --series).
    CLI::App* summary = app.add_subcommand(
        "summary",
        "one line per run since a time, or per program when it ran more than once: summary "
        "[--since TIME] [--series ID] [FILES...]");
    std::string since_text;
    std::vector<std::string> summary_files;
    summary->add_option("--since", since_text,
                        "the runs started at this time or later, as 2026-12-25T23:09:36+00:00 "
                        "(date -Iseconds; default every run)");
    std::string summary_series;
    summary->add_option("--series", summary_series,
                        "only the runs of this series (the record's series, one per "
                        "./scripts/run call)");
    summary->add_option("files", summary_files, "results.jsonl files (default results.jsonl)");

    // fleet: the suite run on many machines, one row per machine.
    CLI::App* fleet = app.add_subcommand(
        "fleet",
        "one row per node or host, each headline figure as a ratio to the fleet's median: "
        "fleet DIR... [--threshold R] [--csv | --json] [--plot FOLDER]");
    std::vector<std::string> fleet_folders;
    fleet
        ->add_option("folders", fleet_folders,
                     "folders holding the nodes' results.jsonl files (as scripts/fleet writes "
                     "them), read to 8 levels deep")
        ->required();
    double threshold = 0.9;
    fleet
        ->add_option("--threshold", threshold,
                     "name the nodes below this fraction of the fleet's median (default 0.9)")
        ->check(finite_number)
        ->check(CLI::Range(0.0, 1.0));
    bool fleet_csv_out = false, fleet_json_out = false;
    CLI::Option* csv_flag = fleet->add_flag("--csv", fleet_csv_out, "one row per node and figure");
    fleet->add_flag("--json", fleet_json_out, "one JSON object")->excludes(csv_flag);
    std::string fleet_plot_folder;
    fleet->add_option("--plot", fleet_plot_folder,
                      "also draw a picture per figure into this folder (made when missing)");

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

    if (*history) return run_history_command(history_arguments);

    if (*summary) {
        long long since = -(1LL << 62);
        if (!since_text.empty() && !record_time(since_text, &since)) {
            fprintf(stderr, "suite-report: --since %s is not a time such as %s\n",
                    terminal_text(since_text).c_str(), "2026-12-25T23:09:36+00:00");
            return 2;
        }
        if (summary_files.empty()) summary_files.push_back("results.jsonl");
        ReportInput input;
        int ok = 1;
        for (const std::string& file : summary_files) {
            std::string why;
            if (!read_report_file(file, &input, &why)) {
                fprintf(stderr, "suite-report: cannot read %s: %s\n", terminal_text(file).c_str(),
                        why.c_str());
                ok = 0;
            }
        }
        for (const ReadProblem& problem : input.problems) print_problem(problem);
        std::string text;
        const int rows = summary_text(input, since, summary_series, &text);
        fputs(text.c_str(), rows > 0 ? stdout : stderr);
        return ok && rows > 0 ? 0 : 1;
    }

    if (*fleet) {
        FleetData data;
        fleet_begin(&data);
        int ok = 1, listed = 0;
        for (const std::string& folder : fleet_folders) {
            std::string why;
            if (!fleet_read_folder(folder, &data, nullptr, fleet_problem, &why)) {
                fprintf(stderr, "suite-report: cannot read %s: %s\n", terminal_text(folder).c_str(),
                        why.c_str());
                ok = 0;
            } else {
                ++listed;
            }
        }
        // What was not read or used is said on every path: the text and
        // json forms hold it, csv and no table at all on standard error.
        if (data.nodes.empty() || fleet_csv_out) {
            for (const std::string& note : data.notes)
                fprintf(stderr, "suite-report: %s\n", note.c_str());
            if (data.left_out > (int)data.notes.size())
                fprintf(stderr, "suite-report: %d records left out in all\n", data.left_out);
        }
        if (data.nodes.empty()) {
            if (listed == 0) return 1;
            std::string named;
            for (const std::string& folder : fleet_folders)
                named += (named.empty() ? "" : " ") + terminal_text(folder);
            fprintf(stderr,
                    "suite-report: no run records with headline figures under %s "
                    "(%s files; %d records read)\n",
                    named.c_str(), fleet_record_file, data.records);
            return 1;
        }
        const FleetTable table = fleet_table(data, threshold);
        if (fleet_csv_out)
            fputs(fleet_csv(table).c_str(), stdout);
        else if (fleet_json_out)
            fputs(fleet_json(table, data).c_str(), stdout);
        else
            fputs(fleet_text(table, data).c_str(), stdout);
        if (!fleet_plot_folder.empty()) {
            std::string text;
            const int drawn = plot_fleet(table, fleet_plot_folder, &text);
            fputs(text.c_str(), drawn && !fleet_csv_out && !fleet_json_out ? stdout : stderr);
            if (!drawn) ok = 0;
        }
        return ok ? 0 : 1;
    }

    Session session;
    session.command = *list      ? list_command
                      : *show    ? show_command
                      : *csv     ? csv_command
                      : *json    ? json_command
                      : *compare ? compare_command
                                 : plot_command;
    session.count = 0;
    session.json_rows = 0;
    list_notes_begin(&session.notes);
    session.pass = 1;
    session.file_is_log = 0;
    session.held_from = 0;
    session.read_again.count = 0;
    session.held_limited = 0;
    set_grouping_begin(&session.grouping);
    std::vector<std::string> files;
    std::vector<CompareArgument> arguments;
    std::vector<std::string> folder_files;
    int defaults = 1;
    std::string bad;
    if (*compare) {
        if (!split_compare_items(items, &arguments, &files, &bad)) {
            not_a_set_number(bad);
            return 2;
        }
        // Set numbers and series ids name sets of the files named, else of
        // the default files; folders alone are read alone.
        defaults = 0;
        for (const CompareArgument& argument : arguments) {
            if (argument.folder.empty()) defaults = 1;
            if (argument.number > 0) session.numbers.push_back(argument.number);
            if (!argument.series.empty()) session.series.insert(argument.series);
            for (const std::string& file : argument.files) {
                folder_files.push_back(file);
                session.folder_files.insert(file);
            }
        }
    } else if (!split_items(items, &session.numbers, &files, &bad)) {
        not_a_set_number(bad);
        return 2;
    }
    const std::vector<int>& numbers = session.numbers;
    const int read_ok = read_inputs(files, folder_files, defaults, &session);
    flush_lines(&session);
    if (session.grouping.full > 0)
        fprintf(stderr,
                "suite-report: %d set%s reached %d runs; the later runs of %s series began a "
                "new set\n",
                session.grouping.full, session.grouping.full == 1 ? "" : "s", report_max_set_runs,
                session.grouping.full == 1 ? "its" : "their");
    if (session.count == 0) {
        fprintf(stderr, "suite-report: no runs found\n");
        return 1;
    }
    const ReportInput& input = session.kept;
    int status = read_ok ? 0 : 1;
    if (*list) {
        fputs(list_footer(session.notes).c_str(), stdout);
    } else if (*json) {
        for (const auto& held : session.held_sets)
            print_json_rows(&session, json_set_rows(held.second, held.first));
        fputs(session.json_rows ? "\n]\n" : "[]\n", stdout);
    } else if (*csv) {
        for (const auto& held : session.held_sets)
            fputs(csv_set_rows(held.second, held.first).c_str(), stdout);
    } else if (*show) {
        const int sets = (int)session.grouping.sets.size();
        if (numbers.size() != 1 || numbers[0] < 1 || numbers[0] > sets) {
            fprintf(stderr, "suite-report: show needs one set number from 1 to %d\n", sets);
            return 2;
        }
        fputs(show_gathered_text(session.gathers[numbers[0]], numbers[0]).c_str(), stdout);
    } else if (*compare) {
        if (arguments.size() < 2) {
            fprintf(stderr, "suite-report: compare needs a base and at least one other\n");
            return 2;
        }
        const SetGrouping grouping = group_sets(input);
        std::vector<std::vector<int>> sides;
        for (const CompareArgument& argument : arguments) {
            std::string why;
            sides.push_back(argument_sets(argument, input, grouping, session.also_in, &why));
            if (!why.empty()) {
                fprintf(stderr, "suite-report: compare: %s\n", why.c_str());
                return 1;
            }
        }
        std::string text;
        const int ok = compare_sets(input, sides[0],
                                    std::vector<std::vector<int>>(sides.begin() + 1, sides.end()),
                                    {alpha, compare_json ? 1 : 0}, &text);
        fputs(text.c_str(), stdout);
        if (!ok) status = 1;
    } else if (*plot) {
        std::string text;
        std::string notes;
        std::vector<const SetGather*> sets;
        for (size_t i = 0; i < session.grouping.sets.size(); ++i) {
            auto found = session.gathers.find((int)i + 1);
            sets.push_back(found == session.gathers.end() ? nullptr : &found->second);
        }
        const int ok = plot_gathered(sets, numbers, folder, html, overlay ? 1 : 0, &text, &notes);
        fputs(notes.c_str(), stderr);
        fputs(text.c_str(), ok ? stdout : stderr);
        if (!ok) status = 1;
    }
    return status;
}
