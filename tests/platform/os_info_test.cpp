/*
 * Runs the kernel release, distribution name and memory parsers over fixed texts, then reads the
 * running machine. The fixed cases pin exact results, including those for malformed and empty
 * input. The live readings differ from host to host, so they are mostly checked for relations that
 * hold on any of them.
 */
#include "platform/os_info.h"

#include <gtest/gtest.h>

#include <string>

TEST(OsInfo, KernelRelease) {
    struct Case {
        const char* release;
        uint32_t major, minor, patch;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.146.1-microsoft-standard-WSL2", 5, 15, 146},
        {"6.8", 6, 8, 0},
        {"4.19.0+", 4, 19, 0},
        {"weird", 0, 0, 0},
        {"", 0, 0, 0},
        {"99999999999.2.3", 0xFFFFFFFFu, 2, 3},  // saturates, never overflows
    };
    for (const Case& c : cases) {
        // No case expects 7, so a part that the parser left unwritten would fail here instead of
        // passing as 0.
        uint32_t a = 7, b = 7, p = 7;
        os_parse_kernel_release(c.release, &a, &b, &p);
        EXPECT_EQ(a, c.major) << c.release;
        EXPECT_EQ(b, c.minor) << c.release;
        EXPECT_EQ(p, c.patch) << c.release;
    }
}

TEST(OsInfo, PrettyName) {
    struct Case {
        const char* text;
        int found;
        const char* name;
    };
    // The key has to start its line, which is why XPRETTY_NAME does not count. Enclosing quotes of
    // either kind are dropped, and a backslash before a double quote is removed: \"hi\" in the
    // file reads as "hi".
    const Case cases[] = {
        {"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", 1,
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME=Alpine\n", 1, "Alpine"},
        {"PRETTY_NAME='Single quoted'\n", 1, "Single quoted"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", 1, "Say \"hi\""},
        {"XPRETTY_NAME=\"no\"\nNAME=x\n", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        char out[128];
        EXPECT_EQ(os_parse_pretty_name(c.text, out, sizeof(out)), c.found) << c.text;
        EXPECT_STREQ(out, c.name);
    }
    // Bounded: a long name is cut to the buffer.
    std::string text = "PRETTY_NAME=\"" + std::string(300, 'x') + "\"\n";
    char out[128];
    EXPECT_EQ(os_parse_pretty_name(text.c_str(), out, sizeof(out)), 1);
    // 128 bytes hold 127 characters and the terminating NUL; a cut name still counts as found.
    EXPECT_EQ(std::string(out), std::string(127, 'x'));
}

TEST(OsInfo, MeminfoFields) {
    const char* text =
        "MemTotal:       24681248 kB\nMemFree:        1 kB\nMemAvailable:   100 kB\n";
    // The result is in bytes. 24681248 * 1024 is about 25.3 billion, beyond 32 bits, hence the ULL
    // factor.
    EXPECT_EQ(os_parse_meminfo_kb(text, "MemTotal"), 24681248ULL * 1024);
    EXPECT_EQ(os_parse_meminfo_kb(text, "MemAvailable"), 100ULL * 1024);
    EXPECT_EQ(os_parse_meminfo_kb(text, "Mem"), 0u);  // a prefix is not a key
    EXPECT_EQ(os_parse_meminfo_kb(text, "Missing"), 0u);
}

TEST(OsInfo, ReadingsOfThisMachine) {
    ProcessorReading p;
    os_read_processor(&p);
    EXPECT_EQ(p.architecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_GE(p.processor_count, 1);
    MemoryReading m;
    os_read_memory(&m);
    EXPECT_GT(m.total_phys, 0u);
    EXPECT_LE(m.avail_phys, m.total_phys);
    EXPECT_GT(m.avail_virtual, 0u);
    // Strictly less, because the running test itself already occupies part of its address space.
    EXPECT_LT(m.avail_virtual, m.total_virtual);
    VersionReading v;
    os_read_version(&v);
    EXPECT_EQ(v.platform_id, (uint32_t)OS_PLATFORM_LINUX);
    EXPECT_GE(v.major, 2u);
    EXPECT_GT(std::string(v.csd).size(), 0u);
}
