/*
 * Checks how microcode revision, SMT state, NUMA nodes, last-level caches and CPU mitigations are
 * worked out from what the system reports. The first tests hand tables of good and malformed input
 * straight to the single parsers and helpers. The ContextTree tests then write a small copy of
 * /proc and /sys below root, change or remove parts of it, and run machine_read_context on the
 * result, so they show how the sources are combined and which one wins. Unknown has its own value
 * per field: an empty microcode, -1 for SMT, 0 nodes, and a separate flag for the mitigations. The
 * last test stands apart and compares the program's own bytes with /proc/self/exe.
 */
#include "platform/machine_context.h"

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/own_executable.h"
#include "tests/platform/sample_tree.h"

namespace {

TEST(MachineContext, MicrocodeLineOfCpuinfo) {
    // A value far longer than the output buffer must read as unknown, not as its first digits.
    const std::string long_value = "microcode\t: 0x" + std::string(10000, 'a') + "\n";
    struct Case {
        std::string text;
        const char* expected;  // "" unknown
    };
    // The value must be 0x followed by 1 to 16 hex digits and nothing else on the line. Seventeen
    // digits would need 68 bits. The first line with exactly this key decides, so microcode_x is
    // passed over.
    const Case cases[] = {
        {"processor\t: 0\nstepping\t: 1\nmicrocode\t: 0xb002116\ncpu MHz\t\t: 2000\n", "0xb002116"},
        {"microcode : 0x1000065\r\n", "0x1000065"},         // a CR LF copy of the file
        {"microcode\t: 0xFFFFFFFF", "0xFFFFFFFF"},          // the last line, no line end
        {"microcode\t: 0x1\nmicrocode\t: 0x2\n", "0x1"},    // the first processor's
        {"microcode_x\t: 0x5\nmicrocode\t: 0x6\n", "0x6"},  // another key
        {"processor\t: 0\n", ""},
        {"microcode\t: b002116\n", ""},  // no 0x
        {"microcode\t: 0x\n", ""},
        {"microcode\t:\n", ""},
        {"microcode\t: 0x" + std::string(17, '1') + "\n", ""},  // more than 64 bits
        {"microcode\t: 0x12g4\n", ""},
        {"microcode\t: 0x1\x1b[2J\n", ""},  // control bytes
        {"microcode\t: 0x1 0x2\n", ""},
        {"microcode\t0x5\n", ""},  // no colon
        {long_value, ""},
    };
    for (const Case& c : cases) {
        char out[machine_microcode_size];
        // The old content shows that a refused text also clears the buffer: the return value is 0
        // and the string is empty.
        strcpy(out, "stale");
        EXPECT_EQ(machine_parse_microcode(c.text.c_str(), out, sizeof(out)), c.expected[0] != '\0')
            << c.text.substr(0, 60);
        EXPECT_STREQ(out, c.expected) << c.text.substr(0, 60);
    }
}

// The bytes are little-endian: 16 21 00 0b reads as 0x0b002116 and is written without the leading
// zero. If only one half of the eight bytes is set, that half is the revision. If both are set,
// the whole 64-bit number is, as in 0x200000001. All zeros or no bytes mean unknown.
TEST(MachineContext, MicrocodeOfTheRegistry) {
    struct Case {
        std::vector<unsigned char> bytes;
        const char* expected;
    };
    const Case cases[] = {
        // Intel's eight bytes: the revision in the upper four.
        {{0, 0, 0, 0, 0x16, 0x21, 0x00, 0x0b}, "0xb002116"},
        // A revision in the lower four.
        {{0x65, 0x00, 0x00, 0x01, 0, 0, 0, 0}, "0x1000065"},
        {{0x65, 0x00, 0x00, 0x01}, "0x1000065"},  // a DWORD
        {{1, 0, 0, 0, 2, 0, 0, 0}, "0x200000001"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        // For the empty row the size is 0 and data() may be null, so the bytes must not be read.
        machine_microcode_from_registry(c.bytes.data(), (int)c.bytes.size(), out, sizeof(out));
        EXPECT_STREQ(out, c.expected) << c.bytes.size();
        // Each revision written here must also pass the validity check, so the two functions have
        // to agree on the format.
        if (c.expected[0] != '\0') {
            EXPECT_TRUE(machine_microcode_valid(out)) << out;
        }
    }
}

TEST(MachineContext, SmtTextsAndProcessorLists) {
    // Only a single 0 or 1 with at most one line end is an answer; anything else is -1, which
    // means unknown and not off.
    const struct {
        const char* text;
        int32_t active;
    } smt[] = {{"1\n", 1}, {"0\n", 0},   {"1", 1},       {"2\n", -1},
               {"", -1},   {"on\n", -1}, {"1\n1\n", -1}, {" 1\n", -1}};
    for (const auto& c : smt) EXPECT_EQ(machine_parse_smt_active(c.text), c.active) << c.text;

    // Ranges include both ends, so 0-3,8-11 is 4 + 4 = 8. One bad part spoils the whole list and
    // gives -1 instead of a partial count. Numbers have at most seven digits: 9999999 is read,
    // 12345678 is refused.
    const struct {
        const char* text;
        int32_t count;
    } lists[] = {{"0\n", 1},         {"0-1\n", 2},
                 {"0,8\n", 2},       {"0-3,8-11\n", 8},
                 {"5", 1},           {"", -1},
                 {"\n", -1},         {"3-1\n", -1},
                 {"0,\n", -1},       {"0-\n", -1},
                 {"a\n", -1},        {"0 1\n", -1},
                 {"12345678\n", -1}, {"0-9999999\n", 10000000},
                 {"0\n\n", -1}};
    for (const auto& c : lists) EXPECT_EQ(machine_cpu_list_count(c.text), c.count) << c.text;
}

TEST(MachineContext, NodeAndVulnerabilityNames) {
    // The number after node is written as the kernel writes it: decimal, no leading zero, here up
    // to nine digits. Ten digits are refused.
    for (const char* name : {"node0", "node1", "node15", "node123456789"})
        EXPECT_TRUE(machine_numa_node_name(name)) << name;
    for (const char* name : {"node", "node01", "node-1", "nodes", "node1x", "Node0", "online",
                             "has_cpu", "node1234567890"})
        EXPECT_FALSE(machine_numa_node_name(name)) << name;

    // Forty characters is the longest name taken, 41 is refused. Lower-case letters, digits and
    // underscores pass, while a dot does not, which also keeps out the folder entry "..".
    const std::string forty(40, 'x');
    for (const char* name : {"spectre_v2", "l1tf", "tsa", "a", forty.c_str()})
        EXPECT_TRUE(machine_mitigation_name_valid(name)) << name;
    const std::string too_long(41, 'x');
    for (const char* name :
         {"", "Spectre", "spectre-v2", "a.b", "a b", "..", too_long.c_str(), "mds\x1b"})
        EXPECT_FALSE(machine_mitigation_name_valid(name)) << name;
}

TEST(MachineContext, VulnerabilityTexts) {
    // The different last letter shows that the hundredth character is kept and the cut comes right
    // after it.
    const std::string hundred = std::string(99, 'm') + "n";
    // With two blanks and a b this makes 101 characters. The cut at 100 leaves the two blanks at
    // the end, and they are dropped too, so 98 remain.
    const std::string ninety_eight(98, 'a');
    struct Case {
        std::string text;
        // False stands both for a processor that is not affected and for a text that cannot be
        // used, such as one with control bytes, non-ASCII bytes or a second line.
        bool entry;
        std::string kept;
    };
    const Case cases[] = {
        {"Mitigation: PTI\n", true, "Mitigation: PTI"},
        {"Vulnerable\r\n", true, "Vulnerable"},
        {"Not affected\n", false, ""},
        {"Not affected", false, ""},
        {"Not affected; really\n", true, "Not affected; really"},
        {"not affected\n", true, "not affected"},  // the kernel's spelling only
        {"\n", false, ""},
        {"", false, ""},
        {"Mitigation: \x1b]0;title\x07\n", false, ""},
        {"Mitigation: one\nMitigation: two\n", false, ""},
        {"Mitigation: caf\xc3\xa9\n", false, ""},
        {hundred + "\n", true, hundred},
        {hundred + "xyz\n", true, hundred},            // cut to 100
        {ninety_eight + "  b\n", true, ninety_eight},  // no blank left at a cut
    };
    for (const Case& c : cases) {
        // One byte more than the longest text, for the terminating zero.
        char out[machine_mitigation_text_max + 1];
        EXPECT_EQ(machine_mitigation_text(c.text.c_str(), out, sizeof(out)), c.entry ? 1 : 0)
            << c.text;
        if (c.entry) {
            EXPECT_EQ(out, c.kept) << c.text;
        }
    }
}

// The names v100 to v139 have equal length, so text order is number order and v100 to v131 must
// remain. In reverse order v139 to v108 fill the 32 places first, and each smaller name that
// follows has to push out the largest one held.
TEST(MachineContext, TheFirstThirtyTwoByNameWhateverTheOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("v" + std::to_string(100 + i));
    std::vector<std::string> expected(names.begin(), names.begin() + 32);
    for (int order = 0; order < 3; ++order) {
        std::vector<std::string> given = names;
        if (order == 1) std::reverse(given.begin(), given.end());
        // Starts at v117: the places are full after v108, and v109 to v116 then displace v132 to
        // v139 from the middle of the order.
        if (order == 2) std::rotate(given.begin(), given.begin() + 17, given.end());
        MachineContext context;
        // Adding relies on a count that starts at 0.
        memset(&context, 0, sizeof(context));
        for (const std::string& name : given)
            machine_add_mitigation(&context, name.c_str(), ("text of " + name).c_str());
        machine_add_mitigation(&context, "v100", "again");  // a name seen: the first stays
        ASSERT_EQ(context.mitigation_count, 32) << order;
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(context.mitigations[i].name, expected[(size_t)i]) << order;
            EXPECT_EQ(context.mitigations[i].text, "text of " + expected[(size_t)i]) << order;
        }
    }
}

// The deepest level decides, wherever it stands in the list, and its last field is the number of
// separate caches. When that number is 0 for level 3, the answer is 0 and not the 4 of level 2.
TEST(MachineContext, LastLevelCachesFromTheSharing) {
    struct Case {
        std::vector<CacheReading> caches;
        int32_t expected;
    };
    const Case cases[] = {
        {{{1, "Data", 49152, 4},
          {1, "Instruction", 32768, 4},
          {2, "Unified", 1 << 20, 4},
          {3, "Unified", 32 << 20, 2}},
         2},
        {{{3, "Unified", 32 << 20, 0}, {2, "Unified", 1 << 20, 4}}, 0},  // sharing not known
        {{{1, "Data", 32768, 2}, {1, "Instruction", 32768, 3}, {2, "Unified", 1 << 20, 1}}, 1},
        {{{1, "Data", 32768, 2}, {1, "Unified", 32768, 5}}, 5},  // the unified one of a level
        {{}, 0},
    };
    for (const Case& c : cases) {
        MachineReading machine;
        memset(&machine, 0, sizeof(machine));
        for (const CacheReading& cache : c.caches) machine.caches[machine.cache_count++] = cache;
        EXPECT_EQ(machine_last_level_caches(machine), c.expected) << c.caches.size();
    }
}

// A sample machine of four processors, two threads per core, two NUMA
// nodes, and the kernel's vulnerability files as a hostile tree may hold
// them.
class ContextTree : public SampleTree {
protected:
    // The set most tests ask about. The count is kept by hand and has to match the number of
    // members set, as in the smaller set built further down.
    ProcessorSet all;
    void SetUp() override {
        SampleTree::SetUp();
        memset(&all, 0, sizeof(all));
        for (int cpu = 0; cpu < 4; ++cpu) all.member[cpu] = 1;
        all.count = 4;
        write("/proc/cpuinfo",
              "processor\t: 0\nmicrocode\t: 0xb002116\n\nprocessor\t: 1\nmicrocode\t: 0xb002116\n");
        write("/sys/devices/system/cpu/smt/active", "1\n");
        for (int cpu = 0; cpu < 4; ++cpu)
            write("/sys/devices/system/cpu/cpu" + std::to_string(cpu) +
                      "/topology/thread_siblings_list",
                  cpu < 2 ? "0-1\n" : "2-3\n");
        // The two folders are the nodes. The files online and possible lie beside them as in a
        // real tree and must not be counted.
        for (const char* entry : {"node0/cpulist", "node1/cpulist", "online", "possible"})
            write(std::string("/sys/devices/system/node/") + entry, "0-1\n");
        vulnerability("meltdown", "Not affected\n");
        vulnerability("mds", "Not affected\n");
        vulnerability("spectre_v2", "Mitigation: Retpolines; IBPB: conditional\n");
        vulnerability("tsa", "Vulnerable\n");
    }
    void vulnerability(const std::string& name, const std::string& text) {
        write("/sys/devices/system/cpu/vulnerabilities/" + name, text);
    }
    // rm -rf also succeeds when the path does not exist, so the assertion does not show that
    // anything was there to remove.
    void remove(const std::string& path) {
        ASSERT_EQ(system(("rm -rf '" + root + path + "'").c_str()), 0);
    }
    // The context is not initialised here, so machine_read_context itself has to set each field
    // that the tests look at, also when the tree is empty.
    MachineContext read(const ProcessorSet& set) {
        MachineContext context;
        machine_read_context(root.c_str(), set, &context);
        return context;
    }
    // Keeps the stored order, so comparing the result checks the sorting by name as well as the
    // contents.
    std::vector<std::string> entries(const MachineContext& context) {
        std::vector<std::string> out;
        for (int i = 0; i < context.mitigation_count; ++i)
            out.push_back(std::string(context.mitigations[i].name) + "=" +
                          context.mitigations[i].text);
        return out;
    }
};

// Of the four vulnerability files, meltdown and mds say "Not affected" and leave no entry.
TEST_F(ContextTree, ReadsEveryFieldOfAWholeTree) {
    const MachineContext context = read(all);
    EXPECT_STREQ(context.microcode, "0xb002116");
    EXPECT_EQ(context.smt_active, 1);
    EXPECT_EQ(context.numa_nodes, 2);
    EXPECT_EQ(context.mitigations_known, 1);
    EXPECT_EQ(entries(context),
              (std::vector<std::string>{"spectre_v2=Mitigation: Retpolines; IBPB: conditional",
                                        "tsa=Vulnerable"}));
}

TEST_F(ContextTree, WhatIsMissingIsUnknown) {
    remove("/proc");
    remove("/sys/devices/system/node");
    remove("/sys/devices/system/cpu/vulnerabilities");
    remove("/sys/devices/system/cpu/smt");
    // The missing list of processor 3 does no harm yet: one processor seen to share its core is
    // enough for SMT to be on.
    remove("/sys/devices/system/cpu/cpu3/topology");
    const MachineContext context = read(all);
    EXPECT_STREQ(context.microcode, "");
    EXPECT_EQ(context.numa_nodes, 0);
    EXPECT_EQ(context.mitigations_known, 0);
    EXPECT_EQ(context.mitigation_count, 0);
    // Without smt/active the siblings tell: processor 0 shares its core.
    EXPECT_EQ(context.smt_active, 1);
    // Processors of a core each: off only when every one of them was read.
    for (int cpu = 0; cpu < 4; ++cpu)
        write(
            "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/thread_siblings_list",
            std::to_string(cpu) + "\n");
    // Only the processors of the set are asked about. Each of these three is alone on its core, so
    // the answer is off.
    ProcessorSet three = all;
    three.member[3] = 0;
    three.count = 3;
    EXPECT_EQ(read(three).smt_active, 0);
    // Now one of four asked processors has no list. The other three are alone, but the fourth
    // might share its core, so the answer is unknown. An unreadable list below counts the same as
    // a missing one.
    remove("/sys/devices/system/cpu/cpu3/topology");
    EXPECT_EQ(read(all).smt_active, -1);
    write("/sys/devices/system/cpu/cpu3/topology/thread_siblings_list", "junk\n");
    EXPECT_EQ(read(all).smt_active, -1);
    // Nothing at all below the root.
    remove("/sys");
    const MachineContext nothing = read(all);
    EXPECT_EQ(nothing.smt_active, -1);
    EXPECT_EQ(nothing.numa_nodes, 0);
    EXPECT_EQ(nothing.mitigations_known, 0);
}

TEST_F(ContextTree, GarbageReadsAsUnknownOrTheOtherSource) {
    write("/proc/cpuinfo", "microcode\t: 0x\x01\x02\n");
    // Neither 0 nor 1, so the switch gives no answer and the sibling lists are used.
    write("/sys/devices/system/cpu/smt/active", "forceoff\n");  // siblings then: 0-1
    const MachineContext context = read(all);
    EXPECT_STREQ(context.microcode, "");
    EXPECT_EQ(context.smt_active, 1);
    // smt/active says off though a processor's siblings say otherwise: the
    // kernel's switch is the one recorded.
    write("/sys/devices/system/cpu/smt/active", "0\n");
    EXPECT_EQ(read(all).smt_active, 0);
}

// Only real folders with a proper node name count: not node01, not the plain file node7, and not
// node9, a link to a real node folder.
TEST_F(ContextTree, NodesCountOnlyNodeFolders) {
    write("/sys/devices/system/node/node01/x", "");  // not a kernel name
    write("/sys/devices/system/node/node7", "a file\n");
    ASSERT_EQ(symlink((root + "/sys/devices/system/node/node0").c_str(),
                      (root + "/sys/devices/system/node/node9").c_str()),
              0);
    EXPECT_EQ(read(all).numa_nodes, 2);
    remove("/sys/devices/system/node/node0");
    remove("/sys/devices/system/node/node1");
    // The rejected entries are still there, yet the result is 0, the same as when the folder is
    // missing.
    EXPECT_EQ(read(all).numa_nodes, 0);
}

TEST_F(ContextTree, HostileVulnerabilityFiles) {
    const std::string folder = "/sys/devices/system/cpu/vulnerabilities/";
    vulnerability("retbleed", "Mitigation: \x1b[2Jcleared\n");  // control bytes
    vulnerability("Upper", "Vulnerable\n");                     // not a kernel name
    vulnerability(std::string(41, 'l'), "Vulnerable\n");        // name too long
    vulnerability(std::string(40, 'k'), "Vulnerable\n");        // 40: kept
    vulnerability("srbds", std::string(5000, 'M') + "\n");      // cut to 100
    vulnerability("two_lines", "Vulnerable\nMitigation: none\n");
    vulnerability("empty", "");
    write(folder + "sub/x", "Vulnerable\n");                       // a folder
    // Opening a fifo to read normally blocks until a writer comes, and none does here, so the
    // reader has to pass it over for the test to end.
    ASSERT_EQ(mkfifo((root + folder + "fifo").c_str(), 0644), 0);  // never waited on
    ASSERT_EQ(symlink((root + "/proc/cpuinfo").c_str(), (root + folder + "link").c_str()), 0);
    const MachineContext context = read(all);
    // Refused entries do not make the whole folder unknown: the usable ones are kept and the flag
    // stays 1.
    EXPECT_EQ(context.mitigations_known, 1);
    EXPECT_EQ(entries(context),
              (std::vector<std::string>{std::string(40, 'k') + "=Vulnerable",
                                        "spectre_v2=Mitigation: Retpolines; "
                                        "IBPB: conditional",
                                        "srbds=" + std::string(100, 'M'), "tsa=Vulnerable"}));
}

TEST_F(ContextTree, FortyVulnerabilitiesKeepThirtyTwo) {
    // The entries of SetUp have to go first: spectre_v2 and tsa sort before v10 and would take two
    // of the 32 places.
    remove("/sys/devices/system/cpu/vulnerabilities");
    for (int i = 0; i < 40; ++i)
        vulnerability("v" + std::to_string(10 + i), i % 2 ? "Vulnerable\n" : "Mitigation: x\n");
    const MachineContext context = read(all);
    ASSERT_EQ(context.mitigation_count, 32);
    EXPECT_STREQ(context.mitigations[0].name, "v10");
    // The names run from v10 to v49, so the last place, index 31, holds v41.
    EXPECT_STREQ(context.mitigations[31].name, "v41");
}

// The flag tells this case from a missing folder: both have a count of 0, but here the files were
// read.
TEST_F(ContextTree, AllNotAffectedIsKnownAndEmpty) {
    remove("/sys/devices/system/cpu/vulnerabilities");
    vulnerability("meltdown", "Not affected\n");
    vulnerability("l1tf", "Not affected\n");
    const MachineContext context = read(all);
    EXPECT_EQ(context.mitigations_known, 1);
    EXPECT_EQ(context.mitigation_count, 0);
}

TEST(OwnExecutable, TheBytesOfTheRunningFile) {
    std::ifstream file("/proc/self/exe", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    // Without this, two empty strings would compare equal and the test would pass having read
    // nothing.
    ASSERT_GT(expected.size(), 0u);
    std::string read;
    // The callback captures nothing, so the string to fill travels through the context pointer. It
    // appends because the file may arrive in several pieces.
    ASSERT_EQ(own_executable_read(
                  [](void* context, const unsigned char* bytes, size_t size) {
                      static_cast<std::string*>(context)->append((const char*)bytes, size);
                  },
                  &read),
              1);
    EXPECT_EQ(read.size(), expected.size());
    // Compared as a plain truth value, so a mismatch does not print two whole executables.
    EXPECT_TRUE(read == expected);
}

}  // namespace
