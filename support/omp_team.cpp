#include "support/omp_team.h"

#include <omp.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/process_probe.h"

namespace {

// The team size as the region saw it: the region does something, so it is
// not removed as empty.
volatile int team_seen = 0;

void start_team() {
#pragma omp parallel
    {
        if (omp_get_thread_num() == 0) team_seen = omp_get_num_threads();
    }
}

}  // namespace

const char* omp_team_failure_text(int threads) {
    static char text[256];
    snprintf(text, sizeof(text),
             " Cannot start %d OpenMP threads - nothing was measured or logged\n"
             " (see OMP_NUM_THREADS, OMP_STACKSIZE and the limits of ulimit)\n",
             threads);
    return text;
}

namespace {

// Set while this process starts its own team: the run time's exit on
// failure then still gets our message, from the exit handler.
int team_starting = 0;
int team_threads = 0;

void report_team_failure_at_exit() {
    if (!team_starting) return;
    fflush(stdout);
    fputs(omp_team_failure_text(team_threads), stderr);
}

}  // namespace

void omp_team_start() {
    const int threads = omp_get_max_threads();
    // A probe that could not even fork (a process limit, which stops the
    // team as well) says nothing either way: the start below is then the
    // test, still before any log is open.
    if (threads > 1 && process_probe(start_team) == 0) {
        fflush(stdout);
        fputs(omp_team_failure_text(threads), stderr);
        exit(1);
    }
    team_threads = threads;
    team_starting = 1;
    atexit(report_team_failure_at_exit);
    start_team();
    team_starting = 0;
}
