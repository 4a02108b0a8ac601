#include "support/openmp_team.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenMpTeam, Rule) {
    struct Case {
        int32_t affinity, quota, busy;
        const char* environment;
        int32_t threads, reason;
    };
    const Case cases[] = {
        // Idle: every processor of the mask, as the run time would.
        {15, 0, 0, nullptr, 15, TEAM_ALL_PROCESSORS},
        {1, 0, 0, nullptr, 1, TEAM_ALL_PROCESSORS},  // taskset -c 0
        // Other work keeps processors busy: the team leaves them to it.
        {15, 0, 3, nullptr, 12, TEAM_LESS_BUSY},
        {15, 0, 15, nullptr, 1, TEAM_LESS_BUSY},  // at least one thread
        {4, 0, 9, nullptr, 1, TEAM_LESS_BUSY},    // busy counts above the mask
        // A container's CPU quota.
        {15, 4, 0, nullptr, 4, TEAM_CPU_QUOTA},
        {15, 4, 3, nullptr, 4, TEAM_CPU_QUOTA},   // enough free for the quota
        {15, 4, 13, nullptr, 2, TEAM_LESS_BUSY},  // fewer free than the quota
        {15, 15, 0, nullptr, 15, TEAM_ALL_PROCESSORS},
        {2, 8, 0, nullptr, 2, TEAM_ALL_PROCESSORS},  // a quota above the mask
        // OMP_NUM_THREADS is obeyed whatever the machine does.
        {15, 0, 3, "4", 4, TEAM_ENVIRONMENT},
        {15, 2, 15, "32", 32, TEAM_ENVIRONMENT},
        {15, 0, 0, " 8 ", 8, TEAM_ENVIRONMENT},
        {15, 0, 0, "4,2", 4, TEAM_ENVIRONMENT},  // nested levels after the first
        // Texts the run time rejects: it ignores them, and so does the rule.
        {15, 0, 3, "", 12, TEAM_LESS_BUSY},
        {15, 0, 3, "0", 12, TEAM_LESS_BUSY},
        {15, 0, 3, "-2", 12, TEAM_LESS_BUSY},
        {15, 0, 3, "four", 12, TEAM_LESS_BUSY},
        {15, 0, 3, "4x", 12, TEAM_LESS_BUSY},
        {15, 0, 0, "99999999999", 15, TEAM_ALL_PROCESSORS},
        // A mask that could not be read still gives one thread.
        {0, 0, 0, nullptr, 1, TEAM_ALL_PROCESSORS},
    };
    for (const Case& c : cases) {
        const TeamInputs in = {c.affinity, c.quota, c.busy, c.environment};
        const TeamChoice out = choose_team_size(in);
        const std::string what = std::to_string(c.affinity) + " cpus, quota " +
                                 std::to_string(c.quota) + ", busy " + std::to_string(c.busy) +
                                 ", OMP_NUM_THREADS " + (c.environment ? c.environment : "unset");
        EXPECT_EQ(out.threads, c.threads) << what;
        EXPECT_EQ(out.reason, c.reason) << what;
        // Until the team has run, it is what was asked.
        EXPECT_EQ(out.asked, c.threads) << what;
        EXPECT_EQ(out.limit, TEAM_AS_ASKED) << what;
    }
}

TEST(OpenMpTeam, WhatCutTheFirstRegion) {
    struct Case {
        int32_t asked, counted, thread_limit;
        int dynamic;
        int32_t active_levels, limit;
    };
    const int32_t none = 2147483647;  // the run time's "no limit"
    const Case cases[] = {
        {8, 8, none, 0, 1, TEAM_AS_ASKED},
        {8, 8, 8, 1, 1, TEAM_AS_ASKED},          // a limit or OMP_DYNAMIC that cut nothing
        {8, 2, 2, 0, 1, TEAM_THREAD_LIMIT},      // OMP_THREAD_LIMIT=2 OMP_NUM_THREADS=8
        {12, 2, 2, 0, 1, TEAM_THREAD_LIMIT},     // OMP_THREAD_LIMIT=2 alone
        {8, 2, 2, 1, 1, TEAM_THREAD_LIMIT},      // the limit, not the dynamic choice
        {15, 7, none, 1, 1, TEAM_DYNAMIC},       // OMP_DYNAMIC=true OMP_NUM_THREADS=15
        {15, 3, 4, 1, 1, TEAM_DYNAMIC},          // below the limit: the dynamic choice
        {4, 1, none, 0, 0, TEAM_ACTIVE_LEVELS},  // OMP_MAX_ACTIVE_LEVELS=0
        {8, 5, none, 0, 1, TEAM_RUN_TIME},       // no setting explains it
        {2, 3, none, 0, 1, TEAM_RUN_TIME},       // more than asked
    };
    for (const Case& c : cases)
        EXPECT_EQ(team_limit(c.asked, c.counted, c.thread_limit, c.dynamic, c.active_levels),
                  c.limit)
            << c.counted << " of " << c.asked << " asked";
}

