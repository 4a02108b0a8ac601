#include "livermore/driver.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "livermore/accounting.h"
#include "livermore/e_format.h"
#include "livermore/kernels.h"
#include "livermore/report.h"
#include "livermore/run_record_loops.h"
#include "livermore/run_state.h"
#include "livermore/usage.h"
#include "livermore/verification.h"
#include "platform/console.h"
#include "platform/perf_counter.h"
#include "support/build_text.h"
#include "support/key_prompt.h"
#include "support/log_file.h"
#include "support/number_text.h"
#include "support/openmp_team.h"
#include "support/system_info.h"
#include "support/timer.h"

// The instruction set the build is compiled for: 3 = SSE, 4 = SSE2. Both
// builds need SSE2, the x86-64 baseline they are compiled for.
const int required_simd_level = 4;

// Seconds each kernel of each part runs in a default run. A test-only build
// of the program sets LOOPS_DEFAULT_RUN_SECONDS shorter: its failure-path
// cases need whole runs and complete logs, not figures worth reading, and
// take seconds that way instead of a minute a run.
#ifndef LOOPS_DEFAULT_RUN_SECONDS
#define LOOPS_DEFAULT_RUN_SECONDS 1.0
#endif
const double default_run_seconds = LOOPS_DEFAULT_RUN_SECONDS;

CommandLineSettings parse_command_line(int argc, const char* const* argv) {
    CommandLineSettings out = {default_run_seconds, 0};
    if (argc < 3) return out;
    // No number reads as 0, which gives the default run too.
    int64_t value = 0;
    read_decimal(argv[2], &value);
    if (value >= 1) {
        out.reliability_mode = 1;
        out.run_seconds = value > 60 ? 60.0 : (double)value;
    }
    return out;
}

int next_overhead_repeat(int repeat, double seconds, double run_seconds) {
    return seconds < run_seconds / 50 ? repeat * 10 : repeat * 2;
}

int measured_passes(double run_seconds, double seconds, int passes, double ratio) {
    const double whole = run_seconds / seconds * passes * ratio;
    // Converting a value beyond an int is undefined; such a count comes from
    // a trial time made tiny by the overhead subtraction.
    if (!(whole >= 0.0)) return 1;
    if (whole >= (double)INT_MAX) return INT_MAX;
    return (int)whole + 1;
}

double overhead_per_call(double (*time_calls)(int repeat),
                         void (*trial_done)(int repeat, double seconds), double run_seconds,
                         int* repeat) {
    int calls = 1000;
    double seconds = 0.0;
    for (int trial = 1;; ++trial) {
        seconds = time_calls(calls);
        if (trial_done != nullptr) trial_done(calls, seconds);
        if (seconds > 0.2 || trial >= 20) break;
        calls = next_overhead_repeat(calls, seconds, run_seconds);
    }
    // More samples at the final count, the shortest kept: a pause of the
    // process (Ctrl-Z, a suspended job or virtual machine) or a clock step
    // can only lengthen a sample, and an overhead taken from a lengthened one
    // would be subtracted from every kernel time.
    for (int sample = 1; sample < overhead_samples; ++sample)
        seconds = std::min(seconds, time_calls(calls));
    *repeat = calls;
    return seconds / calls;
}

TrialVerdict judge_trial(double* seconds, int* passes) {
    TrialVerdict verdict = trial_settled;
    for (int k = 1; k <= kernel_count; ++k) {
        if (seconds[k] <= 0.0) {
            // The overhead subtraction took all of the time: the trial says
            // nothing about this kernel, so its passes stay as they were.
            seconds[k] = 0.0008;
            if (verdict == trial_settled) verdict = trial_bad;
        } else if (seconds[k] < 0.001) {
            seconds[k] = 0.0008;
            passes[k] *= 2;
            verdict = trial_short;
        }
    }
    return verdict;
}

