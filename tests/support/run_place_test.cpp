/*
 * Table-driven tests for working out where a run took place: name and count checks, Slurm
 * variables, the allowed processors as text, printable machine names and hypervisor detection.
 * Each test walks an array of cases and uses non-fatal expectations, so one failing case does not
 * hide the later ones. Functions that fill a RunPlace get one that was cleared first, because the
 * local variable starts with indeterminate contents. Unknown or refused input is expected as an
 * empty text or a zero. The CPUID test passes its inputs through one global, so each case has to
 * set all of it again.
 */
#include "support/run_place.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The check accepts or refuses a text as a whole. Length 64 is the last accepted and 65 the first
// refused; "." and ".." are refused although "..." passes, since only the first two have a meaning
// as paths.
TEST(RunPlaceCheck, NodeNamesAndJobIds) {
    struct Case {
        std::string text;
        int valid;
    };
    const Case cases[] = {
        {"node7", 1},
        {"gpu-a100.rack_3", 1},
        {"42", 1},
        {std::string(64, 'n'), 1},
        {std::string(65, 'n'), 0},  // longer than any folder name fleet makes
        {"", 0},
        {"../x", 0},  // a path, not a name
        {"..", 0},
        {".", 0},
        {"...", 1},
        {"node 7", 0},
        {"node7\n", 0},
        {"node\x1b[2J", 0},
        {"n\xc3\xa9", 0},  // UTF-8 letters are not in the set
        {"a;rm", 0},
        {"a/b", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(run_place_valid_name(c.text.c_str()), c.valid) << c.text;
}

// Zero is the answer for every refused text, which is why "0" itself cannot count as valid.
// Leading zeros are accepted ("007" gives 7), and one above the maximum gives 0 instead of being
// clamped to it.
TEST(RunPlaceCheck, ProcessorCounts) {
    struct Case {
        const char* text;
        int32_t count;
    };
    const Case cases[] = {
        {"8", 8},       {"1", 1},
        {"007", 7},     {"1048576", run_place_max_count},
        {"1048577", 0}, {"99999999999999999999999", 0},  // would overflow any integer
        {"0", 0},       {"-4", 0},
        {"+4", 0},      {" 4", 0},
        {"4 ", 0},      {"4x", 0},
        {"2(x2)", 0},  // Slurm's own compressed form of a list, not one count
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(run_place_count(c.text), c.count) << c.text;
}

// The environment of a job step, a hand-made one and a hostile one, each
// read as the program reads its own.
TEST(RunPlaceCheck, SlurmVariables) {
    using Variables = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        // A list of pairs, not a map, because order and repeated names are part of what is tested.
        Variables variables;
        const char* node;
        // Follows the presence of SLURM_JOB_ID, not its validity: a job id with escapes in it
        // expects 1 here with an empty job_id.
        int in_job;
        const char* job_id;
        const char* array_job_id;
        const char* array_task_id;
        int32_t cpus_per_task;
        int32_t cpus_on_node;
    };
    // In the repeated-name case the refused "../x" still uses up SLURMD_NODENAME: the later, valid
    // "node2" is not taken and the node falls back to "host1".
    const Case cases[] = {
        {"not under Slurm", {{"HOME", "/root"}}, "host1", 0, "", "", "", 0, 0},
        {"an array task",
         {{"SLURMD_NODENAME", "node7"},
          {"SLURM_JOB_ID", "45"},
          {"SLURM_ARRAY_JOB_ID", "42"},
          {"SLURM_ARRAY_TASK_ID", "3"},
          {"SLURM_CPUS_PER_TASK", "8"},
          {"SLURM_CPUS_ON_NODE", "16"}},
         "node7",
         1,
         "45",
         "42",
         "3",
         8,
         16},
        {"a node name alone is no job",
         {{"SLURMD_NODENAME", "node7"}},
         "node7",
         0,
         "",
         "",
         "",
         0,
         0},
        {"a path for a node name",
         {{"SLURMD_NODENAME", "../x"}, {"SLURM_JOB_ID", "42"}},
         "host1",
         1,
         "42",
         "",
         "",
         0,
         0},
        {"escapes for ids",
         {{"SLURM_JOB_ID", "4\x1b]0;t\x07"},
          {"SLURM_ARRAY_TASK_ID", "$(id)"},
          {"SLURM_CPUS_PER_TASK", "-1"},
          {"SLURM_CPUS_ON_NODE", "16 "}},
         "host1",
         1,
         "",
         "",
         "",
         0,
         0},
        {"an empty job id still means a job", {{"SLURM_JOB_ID", ""}}, "host1", 1, "", "", "", 0, 0},
        {"the first of a repeated name counts",
         {{"SLURM_JOB_ID", "1"},
          {"SLURM_JOB_ID", "2"},
          {"SLURMD_NODENAME", "../x"},
          {"SLURMD_NODENAME", "node2"}},
         "host1",
         1,
         "1",
         "",
         "",
         0,
         0},
        {"names that only begin alike",
         {{"SLURM_JOB_IDX", "5"}, {"SLURM_JOB_ID_", "5"}, {"SLURMD_NODENAMES", "n"}},
         "host1",
         0,
         "",
         "",
         "",
         0,
         0},
    };
    for (const Case& c : cases) {
        RunPlace place;
        run_place_clear(&place);
        for (const auto& variable : c.variables)
            run_place_take_variable(variable.first.c_str(), variable.second.c_str(), &place);
        // Has to come after all variables: the host name given here stands in only when no valid
        // node name was taken, so "node7" survives it and "../x" ends as "host1".
        run_place_settle_node("host1", &place);
        EXPECT_STREQ(place.node, c.node) << c.what;
        EXPECT_EQ(place.in_slurm_job, c.in_job) << c.what;
        EXPECT_STREQ(place.job_id, c.job_id) << c.what;
        EXPECT_STREQ(place.array_job_id, c.array_job_id) << c.what;
        EXPECT_STREQ(place.array_task_id, c.array_task_id) << c.what;
        EXPECT_EQ(place.cpus_per_task, c.cpus_per_task) << c.what;
        EXPECT_EQ(place.cpus_on_node, c.cpus_on_node) << c.what;
    }
}

// Neighbouring processors are joined as first-last, even when there are only two: {3, 4, 7} gives
// "3-4,7".
TEST(RunPlaceCheck, AllowedProcessorsAsAList) {
    struct Case {
        std::vector<int> members;
        const char* text;
    };
    std::vector<int> every, even;
    for (int i = 0; i < processor_set_size; ++i) {
        every.push_back(i);
        if (i % 2 == 0) even.push_back(i);
    }
    // Kept in a named string because the case below stores only its c_str() pointer, which must
    // stay valid through the loop.
    const std::string even_text = [] {
        std::string text;
        for (int i = 0; i < processor_set_size; i += 2)
            text += (text.empty() ? "" : ",") + std::to_string(i);
        return text;
    }();
    const Case cases[] = {
        {{}, ""},
        {{5}, "5"},
        {{0, 1, 2, 3, 8, 9, 10, 11}, "0-3,8-11"},
        {{0, 2, 4}, "0,2,4"},
        {{3, 4, 7}, "3-4,7"},
        {{1023}, "1023"},
        {every, "0-1023"},
        {even, even_text.c_str()},  // the longest list a set can give
    };
    for (const Case& c : cases) {
        ProcessorSet set;
        memset(&set, 0, sizeof(set));
        for (int i : c.members) set.member[i] = 1;
        // The even list sets the size needed: 512 numbers take 5 + 90 + 1350 + 48 = 1493 digits,
        // and with 511 commas and the terminator that makes 2005 bytes.
        char out[run_place_list_size];
        run_place_cpu_list(set, out, sizeof(out));
        EXPECT_STREQ(out, c.text);
    }
    // A short buffer holds a cut list, never more than it has room for.
    ProcessorSet set;
    memset(&set, 0, sizeof(set));
    for (int i : even) set.member[i] = 1;
    char small[16];
    // The filler makes a write past the stated size of 10 visible. "0,2,4,6,8" takes nine
    // characters and its terminator index 9, so index 10 must still hold 'z'.
    memset(small, 'z', sizeof(small));
    run_place_cpu_list(set, small, 10);
    EXPECT_STREQ(small, "0,2,4,6,8");
    EXPECT_EQ(small[10], 'z');
}

TEST(RunPlaceCheck, PrintableTexts) {
    struct Case {
        const char* text;
        int max;
        const char* printable;
    };
    // White space at both ends is trimmed before the length is compared with max, so "abcd \r\n"
    // fits a max of 4. The literal with the escape is split after \x07 because the 'b' of "box"
    // would otherwise be read as another hex digit.
    const Case cases[] = {
        {"Standard PC (Q35 + ICH9, 2009)\n", 128, "Standard PC (Q35 + ICH9, 2009)"},
        {"  PowerEdge R650   \n", 128, "PowerEdge R650"},
        // A name is kept whole or not at all: no byte of it dropped, no
        // end cut off, so that no part of one passes for another.
        {"\x1b]0;title\x07"
         "box",
         128, ""},
        {"caf\xc3\xa9", 128, ""},
        {"\x7f\x01\t", 128, ""},
        {"two\nlines", 128, ""},
        {"abcd", 4, "abcd"},
        {"abcdefgh", 4, ""},
        {"abcd \r\n", 4, "abcd"},
        {"", 128, ""},
    };
    for (const Case& c : cases) {
        char out[run_place_product_size + 1];
        run_place_printable(c.text, c.max, out, sizeof(out));
        EXPECT_STREQ(out, c.printable) << c.text;
    }
    // The product name's bound: 128 bytes kept, 129 unknown (null in the
    // record).
    for (const size_t length : {128, 129, 300}) {
        // The newline makes the longest accepted input 129 bytes, which shows that the bound
        // applies to the trimmed text.
        const std::string name = std::string(length, 'p') + "\n";
        char out[run_place_product_size + 1];
        run_place_printable(name.c_str(), run_place_product_size, out, sizeof(out));
        EXPECT_EQ(strlen(out), length <= 128 ? length : 0u) << length;
    }
}

// A processor that answers CPUID from a table, and remembers whether the
// hypervisor leaf was asked.
struct FakeProcessor {
    uint32_t max_leaf;
    uint32_t leaf1_ecx;
    // Exactly three registers of four bytes, with no terminator, so it must not be used as a C
    // string.
    char signature[12];
    int hypervisor_leaf_asked;
};
// Global because the CPUID callback receives only a leaf and an output pointer, leaving no way to
// hand it a case.
FakeProcessor Fake;

void fake_cpuid(uint32_t leaf, CpuidRegs* out) {
    // Leaves the table does not cover answer with zeros in all registers.
    memset(out, 0, sizeof(*out));
    if (leaf == 0) out->eax = Fake.max_leaf;
    if (leaf == 1) out->ecx = Fake.leaf1_ecx;
    if (leaf == 0x40000000u) {
        Fake.hypervisor_leaf_asked = 1;
        // The hypervisor leaf spells its signature in the order EBX, ECX, EDX, unlike the
        // processor vendor in leaf 0, which uses EBX, EDX, ECX.
        memcpy(&out->ebx, Fake.signature, 4);
        memcpy(&out->ecx, Fake.signature + 4, 4);
        memcpy(&out->edx, Fake.signature + 8, 4);
    }
}

TEST(RunPlaceCheck, HypervisorFromCpuid) {
    struct Case {
        const char* what;
        uint32_t max_leaf;
        uint32_t ecx;
        // Twelve signature bytes plus the literal's own terminator; C++ rejects a literal that
        // does not fit with it.
        const char signature[13];
        int hypervisor;
        const char* vendor;
        int leaf_asked;
    };
    // Bit 31 of ECX in leaf 1 announces a hypervisor: 0x7FFAFBFF has it clear, 0xFFFA3203 has it
    // set. Without it the signature must not even be asked for. The last case sets the bit but has
    // a highest leaf of 0, so leaf 1 does not count.
    const Case cases[] = {
        {"bare metal", 0x16, 0x7FFAFBFF, "GenuineIntel", 0, "", 0},
        {"KVM", 0xD, 0xFFFA3203, "KVMKVMKVM\0\0\0", 1, "KVMKVMKVM", 1},
        {"Hyper-V", 0xD, 0x80000000, "Microsoft Hv", 1, "Microsoft Hv", 1},
        {"a vendor of control bytes", 0xD, 0x80000000,
         "\x1b[2J\x07"
         "Evil\r\n!",
         1, "", 1},  // not printable: unknown, never the printable part
        {"a hypervisor that names itself not", 0xD, 0x80000000, "\0\0\0\0\0\0\0\0\0\0\0\0", 1, "",
         1},
        {"no leaf 1", 0, 0x80000000, "KVMKVMKVM\0\0\0", 0, "", 0},
    };
    for (const Case& c : cases) {
        Fake.max_leaf = c.max_leaf;
        Fake.leaf1_ecx = c.ecx;
        // Copied by length, since a signature may contain zero bytes where a string copy would
        // stop.
        memcpy(Fake.signature, c.signature, 12);
        // Reset for each case, or a leaf asked in an earlier one would still show.
        Fake.hypervisor_leaf_asked = 0;
        RunPlace place;
        run_place_clear(&place);
        run_place_virtualisation(fake_cpuid, &place);
        EXPECT_EQ(place.hypervisor, c.hypervisor) << c.what;
        EXPECT_STREQ(place.hypervisor_vendor, c.vendor) << c.what;
        EXPECT_EQ(Fake.hypervisor_leaf_asked, c.leaf_asked) << c.what;
    }
}

}  // namespace
