#include "platform/processors.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/sample_tree.h"

TEST(Processors, QuotaFromCpuMax) {
    struct Case {
        const char* text;
        int32_t processors;  // rounded up, for the team
        double limit;        // as a fraction, for the record
    };
    const Case cases[] = {
        {"max 100000\n", 0, 0.0},     // no limit
        {"150000 100000\n", 2, 1.5},  // 1.5 processors: rounded up
        {"250000 100000\n", 3, 2.5},
        {"100000 100000", 1, 1.0},
        {"1 100000\n", 1, 0.00001},  // any quota at all is one processor
        {"1600000 100000\n", 16, 16.0},
        {"50000 200000\n", 1, 0.25},
        {"100000\n", 0, 0.0},  // no period: not a quota
        {"", 0, 0.0},
        {"garbage", 0, 0.0},
        {"max", 0, 0.0},
        {"-1 100000", 0, 0.0},
        {"0 100000", 0, 0.0},
        {"250000 0", 0, 0.0},
        {"250000 -100000", 0, 0.0},
        {"99999999999999999999999 1", 0x7FFFFFFF, 999999999999999999.0},  // saturates
        // Read whole or not at all: a number with more after it is none.
        {"150000 100000junk\n", 0, 0.0},
        {"150000junk 100000\n", 0, 0.0},
        {"150000 1e5\n", 0, 0.0},
        {"150000 100000 7\n", 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(processors_parse_cpu_max(c.text), c.processors) << c.text;
        EXPECT_DOUBLE_EQ(processors_cpu_max_limit(c.text), c.limit) << c.text;
    }
    EXPECT_EQ(processors_of_quota(-1, 100000), 0);  // version 1: no limit
    EXPECT_EQ(processors_of_quota(250000, 100000), 3);
    EXPECT_EQ(processors_of_quota(50000, 0), 0);
    // The largest quota and period: no overflow on the way to the answer.
    EXPECT_EQ(processors_of_quota(INT64_MAX, INT64_MAX), 1);
    EXPECT_EQ(processors_of_quota(INT64_MAX, INT64_MAX - 1), 2);
    EXPECT_EQ(processors_of_quota(INT64_MAX, 1), 0x7FFFFFFF);
}

// A root directory holding sample proc/self/cgroup and cgroup files.
class CgroupFixture : public SampleTree {
protected:
    int32_t quota() { return processors_cgroup_quota(root.c_str()); }
    double limit() { return processors_cgroup_limit(root.c_str()); }
};

TEST_F(CgroupFixture, Version2LeafAndAncestors) {
    write("/proc/self/cgroup", "0::/user.slice/app.scope\n");
    write("/sys/fs/cgroup/user.slice/app.scope/cpu.max", "250000 100000\n");
    EXPECT_EQ(quota(), 3);
    EXPECT_DOUBLE_EQ(limit(), 2.5);
    // A tighter limit on the parent holds for the leaf too.
    write("/sys/fs/cgroup/user.slice/cpu.max", "150000 100000\n");
    EXPECT_EQ(quota(), 2);
    EXPECT_DOUBLE_EQ(limit(), 1.5);
    // Periods differ: the limits compare as processors, 2.4 below 2.5,
    // though both round up to 3.
    write("/sys/fs/cgroup/user.slice/cpu.max", "120000 50000\n");
    EXPECT_EQ(quota(), 3);
    EXPECT_DOUBLE_EQ(limit(), 2.4);
    write("/sys/fs/cgroup/user.slice/app.scope/cpu.max", "max 100000\n");
    write("/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n");
    EXPECT_EQ(quota(), 0);
    EXPECT_EQ(limit(), 0.0);
}

TEST_F(CgroupFixture, Version2InsideAContainer) {
    // The container's own group is the root of its view.
    write("/proc/self/cgroup", "0::/\n");
    write("/sys/fs/cgroup/cpu.max", "400000 100000\n");
    EXPECT_EQ(quota(), 4);
}

TEST_F(CgroupFixture, Version1CpuHierarchy) {
    // The host's path is absent from the container's view of the hierarchy;
    // the walk reaches the mount's root, where the container's limit is.
    write("/proc/self/cgroup",
          "12:memory:/docker/abc\n5:cpu,cpuacct:/docker/abc\n3:cpuset:/docker/abc\n");
    write("/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "200000\n");
    write("/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(quota(), 2);
    write("/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "50000\n");
    write("/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(quota(), 1);
    EXPECT_DOUBLE_EQ(limit(), 0.5);
}

TEST_F(CgroupFixture, Version1WithoutLimit) {
    write("/proc/self/cgroup", "4:cpu:/\n");
    write("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n");
    write("/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(quota(), 0);
}

// Each version-1 file holds one number and nothing else; a file holding
// more is no limit, not the number at its start ("1e5" is not 1).
TEST_F(CgroupFixture, Version1NumbersReadWhole) {
    const struct {
        const char* quota;
        const char* period;
        int32_t processors;
    } cases[] = {
        {"150000\n", "100000\n", 2},     {" 150000 \n", "100000", 2},
        {"150000junk\n", "100000\n", 0}, {"150000\n", "1e5\n", 0},
        {"1e5\n", "100000\n", 0},        {"150000 100000\n", "100000\n", 0},
        {"\n", "100000\n", 0},
    };
    write("/proc/self/cgroup", "4:cpu:/\n");
    for (const auto& c : cases) {
        write("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", c.quota);
        write("/sys/fs/cgroup/cpu/cpu.cfs_period_us", c.period);
        EXPECT_EQ(quota(), c.processors) << c.quota << " / " << c.period;
    }
}

TEST_F(CgroupFixture, OtherControllersAndMissingFiles) {
    EXPECT_EQ(quota(), 0);  // no proc/self/cgroup at all
    // "cpuacct" alone is not the cpu controller; its files do not count.
    write("/proc/self/cgroup", "4:cpuacct:/\n");
    write("/sys/fs/cgroup/cpuacct/cpu.cfs_quota_us", "100000\n");
    write("/sys/fs/cgroup/cpuacct/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(quota(), 0);
}

TEST(Processors, StatLinesOfTheSet) {
    const char text[] =
        "cpu  900 0 90 9000 9 0 0 0 0 0\n"
        "cpu0 100 10 20 800 5 1 2 3 7 0\n"
        "cpu1 500 0 50 400 0 0 0 0 0 0\n"
        "cpu2 40 0 10 950\n"  // an old kernel: four fields
        "intr 12345 0 0\n"
        "ctxt 999\n";
    ProcessorSet set = {};
    set.member[0] = 1;
    set.member[2] = 1;
    set.count = 2;
    ProcessorTimes times = {};
    processors_parse_stat(text, set, 100.0, &times);
    EXPECT_EQ(times.valid, 1);
    EXPECT_EQ(times.cpus, 2);
    // cpu0: busy 100+10+20+1+2+3 (guest 7 is inside user), idle 800+5;
    // cpu2: busy 50, idle 950. cpu1 and the "cpu" sum are not in the set.
    EXPECT_DOUBLE_EQ(times.busy_seconds, (136 + 50) / 100.0);
    EXPECT_DOUBLE_EQ(times.total_seconds, (136 + 805 + 50 + 950) / 100.0);
    EXPECT_DOUBLE_EQ(times.tick_seconds, 0.01);  // the grain the busy warning allows for

    ProcessorSet absent = {};
    absent.member[7] = 1;
    absent.count = 1;
    processors_parse_stat(text, absent, 100.0, &times);
    EXPECT_EQ(times.valid, 0);
    processors_parse_stat("", set, 100.0, &times);
    EXPECT_EQ(times.valid, 0);
}

TEST(Processors, ReadingsOfThisProcess) {
    ProcessorSet set;
    processors_read_affinity(&set);
    ASSERT_GE(set.count, 1);
    ProcessorTimes a, b;
    processors_read_times(set, &a);
    // This thread's own work shows in both the busy time and its own time.
    volatile double sink = 0.0;
    for (int i = 0; i < 20000000; ++i) sink = sink + 1.0;
    processors_read_times(set, &b);
    if (!a.valid) GTEST_SKIP() << "no /proc/stat";
    EXPECT_EQ(a.cpus, set.count);
    EXPECT_GT(b.own_seconds, a.own_seconds);
    EXPECT_GE(b.busy_seconds, a.busy_seconds);
    EXPECT_GE(b.total_seconds, a.total_seconds);
}
