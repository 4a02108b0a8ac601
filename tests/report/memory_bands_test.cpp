#include "report/model/memory_bands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A run record of `team` threads (0: a single-threaded program, no openmp
// part) on a processor of 48 KiB L1 data and 1 MiB L2 per core and a 32 MiB
// L3, with the caches' instances as written in `instances` ("" leaves the
// member out, as an old record does; "null" when the system did not say).
Json record_of(int team, const char* l1, const char* l2, const char* l3, bool l3_present = true,
               bool hypervisor = false) {
    auto cache = [](int level, const char* type, long long size, const char* instances) {
        std::string text = "{\"level\": " + std::to_string(level) + ", \"type\": \"" + type +
                           "\", \"size_bytes\": " + std::to_string(size);
        if (instances[0] != '\0') text += std::string(", \"instances\": ") + instances;
        return text + "}";
    };
    std::string caches = "[" + cache(1, "Data", 49152, l1) + ", " +
                         cache(1, "Instruction", 32768, l1) + ", " +
                         cache(2, "Unified", 1048576, l2);
    if (l3_present) caches += ", " + cache(3, "Unified", 33554432, l3);
    caches += "]";
    Json record =
        Json::parse("{\"program\": \"RamXferOMP\", \"processor\": {\"caches\": " + caches + "}}");
    if (team > 0) record["openmp"] = {{"team_size", team}};
    record["virtualisation"] = {{"hypervisor", hypervisor}};
    return record;
}

}  // namespace

// The band of a size by the team and the caches it reaches: per core for
// L1 and L2, the team's share of the last level, memory only beyond what
// they hold together. Each topology at the sizes on both sides of each
// edge (KB of 1000 bytes, both arrays).
TEST(MemoryBands, SizesAtEachEdgeByTeamAndTopology) {
    const Json one_core = record_of(0, "1", "1", "1");
    struct Case {
        const char* name;
        Json record;
        int kb;
        const char* band;
    };
    const Case cases[] = {
        // One thread: one core's caches, the bands the report always drew.
        {"1 thread", one_core, 49, "L1"},
        {"1 thread", one_core, 50, "L2"},
        {"1 thread", one_core, 1048, "L2"},
        {"1 thread", one_core, 1049, "L3"},
        {"1 thread", one_core, 33554, "L3"},
        {"1 thread", one_core, 33555, "memory"},
        // The same for a team of one, a virtual machine's and an old record's.
        {"team of 1", record_of(1, "15", "15", "1"), 49, "L1"},
        {"team of 1", record_of(1, "15", "15", "1"), 50, "L2"},
        {"team of 1, two L3s", record_of(1, "15", "15", "2"), 33555, "memory"},
        {"team of 1, virtual", record_of(1, "15", "15", "1", true, true), 33555, "memory"},
        {"team of 1, old record", record_of(1, "", "", ""), 1049, "L3"},
        {"1 thread, no L3", record_of(0, "1", "1", "", false), 1048, "L2"},
        {"1 thread, no L3", record_of(0, "1", "1", "", false), 1049, "memory"},
        // Two threads on two cores sharing one L3.
        {"2, one L3", record_of(2, "2", "2", "1"), 98, "L1"},
        {"2, one L3", record_of(2, "2", "2", "1"), 99, "L2"},
        {"2, one L3", record_of(2, "2", "2", "1"), 2097, "L2"},
        {"2, one L3", record_of(2, "2", "2", "1"), 2098, "L3"},
        {"2, one L3", record_of(2, "2", "2", "1"), 33554, "L3"},
        {"2, one L3", record_of(2, "2", "2", "1"), 33555, "memory"},
        // Two threads on one core's two hardware threads: its caches only.
        {"2 on one core", record_of(2, "1", "1", "1"), 49, "L1"},
        {"2 on one core", record_of(2, "1", "1", "1"), 50, "L2"},
        // Two core complexes: the team's L3 is both.
        {"2, two L3s", record_of(2, "2", "2", "2"), 67108, "L3"},
        {"2, two L3s", record_of(2, "2", "2", "2"), 67109, "memory"},
        // Fifteen threads, one L3.
        {"15, one L3", record_of(15, "15", "15", "1"), 4, "L1"},
        {"15, one L3", record_of(15, "15", "15", "1"), 737, "L1"},
        {"15, one L3", record_of(15, "15", "15", "1"), 738, "L2"},
        {"15, one L3", record_of(15, "15", "15", "1"), 15728, "L2"},
        {"15, one L3", record_of(15, "15", "15", "1"), 15729, "L3"},
        {"15, one L3", record_of(15, "15", "15", "1"), 33554, "L3"},
        {"15, one L3", record_of(15, "15", "15", "1"), 33555, "memory"},
        {"15, two L3s", record_of(15, "15", "15", "2"), 67108, "L3"},
        {"15, two L3s", record_of(15, "15", "15", "2"), 67109, "memory"},
        {"15, no L3", record_of(15, "15", "15", "", false), 15728, "L2"},
        {"15, no L3", record_of(15, "15", "15", "", false), 15729, "memory"},
        // Not told: a virtual machine, or sharing the system did not give.
        // The last level named holds its share, memory starts at four times
        // every cache reached (15 x 48 KiB + 15 x 1 MiB + 32 MiB).
        {"15, virtual", record_of(15, "15", "15", "1", true, true), 15729, "L3"},
        {"15, virtual", record_of(15, "15", "15", "1", true, true), 33555, "cache or memory"},
        {"15, virtual", record_of(15, "15", "15", "1", true, true), 200081, "cache or memory"},
        {"15, virtual", record_of(15, "15", "15", "1", true, true), 200082, "memory"},
        {"15, not read", record_of(15, "null", "null", "null"), 737, "L1"},
        {"15, not read", record_of(15, "null", "null", "null"), 738, "L2"},
        {"15, not read", record_of(15, "null", "null", "null"), 200081, "cache or memory"},
        {"15, not read", record_of(15, "null", "null", "null"), 200082, "memory"},
        {"15, L3 not read", record_of(15, "15", "15", "null"), 33555, "cache or memory"},
        {"15, virtual, no L3", record_of(15, "15", "15", "", false, true), 15729,
         "cache or memory"},
        {"15, virtual, no L3", record_of(15, "15", "15", "", false, true), 65863,
         "cache or memory"},
        {"15, virtual, no L3", record_of(15, "15", "15", "", false, true), 65864, "memory"},
        // An old record of a team: one core's caches, as before.
        {"15, old record", record_of(15, "", "", ""), 49, "L1"},
        {"15, old record", record_of(15, "", "", ""), 50, "L2"},
        {"15, old record", record_of(15, "", "", ""), 33555, "memory"},
        // Sixty-four threads: their L2s hold more than the L3, which then
        // holds no size of its own.
        {"64, one L3", record_of(64, "64", "64", "1"), 3145, "L1"},
        {"64, one L3", record_of(64, "64", "64", "1"), 3146, "L2"},
        {"64, one L3", record_of(64, "64", "64", "1"), 67108, "L2"},
        {"64, one L3", record_of(64, "64", "64", "1"), 67109, "memory"},
        // Sixty-four threads on fifteen cores reach fifteen cores' caches.
        {"64 on 15 cores", record_of(64, "15", "15", "1"), 737, "L1"},
        {"64 on 15 cores", record_of(64, "15", "15", "1"), 738, "L2"},
        {"64 on 15 cores", record_of(64, "15", "15", "1"), 33555, "memory"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memory_band(record_memory_bands(c.record), c.kb * 1000.0), c.band)
            << c.name << ", " << c.kb << " KB";
}

TEST(MemoryBands, NoCacheSizesPutEverySizeInOneGroup) {
    for (const char* text : {R"({"openmp": {"team_size": 15}})", R"({"processor": {"caches": []}})",
                             R"({"processor": {"caches": "L1"}})",
                             R"({"processor": {"caches": [{"level": 1, "type": "Instruction",
                                 "size_bytes": 32768}]}})",
                             "[]"}) {
        const MemoryBands bands = record_memory_bands(Json::parse(text));
        EXPECT_EQ(memory_band(bands, 4000), "all") << text;
        EXPECT_EQ(memory_bands_text(bands), "") << text;
        EXPECT_EQ(memory_bands_note(bands), "") << text;
    }
}