// Every line the programs write, and what a reader of the log gets back
// from it: the same choice, field by field, through the same tables.
TEST(OpenMpTeam, LinesAndWhatTheyReadBackAs) {
    struct Case {
        TeamChoice choice;
        const char* line;
        const char* how_chosen;
        const char* limited_by;
    };
    const Case cases[] = {
        {{15, TEAM_ALL_PROCESSORS, 0, 0, 0, 15, TEAM_AS_ASKED},
         "OpenMP 15 threads",
         "all processors",
         ""},
        {{1, TEAM_ALL_PROCESSORS, 0, 0, 0, 1, TEAM_AS_ASKED},
         "OpenMP 1 thread",
         "all processors",
         ""},
        {{12, TEAM_LESS_BUSY, 15, 3, 0, 12, TEAM_AS_ASKED},
         "OpenMP 12 threads, 3 of 15 CPUs busy with other work",
         "processors free of other work",
         ""},
        {{1, TEAM_LESS_BUSY, 2, 2, 0, 1, TEAM_AS_ASKED},
         "OpenMP 1 thread, 2 of 2 CPUs busy with other work",
         "processors free of other work",
         ""},
        {{4, TEAM_CPU_QUOTA, 15, 0, 4, 4, TEAM_AS_ASKED},
         "OpenMP 4 threads, limited by a CPU quota of 4 of 15 CPUs",
         "CPU quota",
         ""},
        {{4, TEAM_ENVIRONMENT, 0, 0, 0, 4, TEAM_AS_ASKED},
         "OpenMP 4 threads, set by OMP_NUM_THREADS",
         "OMP_NUM_THREADS",
         ""},
        // The run time gave the first region another size than asked.
        {{2, TEAM_ENVIRONMENT, 0, 0, 0, 8, TEAM_THREAD_LIMIT},
         "OpenMP 2 threads (8 asked), set by OMP_NUM_THREADS, limited by OMP_THREAD_LIMIT",
         "OMP_NUM_THREADS",
         "OMP_THREAD_LIMIT"},
        {{2, TEAM_ALL_PROCESSORS, 0, 0, 0, 12, TEAM_THREAD_LIMIT},
         "OpenMP 2 threads (12 asked), limited by OMP_THREAD_LIMIT",
         "all processors",
         "OMP_THREAD_LIMIT"},
        {{7, TEAM_ENVIRONMENT, 0, 0, 0, 15, TEAM_DYNAMIC},
         "OpenMP 7 threads (15 asked), set by OMP_NUM_THREADS, reduced by OMP_DYNAMIC",
         "OMP_NUM_THREADS",
         "OMP_DYNAMIC"},
        {{1, TEAM_LESS_BUSY, 15, 3, 0, 12, TEAM_ACTIVE_LEVELS},
         "OpenMP 1 thread (12 asked), 3 of 15 CPUs busy with other work, limited by "
         "OMP_MAX_ACTIVE_LEVELS",
         "processors free of other work",
         "OMP_MAX_ACTIVE_LEVELS"},
        {{5, TEAM_CPU_QUOTA, 15, 0, 8, 8, TEAM_RUN_TIME},
         "OpenMP 5 threads (8 asked), limited by a CPU quota of 8 of 15 CPUs, changed by the "
         "OpenMP run time",
         "CPU quota",
         "OpenMP run time"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(team_line(c.choice), c.line);
        EXPECT_STREQ(team_reason_name(c.choice.reason), c.how_chosen);
        EXPECT_STREQ(team_limit_name(c.choice.limit), c.limited_by);
        TeamChoice back;
        ASSERT_EQ(team_line_read(c.line, &back), 1) << c.line;
        EXPECT_EQ(back.threads, c.choice.threads) << c.line;
        EXPECT_EQ(back.asked, c.choice.asked) << c.line;
        EXPECT_EQ(back.reason, c.choice.reason) << c.line;
        EXPECT_EQ(back.limit, c.choice.limit) << c.line;
        EXPECT_EQ(back.busy, c.choice.busy) << c.line;
        EXPECT_EQ(back.quota, c.choice.quota) << c.line;
        EXPECT_EQ(back.cpus, c.choice.cpus) << c.line;
    }
}

TEST(OpenMpTeam, TextsThatAreNotTeamLines) {
    const char* const texts[] = {
        "OpenMP threads",
        "OpenMP 4 threads, set by OMP_NUM_THREADS ",  // a trailing blank
        "OpenMP 1 threads",                           // the number and the noun disagree
        "OpenMP 2 thread",
        "OpenMP 4 threads, set by OMP_WAIT_POLICY",
        "OpenMP 2 threads (8 asked), set by OMP_NUM_THREADS",  // asked without the cause
        "OpenMP 2 threads, limited by OMP_THREAD_LIMIT",       // the cause without the size
        "OpenMP 99999999999 threads",
        "OpenMP 4 threads, 3 of CPUs busy with other work",
        "OpenMP Version 4.0",
        "",
    };
    for (const char* text : texts) {
        TeamChoice back;
        EXPECT_EQ(team_line_read(text, &back), 0) << text;
    }
}

TEST(OpenMpTeam, BusyProcessorsBetweenReadings) {
    // Four processors over 2 s of elapsed time each (8 s in all); this
    // process used 3 s of processor time, all the busy time was 5 s: other
    // work kept one processor busy on average.
    const ProcessorTimes from = {1, 4, 100.0, 400.0, 10.0, 0.01};
    const ProcessorTimes to = {1, 4, 105.0, 408.0, 13.0, 0.01};
    EXPECT_DOUBLE_EQ(others_busy_processors(from, to), 1.0);
    const BusyWindow window = busy_window(from, to);
    EXPECT_DOUBLE_EQ(window.others, 1.0);
    EXPECT_DOUBLE_EQ(window.seconds, 2.0);
    EXPECT_EQ(window.cpus, 4);
    EXPECT_DOUBLE_EQ(window.tick_seconds, 0.01);
    // Its own time is never counted as others': at most all of it is ours.
    const ProcessorTimes own_only = {1, 4, 103.0, 408.0, 13.0, 0.01};
    EXPECT_DOUBLE_EQ(others_busy_processors(from, own_only), 0.0);
    // Unreadable counters or no time passed: nothing known, nothing busy,
    // and a window too short to judge.
    ProcessorTimes invalid = to;
    invalid.valid = 0;
    EXPECT_DOUBLE_EQ(others_busy_processors(from, invalid), 0.0);
    EXPECT_DOUBLE_EQ(others_busy_processors(from, from), 0.0);
    EXPECT_EQ(busy_window_judged(busy_window(from, invalid)), 0);
    EXPECT_EQ(busy_window_judged(busy_window(from, from)), 0);

    struct Case {
        double others;
        int32_t cpus, busy;
    };
    const Case cases[] = {
        {0.0, 15, 0}, {0.1, 15, 0}, {0.2, 15, 0},   {0.3, 15, 1},   {0.97, 15, 1}, {1.02, 15, 1},
        {1.2, 15, 1}, {3.6, 15, 4}, {14.8, 15, 15}, {40.0, 15, 15}, {-0.2, 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(busy_processor_count(c.others, c.cpus), c.busy) << c.others;
}

TEST(OpenMpTeam, Disturbance) {
    struct Case {
        double others;
        int32_t cpus, quota, threads;
        int32_t disturbance;
        const char* warning;
    };
    const char other_programs[] =
        "Warning: other programs used the processors during this run; these figures are low";
    const Case cases[] = {
        {0.2, 15, 0, 15, TEAM_UNDISTURBED, ""},                 // an idle machine's own noise
        {0.6, 15, 0, 15, TEAM_OTHER_PROGRAMS, other_programs},  // one of the team's taken
        {3.2, 15, 0, 12, TEAM_UNDISTURBED, ""},  // the three busy at the start stayed busy
        {4.0, 15, 0, 12, TEAM_OTHER_PROGRAMS, other_programs},  // a fourth joined them
        {3.0, 15, 0, 15, TEAM_OTHER_PROGRAMS, other_programs},  // OMP_NUM_THREADS=15, busy
        {12.0, 15, 0, 2, TEAM_UNDISTURBED, ""},                 // two threads, room to spare
        // More threads than processors: the team's own threads take turns,
        // whatever other programs do (OMP_NUM_THREADS=2 taskset -c 14).
        {0.0, 1, 0, 2, TEAM_OVERSUBSCRIBED,
         "Warning: the team has 2 threads for 1 processor: these figures are low"},
        {5.0, 4, 0, 6, TEAM_OVERSUBSCRIBED,
         "Warning: the team has 6 threads for 4 processors: these figures are low"},
        // A quota of two processors' time on 15: eight threads take turns.
        {0.0, 15, 2, 8, TEAM_OVERSUBSCRIBED,
         "Warning: the team has 8 threads for 2 processors: these figures are low"},
        {0.0, 15, 2, 2, TEAM_UNDISTURBED, ""},
    };
    for (const Case& c : cases) {
        const TeamChoice team = {c.threads, TEAM_ENVIRONMENT, c.cpus,       0,
                                 c.quota,   c.threads,        TEAM_AS_ASKED};
        const std::string what = std::to_string(c.others) + " busy, " + std::to_string(c.threads) +
                                 " of " + std::to_string(c.cpus);
        // A minute's run: long enough to judge on any of these.
        const int32_t disturbance = team_disturbance(team, {c.others, 60.0, c.cpus, 0.01});
        EXPECT_EQ(disturbance, c.disturbance) << what;
        EXPECT_EQ(team_warning(team, disturbance), c.warning) << what;
        int32_t back = -1;
        EXPECT_EQ(team_warning_read(c.warning, &back), c.disturbance != TEAM_UNDISTURBED) << what;
        if (c.disturbance != TEAM_UNDISTURBED) {
            EXPECT_EQ(back, c.disturbance) << what;
        }
    }
    EXPECT_STREQ(team_disturbance_name(TEAM_OTHER_PROGRAMS), "other programs");
    EXPECT_STREQ(team_disturbance_name(TEAM_OVERSUBSCRIBED), "team larger than its processors");
    EXPECT_STREQ(team_disturbance_name(TEAM_UNDISTURBED), "");
}

TEST(OpenMpTeam, BusyWarningOnlyOverALongEnoughWindow) {
    // The counters advance a tick at a time on each processor, so a short
    // run's figure of other work is mostly the counters' grain: a team of
    // all 15 processors over 0.5 s cannot tell 0.6 of a processor from none.
    struct Case {
        double others, seconds;
        int32_t cpus, threads;
        double tick_seconds;
        int judged;
        int32_t disturbance;
    };
    const double hz100 = 0.01, hz64 = 1.0 / 64.0;
    const Case cases[] = {
        // MflopsOMP's quick runs: a grain of 6 and 0.6 processors, no verdict.
        {6.0, 0.05, 15, 15, hz100, 0, TEAM_UNDISTURBED},
        {0.7, 0.5, 15, 15, hz100, 0, TEAM_UNDISTURBED},
        {15.0, 0.5, 15, 15, hz100, 0, TEAM_UNDISTURBED},  // even a full machine
        {0.7, 2.3, 15, 15, hz100, 0, TEAM_UNDISTURBED},   // grain 0.13: just too coarse
        // Long enough (2.4 s for 15 processors at 100 ticks a second).
        {0.7, 2.5, 15, 15, hz100, 1, TEAM_OTHER_PROGRAMS},
        {0.2, 2.5, 15, 15, hz100, 1, TEAM_UNDISTURBED},  // a quiet machine's noise
        {4.0, 30.0, 15, 12, hz100, 1, TEAM_OTHER_PROGRAMS},
        {3.2, 30.0, 15, 12, hz100, 1, TEAM_UNDISTURBED},
        {0.1, 600.0, 15, 15, hz100, 1, TEAM_UNDISTURBED},
        // The boundary, in values exact in binary: 1 processor at 64 ticks a
        // second needs 0.25 s (2 ticks over the window is then 0.125).
        {0.6, 0.25, 1, 1, hz64, 1, TEAM_OTHER_PROGRAMS},
        {0.6, 0.2499, 1, 1, hz64, 0, TEAM_UNDISTURBED},
        {0.6, 3.75, 15, 15, hz64, 1, TEAM_OTHER_PROGRAMS},  // 15 at 64 ticks a second
        {0.6, 3.7, 15, 15, hz64, 0, TEAM_UNDISTURBED},
        // The grain grows with the processors counted: 64 need 10.24 s.
        {1.0, 10.0, 64, 64, hz100, 0, TEAM_UNDISTURBED},
        {1.0, 10.5, 64, 64, hz100, 1, TEAM_OTHER_PROGRAMS},
        // Counters of no known grain or no window: nothing said.
        {6.0, 60.0, 15, 15, 0.0, 0, TEAM_UNDISTURBED},
        {6.0, 0.0, 15, 15, hz100, 0, TEAM_UNDISTURBED},
        {6.0, 60.0, 0, 15, hz100, 0, TEAM_UNDISTURBED},
    };
    for (const Case& c : cases) {
        const BusyWindow window = {c.others, c.seconds, c.cpus, c.tick_seconds};
        // The team's processors as the window's (all of them when none were counted).
        const int32_t cpus = c.cpus > 0 ? c.cpus : c.threads;
        const TeamChoice team = {c.threads, TEAM_LESS_BUSY, cpus, 0, 0, c.threads, TEAM_AS_ASKED};
        const std::string what = std::to_string(c.others) + " busy over " +
                                 std::to_string(c.seconds) + " s on " + std::to_string(c.cpus);
        EXPECT_EQ(busy_window_judged(window), c.judged) << what;
        EXPECT_EQ(team_disturbance(team, window), c.disturbance) << what;
    }
    EXPECT_DOUBLE_EQ(busy_window_grain({0.0, 0.5, 15, 0.01}), 0.6);
    // A team larger than its processors is no matter of timing: it is told
    // however short the run.
    const TeamChoice crowded = {2, TEAM_ENVIRONMENT, 1, 0, 0, 2, TEAM_AS_ASKED};
    EXPECT_EQ(team_disturbance(crowded, {0.0, 0.05, 1, 0.01}), TEAM_OVERSUBSCRIBED);
}

TEST(OpenMpTeam, SingleThreadedProgramsWatchNothing) {
    // Without a chosen team the watch reads nothing and reports nothing.
    ASSERT_EQ(OpenMpTeam.chosen, 0);
    openmp_watch_start();
    EXPECT_EQ(openmp_watch_disturbed(), 0);
    EXPECT_EQ(openmp_team_warning(), "");
}

TEST(OpenMpTeam, ARunWithoutItsCheckBlamesNothing) {
    // The memory test's window runs one test after another; a cancelled run
    // never reaches its check and must not inherit the last run's warning.
    const OpenMpTeamRecord saved = OpenMpTeam;
    OpenMpTeam.chosen = 1;
    OpenMpTeam.choice = {2, TEAM_ENVIRONMENT, 1, 0, 0, 2, TEAM_AS_ASKED};
    OpenMpTeam.processors.count = 1;
    OpenMpTeam.processors.member[0] = 1;
    EXPECT_EQ(openmp_watch_disturbed(), 1);  // two threads on one processor
    EXPECT_EQ(openmp_team_warning(),
              "Warning: the team has 2 threads for 1 processor: these figures are low");
    openmp_watch_start();
    EXPECT_EQ(openmp_team_warning(), "");
    OpenMpTeam = saved;
}

}  // namespace
