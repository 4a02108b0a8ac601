#include "platform/machine_info.h"

#include <gtest/gtest.h>

TEST(MachineInfo, ModelNameFromCpuinfo) {
    char out[64];
    EXPECT_EQ(machine_parse_model_name("processor\t: 0\nvendor_id\t: AuthenticAMD\n"
                                       "model name\t: AMD EPYC 9R45\nflags\t: fpu\n",
                                       out, sizeof(out)),
              1);
    EXPECT_STREQ(out, "AMD EPYC 9R45");
    EXPECT_EQ(machine_parse_model_name("processor\t: 0\n", out, sizeof(out)), 0);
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
    const Case cases[] = {
        {"48K", 49152}, {"2048K", 2097152}, {"32M", 33554432}, {"512", 512}, {"", 0}, {"x", 0}};
    for (const Case& c : cases) EXPECT_EQ(machine_parse_cache_size(c.text), c.bytes) << c.text;
}

TEST(MachineInfo, ReadingsOfThisMachine) {
    MachineReading machine;
    machine_read(&machine);
    EXPECT_GE(machine.logical_cpus, 1);
    EXPECT_GE(machine.available_cpus, 1);
    EXPECT_LE(machine.available_cpus, machine.logical_cpus);
    EXPECT_GT(machine.memory_total, 0u);
    EXPECT_NE(machine.host[0], '\0');
    double load[3];
    EXPECT_EQ(machine_load_average(load), 1);
    EXPECT_GE(load[0], 0.0);
}
