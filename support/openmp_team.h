// The team of threads of the OpenMP programs: how many threads it gets and
// why, the line that says so, and whether a run was disturbed.
//
// Each timed pass of the OpenMP programs is one fork and join of the whole
// team. When fewer processors are free than the team has threads, every
// join waits for a descheduled thread's next time slice: milliseconds
// instead of microseconds, so the run takes a thousand times longer and its
// figures measure the scheduler. The default team is therefore what the
// process can really use: the processors of its affinity mask, at most its
// control group's CPU quota, less the processors other work keeps busy when
// the run starts. OMP_NUM_THREADS, when it is set, is obeyed as the OpenMP
// run time itself reads it. The size the programs state is the one the run
// time gave the first parallel region, which OMP_THREAD_LIMIT, OMP_DYNAMIC
// and OMP_MAX_ACTIVE_LEVELS can make smaller than the size asked for.
//
// The rule, the texts and the record are plain code, linked into every
// program (the single-threaded ones never choose a team: their consoles,
// logs and records carry none) and into the report, which reads the lines
// back with the same tables. The start, openmp_team_start, talks to the
// OpenMP run time and is linked only into the OpenMP programs.
#pragma once
#include <cstdint>
#include <string>

#include "platform/processors.h"

// Why the team has the size asked for.
enum TeamReason {
    TEAM_ALL_PROCESSORS = 0,  // every processor of the affinity mask
    TEAM_LESS_BUSY = 1,       // the processors that other work leaves free
    TEAM_CPU_QUOTA = 2,       // the control group's CPU quota
    TEAM_ENVIRONMENT = 3,     // OMP_NUM_THREADS
    team_reason_count = 4
};

// Why the first parallel region got another size than the one asked for.
enum TeamLimit {
    TEAM_AS_ASKED = 0,       // it got the size asked for
    TEAM_THREAD_LIMIT = 1,   // OMP_THREAD_LIMIT
    TEAM_DYNAMIC = 2,        // OMP_DYNAMIC: the run time chose fewer
    TEAM_ACTIVE_LEVELS = 3,  // OMP_MAX_ACTIVE_LEVELS=0: no region runs in parallel
    TEAM_RUN_TIME = 4,       // none of these: the run time's own doing
    team_limit_count = 5
};

// What made a run's figures low, as its closing warning says.
enum TeamDisturbance {
    TEAM_UNDISTURBED = 0,
    TEAM_OTHER_PROGRAMS = 1,  // other work took processors the team needed
    TEAM_OVERSUBSCRIBED = 2,  // the team has more threads than its processors
    team_disturbance_count = 3
};

struct TeamInputs {
    int32_t affinity_count;       // processors the team may use
    int32_t quota;                // CPU quota in processors, 0 when none
    int32_t busy;                 // processors of the mask kept busy by other work
    const char* omp_num_threads;  // the environment's text, nullptr when unset
};

struct TeamChoice {
    int32_t threads;  // the team size: the threads of the first region once it ran
    int32_t reason;   // TeamReason
    int32_t cpus;     // processors the team may use
    int32_t busy;     // of them, busy with other work at the start
    int32_t quota;    // the CPU quota in processors, 0 when none
    int32_t asked;    // the size asked of the run time
    int32_t limit;    // TeamLimit: why threads differs from asked
};

// The first number of an OMP_NUM_THREADS text as the OpenMP run time reads
// it ("4", " 8 ", "4,2": a positive decimal, optionally followed by the
// sizes of nested levels). 0 for nullptr, an empty text or one the run time
// rejects (it then ignores the variable, and so does the team rule).
int32_t parse_omp_num_threads(const char* text);

// The team rule: OMP_NUM_THREADS when it holds a valid size; otherwise the
// affinity count less the busy processors, at most the quota, at least 1.
// The size is both asked and, until a region has run, the team's.
TeamChoice choose_team_size(const TeamInputs& in);

// Why a first region of `counted` threads ran when `asked` were asked for,
// from the run time's settings (thread_limit 0 when it has none):
// TEAM_AS_ASKED when the two agree.
int32_t team_limit(int32_t asked, int32_t counted, int32_t thread_limit, int dynamic,
                   int32_t max_active_levels);

// Processors kept busy by other work, from the average number measured:
// each quarter of a processor or more counts as a whole one, within 0 and
// cpus. The costs are lopsided: one thread too few lowers the figures by a
// thread's share, one too many makes every join wait a time slice. An idle
// machine's own noise (a tenth of a processor) still counts as none.
int32_t busy_processor_count(double others, int32_t cpus);

// The average number of the set's processors that other work kept busy
// between two readings: all busy time less this process's own, over the
// elapsed time. 0 when either reading is invalid or no time passed.
double others_busy_processors(const ProcessorTimes& from, const ProcessorTimes& to);