namespace {

double seconds_since(int64_t start) {
    return timer_seconds(perf_counter_now() - start, perf_counter_frequency());
}

// One timing of `repeat` calls of end_of_repetition with the pseudo-kernel 0,
// in seconds.
double time_overhead_calls(int repeat) {
    RunStateRecord& S = RunState;
    S.repeat = repeat;
    S.start_count = perf_counter_now();
    S.call_count = 0;
    S.pass_count = 0;
    do {
        end_of_repetition(0);
    } while (S.call_count < S.repeat);
    return seconds_since(S.start_count);
}

void show_overhead_trial(int repeat, double seconds) {
    RunState.last_seconds = seconds;
    printf("%10d times %6.2f seconds\n", repeat, seconds);
    fflush(stdout);
}

void measure_overhead() {
    RunStateRecord& S = RunState;
    printf("Calculating outer loop overhead\n");
    fflush(stdout);
    S.passes[0][0] = 1;
    S.phase = -20;
    S.part = 0;
    S.check_every_pass = 0;
    S.overhead_per_call =
        overhead_per_call(time_overhead_calls, show_overhead_trial, S.run_seconds, &S.repeat);
    S.phase = 0;
    printf("Overhead for each loop %s seconds\n\n", e_text(S.overhead_per_call, 12, 4).c_str());
    fflush(stdout);
}

// Finds passes per kernel so that each runs about run_seconds, by running the
// kernel set with growing repeat counts until every kernel takes 1 ms.
void calibrate_part(const LoopsKernelSet& kernels, int multiplier) {
    RunStateRecord& S = RunState;
    const int p = S.part;
    const int target_scale = 200 * multiplier;
    S.phase = -20;
    S.repeat_scale = 2 * multiplier;
    S.check_every_pass = 0;
    for (int k = 1; k <= kernel_count; ++k) S.passes[p][k] = 1;
    if (S.reliability_mode) {
        current_date_text(S.date_text, sizeof(S.date_text));
        fprintf(S.log_file, " Part %d of %d start at %s\n", p + 1, part_count, S.date_text);
        fflush(S.log_file);
    }
    printf("Calibrating part %d of %d\n\n", p + 1, part_count);
    fflush(stdout);
    const int64_t calibration_start = perf_counter_now();
    do {
        S.repeat_scale *= 2;
        ++S.phase;
        S.pass_count = 0;
        for (int k = 1; k <= kernel_count; ++k) S.seconds[p][k] = 0.0;
        S.start_count = perf_counter_now();
        const int64_t trial_start = S.start_count;
        kernels.run_kernels();
        S.start_count = trial_start;
        S.last_seconds = seconds_since(trial_start);
        const TrialVerdict verdict = judge_trial(S.seconds[p], S.passes[p]);
        printf("Loop count %10d %5.2f seconds\n", S.repeat_scale, S.last_seconds);
        fflush(stdout);
        if (verdict == trial_settled) {
            S.phase = 0;
            break;
        }
        if (S.phase < 0 && seconds_since(calibration_start) > calibration_time_limit) {
            // The passes come from this trial's times at this trial's scale.
            printf(
                " Calibration stopped at its limit of %.0f seconds; passes from the last trial\n",
                calibration_time_limit);
            fflush(stdout);
            S.phase = 0;
            break;
        }
        if (verdict == trial_bad) {
            // The same trial again: undo the doubling at the top of the loop.
            S.repeat_scale /= 2;
        } else if (S.run_seconds / 5 > S.last_seconds) {
            S.repeat_scale *= 2;
        }
    } while (S.phase < 0);

    const double ratio = (double)S.repeat_scale / target_scale;
    for (int k = 1; k <= kernel_count; ++k) {
        S.passes[p][k] = measured_passes(S.run_seconds, S.seconds[p][k], S.passes[p][k], ratio);
        S.seconds[p][k] = 0.0;
    }
    S.repeat_scale = target_scale;
}

void measured_run(const LoopsKernelSet& kernels, int multiplier) {
    RunStateRecord& S = RunState;
    printf("\nLoops  200 x %2d x Passes\n\n", multiplier);
    printf("Kernel       Floating Pt ops\n");
    printf("No  Passes E No    Total      Secs.  MFLOPS Span     Checksums          OK\n");
    printf("------------ -- ------------- ----- ------- ---- ---------------------- --\n");
    fflush(stdout);
    S.phase = 1;
    S.pass_count = 0;
    if (S.reliability_mode) S.check_every_pass = 1;
    kernels.run_kernels();
    part_summary();
}

void write_system_lines(FILE* log) {
    for (int i = 0; i < system_info_line_count; ++i) fprintf(log, "%s\n", SystemInfo.lines[i]);
    fprintf(log, "\n");
}

}  // namespace

