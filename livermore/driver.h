// The program flow shared by both builds of the benchmark: banner, log,
// overhead measurement, per-part calibration and measured runs, summaries
// and verification.
#pragma once

#include "livermore/kernels.h"

struct CommandLineSettings {
    double run_seconds;    // seconds per kernel and part
    int reliability_mode;  // 1 when a run time was given
};

// Two or more arguments: the second is a run time of 1 to 60 seconds (more
// is taken as 60) that switches on the reliability mode. Anything else,
// including a value below 1 or text that is not a number, gives the default
// run of 1 second.
CommandLineSettings parse_command_line(int argc, const char* const* argv);
// The overhead measurement's next call count: x10 while a trial is short
// against the run time, x2 once it is near the 0.2 s it aims at.
int next_overhead_repeat(int repeat, double seconds, double run_seconds);
// Passes of the measured run from a calibration trial of `passes` passes
// lasting `seconds` at repeat_scale = ratio x the measured run's scale:
// run_seconds / seconds x passes x ratio, evaluated left to right, truncated,
// plus 1. A count beyond an int is held at the largest int, and one that is
// not a number or negative gives 1 pass.
int measured_passes(double run_seconds, double seconds, int passes, double ratio);

// Timings of the overhead measurement at its final call count, the last
// trial included; the shortest is taken.
const int overhead_samples = 4;
// The overhead measurement over `time_calls`, which times `repeat` calls of
// end_of_repetition with the pseudo-kernel 0 and returns the seconds. Trials
// start at 1000 calls and grow by next_overhead_repeat until one lasts over
// 0.2 s or 20 trials are done, each shown through `trial_done` (null: not
// shown); then overhead_samples - 1 more timings at the final count. Returns
// the shortest of those timings and the last trial over the count, the
// seconds of one call; the count goes to *repeat.
double overhead_per_call(double (*time_calls)(int repeat),
                         void (*trial_done)(int repeat, double seconds), double run_seconds,
                         int* repeat);

// A part's calibration starts no new trial after this many seconds. A normal
// calibration takes a few seconds; one that has not settled by then is being
// disturbed (a pause, a machine far too busy), and each trial doubles the
// time of the one before.
const double calibration_time_limit = 30.0;

// What one calibration trial says, from the kernel times of a part (index 1
// to 24) as the accounting left them: settled when every kernel took 1 ms or
// more; short when some took less, whose times become 0.0008 s and whose
// passes double; bad when the only kernels under 1 ms have a time the
// overhead subtraction made zero or negative: their times become 0.0008 s,
// their passes stay, and the trial is repeated at the same scale.
enum TrialVerdict { trial_settled, trial_short, trial_bad };
TrialVerdict judge_trial(double* seconds, int* passes);

// The whole program with the kernel set a deliverable's main passes; the
// set's name is the log title ("Livermore Loops Benchmark"). Returns the
// exit status, always 0.
int loops_main(const LoopsKernelSet& kernels, int argc, char** argv);
