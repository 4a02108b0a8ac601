// The report's readers on any bytes: a results.jsonl or any of the four text
// logs (the input decides which, as for a real file). Every run read goes
// through the per-run printing of list, show, csv and json. Beyond a crash
// or a sanitizer report, a finding is printed text that holds a control
// byte (other than its line ends) or ill-formed UTF-8, a json row that does
// not parse back, or a problem without its line.
#include <cstring>
#include <string>

#include "fuzz/fuzz_args.h"
#include "report/commands/export.h"
#include "report/commands/show.h"
#include "report/model/list_lines.h"
#include "report/model/terminal_text.h"
#include "report/read/read_files.h"

namespace {

// Text as terminal_text leaves it, line ends apart.
void check_printable(const char* what, const std::string& text) {
    std::string line;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        line.assign(text, start, end - start);
        if (terminal_text(line) != line) fuzz_bound_failed(what, (long long)start);
        start = end + 1;
    }
}

void check_run(void*, ReportRun* run) {
    ListNotes notes;
    list_notes_begin(&notes);
    check_printable("list line", list_line(*run, 1, &notes));
    check_printable("show", show_text(*run, 1));
    check_printable("csv rows", csv_rows(*run, 1, 1));
    // The run twice as one set: its line and its statistic rows.
    SetLine line;
    set_line_begin(&line);
    set_line_add(&line, *run);
    set_line_add(&line, *run);
    check_printable("set line", set_line_text(line, 1, &notes));
    check_printable("list footer", list_footer(notes));
    SetAccumulator set;
    set_accumulator_begin(&set, 0);
    set_accumulate(&set, *run);
    set_accumulate(&set, *run);
    check_printable("csv set rows", csv_set_rows(set, 1));
    if (!Json::accept("[" + json_set_rows(set, 1) + "]")) fuzz_bound_failed("json set rows", 0);
    const std::string rows = json_rows(*run, 1, 1);
    if (!Json::accept("[" + rows + "]")) fuzz_bound_failed("json rows parse back", 0);
}

void check_problem(void*, const ReadProblem& problem) {
    if (problem.line < 0) fuzz_bound_failed("problem line", problem.line);
    if (problem.message.empty()) fuzz_bound_failed("problem without a message", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text((const char*)data, size);
    read_report_text_stream("fuzz.txt", text, {nullptr, check_run, check_problem});
    return 0;
}