// 1 when other work took processors the team needed: more than the
// processors the team left free, by busy_margin on average.
int run_disturbed(double others, int32_t cpus, int32_t threads);
const double busy_margin = 0.5;  // processors

// What two readings say of other work over a run: its processors on
// average, over how long and how many processors, at what grain.
struct BusyWindow {
    double others;        // others_busy_processors of the two readings
    double seconds;       // the wall time between them
    int32_t cpus;         // the processors counted
    double tick_seconds;  // the counters' grain
};
BusyWindow busy_window(const ProcessorTimes& from, const ProcessorTimes& to);

// How far `others` may be off, in processors, from the counters' grain
// alone: each processor's count may be a tick off at either reading, so
// 2 ticks a processor over the window (15 processors at 100 ticks a
// second over 0.5 s: 0.6 of a processor, more than the margin).
double busy_window_grain(const BusyWindow& window);

// 1 when the window is long enough to judge: its grain is at most a
// quarter of busy_margin, so an idle machine's own noise (up to a fifth of
// a processor) and the grain together stay well inside the margin. That is
// 0.16 s a processor at 100 ticks a second (2.4 s for 15). A shorter run,
// or counters of no known grain, is judged not at all.
int busy_window_judged(const BusyWindow& window);

// The processors a team may really use: those of the mask, at most the quota.
int32_t team_processors(const TeamChoice& choice);

// What the closing warning of a run blames (TeamDisturbance): the team
// itself when it has more threads than team_processors, which makes every
// join wait whatever else runs, however short the run; otherwise other
// programs when the run's window is judged and run_disturbed says so.
int32_t team_disturbance(const TeamChoice& choice, const BusyWindow& run);

// The team line, without leading blanks or newline: "OpenMP 12 threads, 3
// of 15 CPUs busy with other work"; a team the run time cut says how many
// were asked and why, "OpenMP 2 threads (8 asked), set by OMP_NUM_THREADS,
// limited by OMP_THREAD_LIMIT".
std::string team_line(const TeamChoice& choice);

// The closing warning of a disturbed run, without leading blanks or
// newline; "" for TEAM_UNDISTURBED.
std::string team_warning(const TeamChoice& choice, int32_t disturbance);

// The names the run record gives a reason, a limit and a disturbance:
// "processors free of other work", "OMP_THREAD_LIMIT", "other programs";
// "" for TEAM_AS_ASKED and TEAM_UNDISTURBED and for a value out of range.
const char* team_reason_name(int32_t reason);
const char* team_limit_name(int32_t limit);
const char* team_disturbance_name(int32_t disturbance);

// A team line or a closing warning read back from a log (text without its
// leading blanks), by the same tables that wrote it. The line gives every
// field of the choice it states; fields it does not state (busy and cpus of
// a team of all processors, for example) are 0. Return 1 when the text is
// such a line, 0 otherwise.
int team_line_read(const std::string& text, TeamChoice* out);
int team_warning_read(const std::string& text, int32_t* disturbance);

// The team of an OpenMP program, chosen once at start-up. Zero in the
// single-threaded programs, which never choose one.
struct OpenMpTeamRecord {
    int32_t chosen;              // 1 once the team has been chosen
    TeamChoice choice;           // the size and why
    double busy_at_start;        // processors other work kept busy, as measured
    ProcessorSet processors;     // the processors the team may use
    ProcessorTimes watch_from;   // the reading at the start of the watched run
    BusyWindow busy_during_run;  // other work over the last watched run
    int32_t disturbance;         // TeamDisturbance of the last watched run
};
extern OpenMpTeamRecord OpenMpTeam;

// Measures the busy processors of `processors` over a short pause, reads
// the quota and OMP_NUM_THREADS, applies the rule and fills OpenMpTeam.
// Returns the size the program must give the OpenMP run time, or 0 when
// OMP_NUM_THREADS decides it. Part of openmp_team_start.
int32_t openmp_team_choose(const ProcessorSet& processors);

// The OpenMP programs' one call at start-up, right after --help and
// --version were answered and before anything else: reads the processors
// the team may use, chooses the size, gives it to the run time, starts the
// team (support/openmp_team_start.cpp: a team that cannot start ends the
// program with a message, before any log is open) and counts the threads
// of that first region. Returns the choice, also in OpenMpTeam.
const TeamChoice& openmp_team_start();

// The message for a team of `threads` that could not start, newline included.
const char* openmp_team_failure_text(int threads);

// Start and end of a run watched for disturbance. Both do nothing in a
// program that has not chosen a team; the end returns 1 when the run was
// disturbed, and openmp_team_warning gives its warning ("" when none).
void openmp_watch_start();
int openmp_watch_disturbed();
std::string openmp_team_warning();
