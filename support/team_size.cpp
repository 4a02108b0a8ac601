/*
 * Chooses how many OpenMP threads a program should use and later judges whether other work took
 * processors from its run. openmp_team_choose samples processor times around a short pause, turns
 * them into a busy count and applies choose_team_size, leaving everything in the global
 * OpenMpTeam. The two watch functions reuse that record and the same time arithmetic for the run
 * itself, so they act only once a team has been chosen.
 */
#include "support/team_size.h"

#include <stdio.h>
#include <stdlib.h>

OpenMpTeamRecord OpenMpTeam;

const char disturbance_warning[] =
    "Warning: other programs used the processors during this run; these figures are low";

namespace {

// How long the busy processors are measured at start-up. The counters tick
// 100 times a second, so 100 ms gives each processor ten ticks: one busy
// program shows as 1.0 within a tenth, and the start waits only a little.
const int32_t busy_sample_ms = 100;

int is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

// Accepts blanks around the number and stops at a comma, so "4,2" gives 4, while "4x", "0" and
// "-1" give 0.
int32_t parse_omp_num_threads(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (is_blank(*p)) ++p;
    if (*p < '0' || *p > '9') return 0;
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops growing once the value exceeds the int32_t maximum, so a long digit string cannot
        // overflow int64_t; the remaining digits are still consumed and the range test below
        // rejects the number.
        if (value <= 0x7FFFFFFF) value = value * 10 + (*p - '0');
        ++p;
    }
    while (is_blank(*p)) ++p;
    if (*p != '\0' && *p != ',') return 0;
    if (value < 1 || value > 0x7FFFFFFF) return 0;
    return (int32_t)value;
}

// With 15 processors, 3 busy and no quota the result is 12 threads; a quota of 8 lowers it to 8
// and changes the reason. A quota equal to the free count leaves the reason alone. A valid
// environment size skips all of this and is not capped.
TeamChoice choose_team_size(const TeamInputs& in) {
    TeamChoice out;
    out.cpus = in.affinity_count < 1 ? 1 : in.affinity_count;
    out.busy = in.busy < 0 ? 0 : (in.busy > out.cpus ? out.cpus : in.busy);
    out.quota = in.quota < 0 ? 0 : in.quota;
    const int32_t asked = parse_omp_num_threads(in.omp_num_threads);
    if (asked > 0) {
        out.threads = asked;
        out.reason = TEAM_ENVIRONMENT;
        return out;
    }
    out.threads = out.cpus - out.busy;
    out.reason = out.busy > 0 ? TEAM_LESS_BUSY : TEAM_ALL_PROCESSORS;
    if (out.quota > 0 && out.quota < out.threads) {
        out.threads = out.quota;
        out.reason = TEAM_CPU_QUOTA;
    }
    // With every processor busy the subtraction gives 0, but a team needs one thread.
    if (out.threads < 1) out.threads = 1;
    return out;
}

int32_t busy_processor_count(double others, int32_t cpus) {
    // Written as a negation so that NaN also gives 0.
    if (!(others > 0.0)) return 0;
    // The cast truncates, so 0.25 becomes 1.0 and counts as one, 0.1 becomes 0.85 and counts as
    // none, and 1.3 becomes 2.05 and counts as two.
    const double rounded = others + 0.75;
    if (rounded >= (double)cpus) return cpus;
    return (int32_t)rounded;
}

double others_busy_processors(const ProcessorTimes& from, const ProcessorTimes& to) {
    if (!from.valid || !to.valid || from.cpus != to.cpus || to.cpus < 1) return 0.0;
    // The total is summed over the processors, so dividing by their number gives wall time. With 4
    // processors, 0.4 s in total is 0.1 s elapsed; 0.25 s busy less 0.05 s of its own then gives
    // 2.0 processors.
    const double elapsed = (to.total_seconds - from.total_seconds) / to.cpus;
    if (!(elapsed > 0.0)) return 0.0;
    const double others =
        (to.busy_seconds - from.busy_seconds) - (to.own_seconds - from.own_seconds);
    return others > 0.0 ? others / elapsed : 0.0;
}

// With 15 processors and 12 threads the limit is 3.5: exactly 3.5 passes, 3.6 is disturbed.
int run_disturbed(double others, int32_t cpus, int32_t threads) {
    return others > (double)(cpus - threads) + 0.5;
}

std::string team_line(const TeamChoice& choice) {
    char text[160];
    const char* noun = choice.threads == 1 ? "thread" : "threads";
    switch (choice.reason) {
    case TEAM_LESS_BUSY:
        snprintf(text, sizeof(text), "OpenMP %d %s, %d of %d CPUs busy with other work",
                 choice.threads, noun, choice.busy, choice.cpus);
        break;
    case TEAM_CPU_QUOTA:
        snprintf(text, sizeof(text), "OpenMP %d %s, limited by a CPU quota of %d of %d CPUs",
                 choice.threads, noun, choice.quota, choice.cpus);
        break;
    case TEAM_ENVIRONMENT:
        snprintf(text, sizeof(text), "OpenMP %d %s, set by OMP_NUM_THREADS", choice.threads, noun);
        break;
    default: snprintf(text, sizeof(text), "OpenMP %d %s", choice.threads, noun); break;
    }
    return text;
}

int32_t openmp_team_choose() {
    OpenMpTeamRecord& T = OpenMpTeam;
    processors_read_affinity(&T.processors);
    // The busy processors over a short pause of this thread: the program
    // has started nothing else yet, and its own time is left out anyway.
    ProcessorTimes before, after;
    processors_read_times(T.processors, &before);
    processors_pause(busy_sample_ms);
    processors_read_times(T.processors, &after);
    T.busy_at_start = others_busy_processors(before, after);

    TeamInputs in;
    in.affinity_count = T.processors.count;
    in.quota = processors_cgroup_quota("");
    in.busy = busy_processor_count(T.busy_at_start, T.processors.count);
    in.omp_num_threads = getenv("OMP_NUM_THREADS");
    T.choice = choose_team_size(in);
    T.chosen = 1;
    // The second sample doubles as a default starting point, so a watch ended without
    // openmp_watch_start covers the time since the team was chosen.
    T.watch_from = after;
    return T.choice.reason == TEAM_ENVIRONMENT ? 0 : T.choice.threads;
}

void openmp_watch_start() {
    if (!OpenMpTeam.chosen) return;
    processors_read_times(OpenMpTeam.processors, &OpenMpTeam.watch_from);
}

// Leaves watch_from unchanged, so a repeated call measures from the same start and overwrites the
// earlier result.
int openmp_watch_disturbed() {
    OpenMpTeamRecord& T = OpenMpTeam;
    if (!T.chosen) return 0;
    ProcessorTimes now;
    processors_read_times(T.processors, &now);
    T.busy_during_run = others_busy_processors(T.watch_from, now);
    T.disturbed = run_disturbed(T.busy_during_run, T.choice.cpus, T.choice.threads);
    return T.disturbed;
}