int loops_main(const LoopsKernelSet& kernels, int argc, char** argv) {
    RunStateRecord& S = RunState;
    const int multipliers[part_count] = {1, 2, 8};
    int differences = 0;
    console_ignore_broken_output();
    collect_system_info();

    const CommandLineSettings settings = parse_command_line(argc, argv);
    S.run_seconds = settings.run_seconds;
    S.reliability_mode = settings.reliability_mode;

    printf(" L.L.N.L. 'C' KERNELS: MFLOPS   P.C.  VERSION 4.1\n\n");
    // The OpenMP build says how many threads run and why, under the compiler.
    const std::string team = OpenMpTeam.chosen ? team_line(OpenMpTeam.choice) : std::string();
    printf(" %s\n", compiler_text());
    if (!team.empty()) printf(" %s\n", team.c_str());
    printf("\n");
    for (int i = 0; i < system_info_line_count; ++i) printf("%s\n", SystemInfo.lines[i]);
    printf("\n");
    fflush(stdout);

    S.log_file = log_open_with_record("LLloops.txt", " Cannot open results file LLloops.txt\n\n");
    if (S.log_file == nullptr) return 0;
    FILE* log = S.log_file;
    current_date_text(S.date_text, sizeof(S.date_text));
    fprintf(log, " ********************************************************\n\n");
    fprintf(log, " %s %s\n", kernels.name, S.date_text);
    fprintf(log, " %s\n", compiler_text());
    if (!team.empty()) fprintf(log, " %s\n", team.c_str());
    fprintf(log, "\n");

    const char* refusal = nullptr;
    if (required_simd_level == 3 && !SystemInfo.has_sse)
        refusal = " Cannot run SSE Instructions Not Available\n\n";
    else if (required_simd_level == 4 && !SystemInfo.has_sse2)
        refusal = " Cannot run SSE2 Instructions Not Available\n\n";
    if (refusal != nullptr) {
        fputs(refusal, log);
        fputs(refusal, stdout);
        prompt_and_wait_key(" Press any key\n");
    } else {
        if (S.reliability_mode)
            fprintf(log, " Reliability test %3.0f seconds each loop x %d x %d\n\n", S.run_seconds,
                    kernel_count, part_count);
        fflush(log);

        measure_overhead();
        for (int p = 0; p < part_count; ++p) {
            S.part = p;
            calibrate_part(kernels, multipliers[p]);
            measured_run(kernels, multipliers[p]);
        }
        const Ratings overall = overall_summary(overall_weights);
        if (S.reliability_mode) reliability_outcome();
        write_log_tables(overall);
        if (!S.reliability_mode) differences = verify_all();
        // Figures taken while other programs held processors the team
        // needed are not the machine's; the run says so.
        if (openmp_watch_disturbed()) {
            const std::string warning = openmp_team_warning();
            printf(" %s\n", warning.c_str());
            fprintf(log, " %s\n", warning.c_str());
        }
    }
    write_system_lines(log);
    const int log_complete = log_close_checked(log);
    if (!log_complete) log_report_write_error("LLloops.txt");
    S.log_file = nullptr;
    if (!record_loops_run(refusal, log_complete)) printf("%s\n\n", run_record_write_message);
    // The log's outcome line and where the log is, for a user who reads only
    // the end of the console.
    if (refusal == nullptr)
        fputs(
            loops_verdict_text(S.reliability_mode, differences, S.error_count, S.non_standard_seen)
                .c_str(),
            stdout);
    log_report_appended("LLloops.txt");
    fflush(stdout);
    return 0;
}
