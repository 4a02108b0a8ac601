#include "platform/machine_info.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/sample_tree.h"

TEST(MachineInfo, ModelNameFromCpuinfo) {
    char out[64];
    EXPECT_EQ(machine_parse_model_name("processor\t: 0\nvendor_id\t: AuthenticAMD\n"
                                       "model name\t: AMD EPYC 9R45\nflags\t: fpu\n",
                                       out, sizeof(out)),
              1);
    EXPECT_STREQ(out, "AMD EPYC 9R45");
    EXPECT_EQ(machine_parse_model_name("processor\t: 0\n", out, sizeof(out)), 0);
    // The buffer still held the EPYC name from the call before, so an empty string shows that a
    // failed parse clears it.
    EXPECT_STREQ(out, "");
    // Cut at the buffer, never beyond it.
    char small[5];
    machine_parse_model_name("model name : ABCDEFGH\n", small, sizeof(small));
    EXPECT_STREQ(small, "ABCD");
}

TEST(MachineInfo, ChoiceAndCacheSizeTexts) {
    char out[32];
    EXPECT_EQ(machine_parse_bracketed("always [madvise] never", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "madvise");
    EXPECT_EQ(machine_parse_bracketed("no choice", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "");
    struct Case {
        const char* text;
        int64_t bytes;
    };
    // K and M are powers of 1024: 48K is 48 * 1024 = 49152. A bare number is taken as bytes, and a
    // text without digits gives 0.
    const Case cases[] = {
        {"48K", 49152}, {"2048K", 2097152}, {"32M", 33554432}, {"512", 512}, {"", 0}, {"x", 0}};
    for (const Case& c : cases) EXPECT_EQ(machine_parse_cache_size(c.text), c.bytes) << c.text;
}

TEST(MachineInfo, EnvironmentEntriesWithThePrefix) {
    const std::string long_name = "OMP_" + std::string(124, 'X');  // 128 bytes: passed over
    std::string entries_text[] = {"OMP_NUM_THREADS=2", "PATH=/bin",  "OMP_NO_EQUALS",
                                  long_name + "=1",    "OMP_EMPTY=", "XOMP_A=1",
                                  "OMP_PLACES=a=b"};
    // These pointers lead into the strings of entries_text, which must stay alive and unchanged
    // during the visit. The null added below ends the list, since no count is passed.
    std::vector<char*> entries;
    for (std::string& e : entries_text) entries.push_back(&e[0]);
    entries.push_back(nullptr);
    std::vector<std::string> seen;
    machine_environment_visit(
        entries.data(), "OMP_",
        [](const char* name, const char* value, void* context) {
            ((std::vector<std::string>*)context)->push_back(std::string(name) + "|" + value);
        },
        &seen);
    // Order is kept and the split is at the first '=', so OMP_PLACES keeps "a=b" as its value. An
    // empty value is still reported, while an entry without '=' is not.
    const std::vector<std::string> expected = {"OMP_NUM_THREADS|2", "OMP_EMPTY|", "OMP_PLACES|a=b"};
    EXPECT_EQ(seen, expected);
    // A name of 127 bytes still fits.
    std::string fits = "OMP_" + std::string(123, 'Y') + "=v";
    char* one[] = {&fits[0], nullptr};
    seen.clear();
    machine_environment_visit(
        one, "OMP_",
        [](const char* name, const char*, void* context) {
            ((std::vector<std::string>*)context)->push_back(name);
        },
        &seen);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].size(), 127u);
}

TEST(MachineInfo, ReadingsOfThisMachine) {
    MachineReading machine;
    machine_read(&machine);
    EXPECT_GE(machine.logical_cpus, 1);
    EXPECT_GE(machine.available_cpus, 1);
    // A process may be allowed fewer processors than the machine has, so this is a bound and not
    // an equality.
    EXPECT_LE(machine.available_cpus, machine.logical_cpus);
    EXPECT_GT(machine.memory_total, 0u);
    EXPECT_NE(machine.host[0], '\0');
    double load[3];
    EXPECT_EQ(machine_load_average(load), 1);
    EXPECT_GE(load[0], 0.0);
}

