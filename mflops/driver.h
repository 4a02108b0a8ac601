// The MFLOPS program, the same for all three builds; a build is its
// settings record and the kernel set it links.
#pragma once
#include <cstdint>

#include "mflops/kernels.h"

struct MflopsBuildRecord {
    const char* program;          // the name to type, for --help and --version
    const char* threads;          // how many threads run it, for --help ("one")
    const char* arithmetic;       // how a word is computed, for --help
    int openmp;                   // 1: --help names the team's environment variables
    const char* title;            // first line of the console and of each log block
    const char* log_name;         // the log in the working directory, appended to
    const char* compiler_prefix;  // put before compiler_text() in the log
    int32_t mhz_form;             // ClockSample.mhz_form for the clock measurement
    const MflopsKernelSet* kernels;
};

// Answers --help and --version (1) before anything is read or measured, or
// returns 0 when the command line asks for a run.
int mflops_answer_info_request(const MflopsBuildRecord& build, int argc, const char* const* argv);

// The whole run, after mflops_answer_info_request: options, log, system
// report, the nine tests, the checks and the closing report. Returns the
// exit status, 0 on every path.
int mflops_main(const MflopsBuildRecord& build, int argc, const char* const* argv);