// What show, the closing table and compare say of the bands: the edges,
// and why memory starts where it does when the machine did not tell.
TEST(MemoryBands, EdgesAndNotes) {
    struct Case {
        const char* name;
        Json record;
        const char* text;
        const char* note;  // its start; "" for none
    };
    const Case cases[] = {
        {"1 thread", record_of(0, "1", "1", "1"),
         "L1 to 49 KB, L2 to 1049 KB, L3 to 33554 KB, memory above", ""},
        {"15, one L3", record_of(15, "15", "15", "1"),
         "L1 to 737 KB, L2 to 15729 KB, L3 to 33554 KB, memory above", ""},
        {"64, one L3", record_of(64, "64", "64", "1"),
         "L1 to 3146 KB, L2 to 67109 KB, memory above", ""},
        {"15, virtual", record_of(15, "15", "15", "1", true, true),
         "L1 to 737 KB, L2 to 15729 KB, L3 to 33554 KB, cache or memory to 200081 KB, memory "
         "above",
         "a virtual machine does not tell"},
        {"15, not read", record_of(15, "null", "null", "null"),
         "L1 to 737 KB, L2 to 15729 KB, L3 to 33554 KB, cache or memory to 200081 KB, memory "
         "above",
         "the system did not tell"},
        {"15, old record", record_of(15, "", "", ""),
         "L1 to 49 KB, L2 to 1049 KB, L3 to 33554 KB, memory above", "bands by one core's caches"},
    };
    for (const Case& c : cases) {
        const MemoryBands bands = record_memory_bands(c.record);
        EXPECT_EQ(memory_bands_text(bands), c.text) << c.name;
        EXPECT_EQ(memory_bands_note(bands).substr(0, strlen(c.note)), c.note) << c.name;
        if (c.note[0] == '\0') {
            EXPECT_EQ(memory_bands_note(bands), "") << c.name;
        }
    }
}

// Hostile records: numbers out of every range give bands, never a crash
// or a division by zero.
TEST(MemoryBands, HostileNumbers) {
    Json record = record_of(15, "15", "15", "1");
    record["openmp"]["team_size"] = 1e300;
    record["processor"]["caches"][0]["instances"] = -3;
    record["processor"]["caches"][2]["size_bytes"] = 1e300;
    record["processor"]["caches"][3]["instances"] = "two";
    const MemoryBands bands = record_memory_bands(record);
    EXPECT_EQ(memory_band(bands, 4000), "L1");
    EXPECT_EQ(memory_band(bands, 1e30), "memory");
}