// A sample sysfs tree of four processors: a core's own L1 and L2, and two
// last-level caches, one for processors 0-1 and one for 2-3 (two core
// complexes). How many of each cache a set of processors spans is what the
// memory test's bands of an OpenMP team follow from.
class CacheSharingFixture : public SampleTree {
protected:
    MachineReading machine;
    void SetUp() override {
        SampleTree::SetUp();
        for (int cpu = 0; cpu < 4; ++cpu) {
            const std::string own = std::to_string(cpu);
            const std::string complex = cpu < 2 ? "0-1" : "2-3";
            add(cpu, 0, "1", "Data", own);
            add(cpu, 1, "1", "Instruction", own);
            add(cpu, 2, "2", "Unified", own);
            add(cpu, 3, "3", "Unified", complex);
        }
        memset(&machine, 0, sizeof(machine));
        const CacheReading caches[] = {{1, "Data", 49152, 9},
                                       {1, "Instruction", 32768, 9},
                                       {2, "Unified", 1048576, 9},
                                       {3, "Unified", 33554432, 9}};
        machine.cache_count = 4;
        for (int i = 0; i < 4; ++i) machine.caches[i] = caches[i];
    }
    void add(int cpu, int index, const char* level, const char* type, const std::string& shared) {
        const std::string dir = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) +
                                "/cache/index" + std::to_string(index) + "/";
        write(dir + "level", std::string(level) + "\n");
        write(dir + "type", std::string(type) + "\n");
        write(dir + "shared_cpu_list", shared + "\n");
    }
    // The instances of L1 data, L1 instruction, L2 and L3 for a set.
    std::vector<int> instances(std::vector<int> cpus) {
        ProcessorSet set;
        memset(&set, 0, sizeof(set));
        for (int cpu : cpus) set.member[cpu] = 1;
        set.count = (int32_t)cpus.size();
        machine_read_cache_sharing(root.c_str(), set, &machine);
        std::vector<int> out;
        for (int i = 0; i < machine.cache_count; ++i) out.push_back(machine.caches[i].instances);
        return out;
    }
};

TEST_F(CacheSharingFixture, DistinctCachesOfTheProcessorsAllowed) {
    struct Case {
        std::vector<int> cpus;
        std::vector<int> expected;  // L1d, L1i, L2, L3
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {4, 4, 4, 2}},  // both complexes
        {{0, 1}, {2, 2, 2, 1}},        // one complex
        {{1, 2}, {2, 2, 2, 2}},        // one processor of each
        {{3}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(instances(c.cpus), c.expected) << c.cpus.size();
}

TEST_F(CacheSharingFixture, ListsWrittenAsCommasAndRanges) {
    // A list the kernel writes with commas, where the sharing processors
    // are not neighbours: the same cache as long as it begins the same.
    write("/sys/devices/system/cpu/cpu0/cache/index3/shared_cpu_list", "0,2\n");
    write("/sys/devices/system/cpu/cpu2/cache/index3/shared_cpu_list", "0,2\n");
    write("/sys/devices/system/cpu/cpu1/cache/index3/shared_cpu_list", "1,3\n");
    write("/sys/devices/system/cpu/cpu3/cache/index3/shared_cpu_list", "1,3\n");
    EXPECT_EQ(instances({0, 2}), (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(instances({0, 1, 2, 3}), (std::vector<int>{4, 4, 4, 2}));
}

TEST_F(CacheSharingFixture, WhatTheSystemDoesNotSayIsUnknown) {
    // One processor of the set without its last level's list: that level is
    // not known, the others are.
    ASSERT_EQ(unlink((root + "/sys/devices/system/cpu/cpu3/cache/index3/shared_cpu_list").c_str()),
              0);
    EXPECT_EQ(instances({0, 1, 2, 3}), (std::vector<int>{4, 4, 4, 0}));
    EXPECT_EQ(instances({0, 1}), (std::vector<int>{2, 2, 2, 1}));  // processor 3 not asked
    // A list that is not a number.
    write("/sys/devices/system/cpu/cpu0/cache/index2/shared_cpu_list", "\n");
    EXPECT_EQ(instances({0, 1}), (std::vector<int>{2, 2, 0, 1}));
    // A processor of the set with no cache folder at all: which caches it
    // uses is not known, so no level is.
    EXPECT_EQ(instances({0, 1, 7}), (std::vector<int>{0, 0, 0, 0}));
    // No sysfs at all.
    root += "/nothing";
    EXPECT_EQ(instances({0, 1}), (std::vector<int>{0, 0, 0, 0}));
    root.resize(root.size() - 8);
}
