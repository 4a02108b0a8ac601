/*
 * Answers a request for help or the version before a program measures, and supplies text that the
 * programs' help shares. The argument scan only classifies the request; answer_info_request then
 * picks the text, prints it and tells the caller through its return value whether to stop. The
 * version text is built in two layers, the inner one taking the version and compiler as parameters
 * so that its result depends on nothing else.
 */
#include "support/program_info.h"

#include <stdio.h>
#include <string.h>

#include "support/build_text.h"

InfoRequest info_request(int argc, const char* const* argv) {
    // Index 0 is the program's own name. With "5 --version -h" the 5 matches nothing, and
    // --version returns before -h is looked at.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return INFO_REQUEST_HELP;
        if (strcmp(argv[i], "--version") == 0) return INFO_REQUEST_VERSION;
    }
    return INFO_REQUEST_NONE;
}

std::string version_text(const char* program, const char* version, const char* compiler) {
    return std::string(program) + " (PC benchmark suite) " + version + "\n" + compiler + "\n";
}

std::string version_info_text(const char* program) {
    std::string text = version_text(program, suite_version(), compiler_text());
    // A build whose platform text is empty ends after the compiler line instead of showing a bare
    // "Target: ".
    if (build_platform()[0] != '\0') text += std::string("Target: ") + build_platform() + "\n";
    return text;
}

std::string usage_info_line(const std::string& program) {
    return "       " + program + " --help | -h | --version\n\n";
}

std::string usage_log_lines(const char* log_name) {
    return std::string("Log: appends one block per run to ") + log_name +
           " in the current folder; the\n"
           "console ends with the verdict and the log's full path.\n"
           "Record: one JSON line per run appended to results.jsonl beside the log;\n"
           "suite-report lists, shows, compares and plots the runs (suite-report --help).\n";
}

const char usage_openmp_variables[] =
    "  OMP_NUM_THREADS   threads of the team (default: the processors free for it at\n"
    "                    the start, one per logical processor on an idle machine)\n"
    "  OMP_WAIT_POLICY   how idle threads wait (default: the run time's, a short\n"
    "                    spin, then sleep); PASSIVE makes every pass wake them\n";

int answer_info_request(int argc, const char* const* argv, const char* program,
                        const std::string& usage) {
    const InfoRequest request = info_request(argc, argv);
    if (request == INFO_REQUEST_NONE) return 0;
    // The version text is a temporary that lives to the end of this whole statement, so its
    // c_str() stays valid while fputs reads it.
    fputs(request == INFO_REQUEST_HELP ? usage.c_str() : version_info_text(program).c_str(),
          stdout);
    fflush(stdout);
    return 1;
}
