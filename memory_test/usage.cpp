/*
 * Builds the help and verdict strings and prints a run's console lines. The two text functions
 * only return strings and leave the output to their caller; the report functions write to standard
 * output from the shared team and result state. When a run ends, the window calls
 * report_disturbance, prints the verdict, then calls report_log_appended, whose flush pushes out
 * whatever the earlier steps left buffered.
 */
#include "memory_test/usage.h"

#include <stdio.h>

#include "memory_test/display.h"
#include "memory_test/state.h"
#include "support/log_file.h"
#include "support/openmp_team.h"
#include "support/program_info.h"
#include "support/run_record.h"

std::string memory_test_usage_text(const char* program, int openmp) {
    // A std::string, so that the literals below can be joined to it with +.
    const std::string p = program;
    std::string text;
    text += "Usage: " + p + " [Auto] [KB n] [msecs m]\n";
    text += usage_info_line(p);
    text +=
        "Measures memory transfer speed in MB/s of scaled add, add and copy on double,\n"
        "single and integer data, at sizes from 4 KB up to about a quarter of the RAM\n";
    // The flag changes two places: this line and the OpenMP variables added at the end.
    text += openmp ? "(at most 1048576 KB), every timed pass an OpenMP parallel loop.\n"
                   : "(at most 1048576 KB), on one thread.\n";
    text +=
        "\n"
        "  Auto      batch mode: run at once without the window's menu and end\n"
        "            afterwards; without a display the table goes to the console\n"
        "  KB n      the largest size in KB (below 8: 4 KB only; 1048576 or more: all\n"
        "            19 sizes), in place of the limit derived from the RAM\n"
        "  msecs m   milliseconds per test (default 100; at most 60000, more is taken\n"
        "            as 60000)\n"
        "Up to five words separated by blanks or commas; only the first letter of a\n"
        "word counts, in any case (A, K, M). Bad values leave the defaults.\n"
        "Without Auto the program opens its window. ESC during a run cancels it and\n"
        "ends the program.\n"
        "Example: " +
        p +
        " auto kb 100 msecs 50 takes a few seconds; a default run\n"
        "(19 sizes with 4 GB of RAM or more) takes about 30 seconds.\n\n"
        "Output: one row per size. Used = KB (1000 bytes) of the two arrays; then the\n"
        "MB/s (1000000 bytes per second) of scaled add, add and copy on double, single\n"
        "and integer data. MB/s counts the bytes read, not those written: both source\n"
        "arrays for the adds, the one source array for copy.\n\n";
    text += usage_log_lines(result_log_name);
    text +=
        "Exit status: in batch mode 0 when the run completed, 1 when it failed (log or\n"
        "memory) or was cancelled; 0 after the window and when no display is there.\n\n"
        "Environment:\n"
        "  DISPLAY           the X display for the window; without one only Auto runs\n";
    if (openmp) text += usage_openmp_variables;
    return text;
}

std::string memory_run_verdict_text(int outcome) {
    switch (outcome) {
    case RUN_COMPLETED: return " Run complete\n";
    case RUN_CANCELLED: return " Run cancelled\n";
    // RUN_FAILED lands here, and so does any unexpected value, which therefore never reads as a
    // success.
    default: return " Run failed\n";
    }
}

void report_team_line() {
    // The choice is read only once chosen is set; until then no line appears.
    if (!OpenMpTeam.chosen) return;
    printf("  %s\n", team_line(OpenMpTeam.choice).c_str());
    // Flushed now, so the line is out before the tests begin even when output goes to a file or
    // pipe.
    fflush(stdout);
}

void report_disturbance() {
    const std::string warning = openmp_team_warning();
    if (!warning.empty()) printf("  %s\n", warning.c_str());
}

void report_log_appended() {
    if (ResultTable.log_appended) log_report_appended(result_log_name);
    // Outside the condition, so the closing lines printed earlier are flushed even when the log
    // got nothing.
    fflush(stdout);
}
