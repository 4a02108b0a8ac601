#include "mflops/driver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mflops/mflops_run.h"
#include "mflops/run_record_mflops.h"
#include "platform/aligned_memory.h"
#include "platform/console.h"
#include "support/build_text.h"
#include "support/key_prompt.h"
#include "support/log_file.h"
#include "support/openmp_team.h"
#include "support/program_info.h"
#include "support/run_record.h"
#include "support/system_info.h"
#include "support/timer.h"

namespace {

// The same text to the log and then to the console.
void write_both(const std::string& text) {
    fputs(text.c_str(), MflopsRun.log);
    fputs(text.c_str(), stdout);
}

// Bytes of an array of `words` words, a multiple of the 16-byte alignment
// as aligned allocation requires.
size_t array_bytes(int32_t words) { return ((size_t)words * sizeof(float) + 15) / 16 * 16; }

// What became of one test, for the verdict.
enum TestOutcome { TEST_PASSED = 0, TEST_FAILED = 1, TEST_NOT_RUN = 2 };

// One test: allocate, fill, time the passes, report, check, free. A test
// whose words do not fit the 32-bit count or whose array cannot be
// allocated gets a row saying so, and the run goes on with the next one.
TestOutcome run_test(const MflopsBuildRecord& build, int32_t kernel_select, int64_t words,
                     int32_t passes) {
    const int32_t ops = mflops_ops_per_word[kernel_select];
    if (!mflops_words_fit(words)) {
        write_both(mflops_row_not_run(words, ops, passes, false));
        mflops_record_test(0, words, ops, passes, 0.0, 0.0, 0, 0.0f);
        return TEST_NOT_RUN;
    }
    MflopsRun.words = (int32_t)words;
    MflopsRun.passes = passes;
    MflopsRun.kernel_select = kernel_select;
    MflopsRun.data = (float*)aligned_block_allocate(16, array_bytes(MflopsRun.words));
    if (MflopsRun.data == nullptr) {
        write_both(mflops_row_not_run(words, ops, passes, true));
        mflops_record_test(0, words, ops, passes, 0.0, 0.0, 0, 0.0f);
        return TEST_NOT_RUN;
    }
    for (int32_t i = 0; i < MflopsRun.words; ++i) MflopsRun.data[i] = mflops_start_value;

    // Only the passes are timed; the fill, the check and the output are not.
    timer_start();
    run_passes(*build.kernels, MflopsRun.data, MflopsRun.words, MflopsRun.passes, kernel_select);
    timer_stop();

    const double seconds = BenchTimer.elapsed_seconds;
    const double rate =
        mflops_rate(MflopsRun.ops_per_word, MflopsRun.words, MflopsRun.passes, seconds);
    write_both(
        mflops_row_start(MflopsRun.words, MflopsRun.ops_per_word, MflopsRun.passes, seconds, rate));
    const int passed = mflops_check_results(&MflopsRun, MflopsRun.data, MflopsRun.words,
                                            MflopsRun.ops_per_word, MflopsRun.passes);
    const float first = MflopsRun.data[0];
    fputs(mflops_row_end_log(passed != 0, first).c_str(), MflopsRun.log);
    fputs(mflops_row_end_console(passed != 0, first).c_str(), stdout);
    mflops_record_test(1, MflopsRun.words, MflopsRun.ops_per_word, MflopsRun.passes, seconds, rate,
                       passed, first);
    aligned_block_free(MflopsRun.data);
    MflopsRun.data = nullptr;
    return passed ? TEST_PASSED : TEST_FAILED;
}

}  // namespace

int mflops_answer_info_request(const MflopsBuildRecord& build, int argc, const char* const* argv) {
    // A log past a file-size limit or a console piped into `head` makes the
    // writes fail; the run still ends normally with status 0.
    console_ignore_broken_output();
    return answer_info_request(argc, argv, build.program,
                               mflops_usage_text(build.program, build.log_name, build.threads,
                                                 build.arithmetic, build.openmp));
}

int mflops_main(const MflopsBuildRecord& build, int argc, const char* const* argv) {
    mflops_parse_options(&MflopsRun, argc, argv);

    // The machine is read before the log is opened: the log may take the
    // last free file descriptor, and the readings must not depend on that.
    ClockSample.mhz_form = build.mhz_form;
    collect_system_info();

    // The start time is taken once the log is held and the run record is
    // opened, so the log's date and the record's start time name the same
    // second: taken before the clock measurement (a tenth of a second,
    // seconds on a busy machine) or before the wait for another run that
    // holds the log (as long as that run) they could differ, and the report
    // would list the one run twice.
    MflopsRun.log = log_open_with_record(build.log_name, " Cannot open results file \n\n");
    if (MflopsRun.log == nullptr) return 0;
    current_date_text(MflopsRun.date_text, (int)sizeof(MflopsRun.date_text));
    mflops_record_start(MflopsRun);

    fputs(mflops_console_banner(build.title, MflopsRun.date_text).c_str(), stdout);
    for (int i = 0; i < system_info_line_count; ++i) printf("%s\n", SystemInfo.lines[i]);
    // The OpenMP builds say how many threads run and why, under the machine.
    const std::string team = OpenMpTeam.chosen ? team_line(OpenMpTeam.choice) : std::string();
    if (!team.empty()) printf("  %s\n", team.c_str());
    printf("\n\n");

    const std::string compiler = std::string(build.compiler_prefix) + compiler_text();
    fputs(mflops_log_header(build.title, MflopsRun.date_text, compiler, MflopsRun.affinity, team)
              .c_str(),
          MflopsRun.log);
    printf("\n");
    write_both(mflops_heading_text());

    int32_t tests_failed = 0;
    int32_t tests_not_run = 0;
    for (int32_t kernel_select = 0; kernel_select < mflops_kernel_count; ++kernel_select) {
        int64_t words = MflopsRun.start_words;
        int32_t passes = MflopsRun.start_passes;
        for (int size = 0; size < 3; ++size) {
            const TestOutcome outcome = run_test(build, kernel_select, words, passes);
            if (outcome == TEST_FAILED) ++tests_failed;
            if (outcome == TEST_NOT_RUN) ++tests_not_run;
            words = mflops_next_words(words);
            passes = mflops_next_passes(passes);
        }
        write_both("\n");
    }

    // Figures taken while other programs held processors the team needed
    // are not the machine's; the run says so rather than pass them off.
    if (openmp_watch_disturbed()) write_both("  " + openmp_team_warning() + "\n");

    // The log's copy of the machine description comes last, under headings
    // that say what the lines are rather than how they were read.
    snprintf(SystemInfo.lines[0], system_info_line_size, " %s", mflops_hardware_heading);
    snprintf(SystemInfo.lines[4], system_info_line_size, " %s", mflops_windows_heading);
    fputs(mflops_closing_log(MflopsRun, SystemInfo.lines, system_info_line_count).c_str(),
          MflopsRun.log);
    if (MflopsRun.no_calc_seen) fputs(mflops_error_text().c_str(), stdout);

    // Buffered writes fail late: the error state and the final flush in
    // fclose say whether the whole block reached the file.
    const int log_complete = log_close_checked(MflopsRun.log);
    if (!log_complete) log_report_write_error(build.log_name);
    MflopsRun.log = nullptr;
    if (!mflops_record_end(MflopsRun, log_complete)) printf("%s\n\n", run_record_write_message);
    fputs(mflops_verdict_text(tests_failed, tests_not_run).c_str(), stdout);
    log_report_appended(build.log_name);
    prompt_and_wait_key("\n Press any key\n");
    return 0;
}
