#include "support/team_size.h"

#include <gtest/gtest.h>

TEST(TeamSize, Rule) {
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
    }
}

TEST(TeamSize, Lines) {
    struct Case {
        TeamChoice choice;
        const char* line;
    };
    const Case cases[] = {
        {{15, TEAM_ALL_PROCESSORS, 15, 0, 0}, "OpenMP 15 threads"},
        {{1, TEAM_ALL_PROCESSORS, 1, 0, 0}, "OpenMP 1 thread"},
        {{12, TEAM_LESS_BUSY, 15, 3, 0}, "OpenMP 12 threads, 3 of 15 CPUs busy with other work"},
        {{1, TEAM_LESS_BUSY, 2, 2, 0}, "OpenMP 1 thread, 2 of 2 CPUs busy with other work"},
        {{4, TEAM_CPU_QUOTA, 15, 1, 4}, "OpenMP 4 threads, limited by a CPU quota of 4 of 15 CPUs"},
        {{4, TEAM_ENVIRONMENT, 15, 3, 0}, "OpenMP 4 threads, set by OMP_NUM_THREADS"},
    };
    for (const Case& c : cases) EXPECT_EQ(team_line(c.choice), c.line);
    EXPECT_STREQ(
        disturbance_warning,
        "Warning: other programs used the processors during this run; these figures are low");
}

TEST(TeamSize, BusyProcessorsBetweenReadings) {
    // Four processors over 2 s of elapsed time each (8 s in all); this
    // process used 3 s of processor time, all the busy time was 5 s: other
    // work kept one processor busy on average.
    const ProcessorTimes from = {1, 4, 100.0, 400.0, 10.0};
    const ProcessorTimes to = {1, 4, 105.0, 408.0, 13.0};
    EXPECT_DOUBLE_EQ(others_busy_processors(from, to), 1.0);
    // Its own time is never counted as others': at most all of it is ours.
    const ProcessorTimes own_only = {1, 4, 103.0, 408.0, 13.0};
    EXPECT_DOUBLE_EQ(others_busy_processors(from, own_only), 0.0);
    // Unreadable counters or no time passed: nothing known, nothing busy.
    ProcessorTimes invalid = to;
    invalid.valid = 0;
    EXPECT_DOUBLE_EQ(others_busy_processors(from, invalid), 0.0);
    EXPECT_DOUBLE_EQ(others_busy_processors(from, from), 0.0);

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

TEST(TeamSize, Disturbance) {
    struct Case {
        double others;
        int32_t cpus, threads;
        int disturbed;
    };
    const Case cases[] = {
        {0.2, 15, 15, 0},  // an idle machine's own noise
        {0.6, 15, 15, 1},  // other work took one of the team's processors
        {3.2, 15, 12, 0},  // the three busy at the start stayed busy
        {4.0, 15, 12, 1},  // a fourth joined them
        {3.0, 15, 15, 1},  // OMP_NUM_THREADS=15 on a busy machine
        {12.0, 15, 2, 0},  // two threads with room to spare
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_disturbed(c.others, c.cpus, c.threads), c.disturbed)
            << c.others << " busy, " << c.threads << " of " << c.cpus;
}

TEST(TeamSize, SingleThreadedProgramsWatchNothing) {
    // Without a chosen team the watch reads nothing and reports nothing.
    ASSERT_EQ(OpenMpTeam.chosen, 0);
    openmp_watch_start();
    EXPECT_EQ(openmp_watch_disturbed(), 0);
}
