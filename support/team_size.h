// The size of the OpenMP team and whether other work disturbed a run.
//
// Each timed pass of the OpenMP programs is one fork and join of the whole
// team. When fewer processors are free than the team has threads, every
// join waits for a descheduled thread's next time slice: milliseconds
// instead of microseconds, so the run takes a thousand times longer and its
// figures measure the scheduler. The default team is therefore what the
// process can really use: the processors of its affinity mask, at most its
// control group's CPU quota, less the processors other work keeps busy when
// the run starts. OMP_NUM_THREADS, when it is set, is obeyed as the OpenMP
// run time itself reads it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/processors.h"

// Why the team has the size it has; the added log line says it.
enum TeamReason {
    TEAM_ALL_PROCESSORS = 0,  // every processor of the affinity mask
    TEAM_LESS_BUSY = 1,       // the processors that other work leaves free
    TEAM_CPU_QUOTA = 2,       // the control group's CPU quota
    TEAM_ENVIRONMENT = 3      // OMP_NUM_THREADS
};

struct TeamInputs {
    int32_t affinity_count;       // processors of the affinity mask
    int32_t quota;                // CPU quota in processors, 0 when none
    int32_t busy;                 // processors of the mask kept busy by other work
    const char* omp_num_threads;  // the environment's text, nullptr when unset
};

struct TeamChoice {
    int32_t threads;  // the team size, at least 1
    int32_t reason;   // TeamReason
    int32_t cpus;     // processors of the affinity mask
    int32_t busy;     // of them, busy with other work at the start
    int32_t quota;    // the CPU quota in processors, 0 when none
};

// The first number of an OMP_NUM_THREADS text as the OpenMP run time reads
// it ("4", " 8 ", "4,2": a positive decimal, optionally followed by the
// sizes of nested levels). 0 for nullptr, an empty text or one the run time
// rejects (it then ignores the variable, and so does the team rule).
int32_t parse_omp_num_threads(const char* text);

// The team rule: OMP_NUM_THREADS when it holds a valid size; otherwise the
// affinity count less the busy processors, at most the quota, at least 1.
TeamChoice choose_team_size(const TeamInputs& in);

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
// processors the team left free, by half a processor on average.
int run_disturbed(double others, int32_t cpus, int32_t threads);

// The added line, without leading blanks or newline, for example
// "OpenMP 12 threads, 3 of 15 CPUs busy with other work".
std::string team_line(const TeamChoice& choice);

// The closing line of a disturbed run, without leading blanks or newline.
extern const char disturbance_warning[];

// The team of an OpenMP program, chosen once at start-up. Zero in the
// single-threaded programs, which never choose one: their logs and consoles
// carry no team line.
struct OpenMpTeamRecord {
    int32_t chosen;             // 1 once the team has been chosen
    TeamChoice choice;          // the size and why
    double busy_at_start;       // processors other work kept busy, as measured
    ProcessorSet processors;    // the affinity mask
    ProcessorTimes watch_from;  // the reading at the start of the watched run
    double busy_during_run;     // other work's processors over the last watched run
    int32_t disturbed;          // 1 when the last watched run was disturbed
};
extern OpenMpTeamRecord OpenMpTeam;

// Reads the affinity mask, the quota and OMP_NUM_THREADS, measures the busy
// processors over a short pause, applies the rule and fills OpenMpTeam.
// Returns the size the program must give the OpenMP run time, or 0 when
// OMP_NUM_THREADS decides it.
int32_t openmp_team_choose();

// Start and end of a run watched for disturbance. Both do nothing in a
// program that has not chosen a team; the end returns the disturbed flag.
void openmp_watch_start();
int openmp_watch_disturbed();
