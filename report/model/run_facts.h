// What a reader of the page needs to know about a run beside its figures:
// whether it was a quick run, its OpenMP team, the load it started at and
// the warnings it ended with, each read from the record's own fields.
// A text of the record in them shows its control bytes as escapes
// (terminal_text.h) and is cut to 48 characters; the caller escapes them
// for where they go (html_escaped on the page).
#pragma once
#include <string>

#include "report/model/records.h"

// A quick run, as `./scripts/run --quick` makes them: settings far below
// the default's. MFLOPS: a first size of at most 100 words (the default
// 100 000; --quick's W 1 gives sizes of 1, 10 and 100 words), from the
// settings or, where the record lacks them (a text log), its smallest
// test. Memory test: a minimum time per test of at most 1 ms (the default
// 100 ms; --quick's msecs 1). Livermore has no shorter run than its
// default: never quick. 0 when the record does not say.
int quick_run(const Json& record);

// "1 thread", "8 threads": the one way the report counts threads.
std::string threads_text(double count);

// The team from the record's `openmp` part: "1 thread (single-threaded
// build)" where the record says it has none, "13 threads (all 13 allowed
// processors)", "11 threads (cut below 13 allowed processors: processors
// free of other work)", the threads asked for and what limited them when
// the run time gave fewer; "" when the record does not say.
std::string run_team_description(const Json& record);

// The 1, 5 and 15 minute load at the start, "3.85, 2.06, 1.62"; "" when not
// recorded.
std::string run_load_text(const Json& record);

// The warnings the run ended with, separated by "; ": the OpenMP team's
// disturbance ("other programs used the processors: figures low"), a text
// log that was not written completely, a run that did not complete; ""
// for none.
std::string run_warning_text(const Json& record);
