/*
 * Checks the machine parsers against literal texts with known answers, then takes one live reading
 * that can only be bounded. The text parsers write into a buffer the caller owns and return 1 or
 * 0, so a test can reuse one buffer for a hit and then a miss. The environment walk instead
 * reports each match through a callback.
 */
#include "platform/machine_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
