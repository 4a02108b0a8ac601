// The start of the OpenMP programs' team: the part of the team module that
// talks to the OpenMP run time, linked only into the OpenMP programs.
#include <omp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "platform/process_probe.h"
#include "support/openmp_team.h"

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

// The processors the team may use. The OpenMP run time binds the main
// thread to its first place before main when OMP_PROC_BIND or OMP_PLACES
// asks it to bind threads (GCC's does so while the program loads), so the
// main thread's mask is then one place, not the process's; the team runs on
// the places, which the run time cut to the processors the process may use.
// Without places the mask, read before any OpenMP call, is the process's.
void read_team_processors(ProcessorSet* out) {
    processors_read_affinity(out);
    const int places = omp_get_num_places();
    if (places < 1) return;
    ProcessorSet set;
    memset(&set, 0, sizeof(set));
    std::vector<int> ids;
    for (int place = 0; place < places; ++place) {
        const int count = omp_get_place_num_procs(place);
        if (count < 1) continue;
        ids.assign((size_t)count, -1);
        omp_get_place_proc_ids(place, ids.data());
        for (int id : ids) {
            if (id < 0 || id >= processor_set_size || set.member[id]) continue;
            set.member[id] = 1;
            ++set.count;
        }
    }
    if (set.count > 0) *out = set;
}

// Set while this process starts its own team: the run time's exit on
// failure then still gets our message, from the exit handler.
int team_starting = 0;
int team_threads = 0;

void report_team_failure_at_exit() {
    if (!team_starting) return;
    fflush(stdout);
    fputs(openmp_team_failure_text(team_threads), stderr);
}

// Starts the team the parallel regions use (one parallel region of the size
// they will have), so that a team that cannot start (a thread limit, an
// address-space limit, a huge OMP_STACKSIZE) ends the program before its
// log is opened, with a message of our own, instead of the run time ending
// it in the middle of a block. The attempt is made first in a copy of the
// process, since the OpenMP run time ends the process when it cannot create
// a thread. Returns the threads of the region.
int start_team_or_exit(int threads) {
    // A probe that could not even fork (a process limit, which stops the
    // team as well) says nothing either way: the start below is then the
    // test, still before any log is open.
    if (threads > 1 && process_probe(start_team) == 0) {
        fflush(stdout);
        fputs(openmp_team_failure_text(threads), stderr);
        exit(1);
    }
    team_threads = threads;
    team_starting = 1;
    atexit(report_team_failure_at_exit);
    start_team();
    team_starting = 0;
    return team_seen;
}

}  // namespace

const TeamChoice& openmp_team_start() {
    ProcessorSet processors;
    read_team_processors(&processors);
    const int32_t threads = openmp_team_choose(processors);
    if (threads > 0) omp_set_num_threads(threads);
    TeamChoice& choice = OpenMpTeam.choice;
    choice.asked = omp_get_max_threads();
    const int counted = start_team_or_exit(choice.asked);
    const int thread_limit = omp_get_thread_limit();
    choice.limit = team_limit(choice.asked, counted, thread_limit, omp_get_dynamic(),
                              omp_get_max_active_levels());
    choice.threads = counted;
    return choice;
}
