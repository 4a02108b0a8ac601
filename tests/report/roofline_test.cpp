#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "livermore/kernel_data.h"
#include "report/commands/roofline.h"
#include "report/model/roofline.h"
#include "report/model/roofline_kernels.h"

namespace {

// A record of `program` on a processor of 32 KB L1, 512 KB L2 and 8 MB L3
// (one core's, one instance each), on node `node`, started at `start`.
Json record(const char* program, const char* node = "box",
            const char* start = "2027-01-04T02:00:00+00:00") {
    Json r = {{"schema_version", 1}, {"program", program},    {"node", node},
              {"host", node},        {"status", "completed"}, {"start_time", start}};
    r["processor"]["caches"] = Json::array(
        {{{"level", 1}, {"type", "Data"}, {"size_bytes", 32000}, {"instances", 1}},
         {{"level", 2}, {"type", "Unified"}, {"size_bytes", 512000}, {"instances", 1}},
         {{"level", 3}, {"type", "Unified"}, {"size_bytes", 8000000}, {"instances", 1}}});
    r["virtualisation"] = {{"hypervisor", false}};
    if (std::string(program).find("OMP") != std::string::npos) r["openmp"] = {{"team_size", 1}};
    return r;
}

// The memory test at one size per band: 16 KB (L1), 256 KB (L2), 4 MB
// (L3), 64 MB (memory), every column at the band's rate in MB/s.
Json memory_record(const char* program, double l1, double l2, double l3, double memory) {
    Json r = record(program);
    Json rows = Json::array();
    const double kb[4] = {16, 256, 4000, 64000}, mbps[4] = {l1, l2, l3, memory};
    for (int b = 0; b < 4; ++b)
        for (const char* operation : {"scaled_add", "add", "copy"})
            for (const char* type : {"Dble", "Sngl", "Int"})
                rows.push_back({{"kb_used", kb[b]},
                                {"operation", operation},
                                {"type", type},
                                {"mbps", mbps[b]}});
    r["figures"]["transfers"]["rows"] = rows;
    return r;
}

// MFLOPS at 1000 (L1), 10000 (L2) and 1000000 words (memory): each kernel's
// rate is `rates[kernel][size]`.
Json mflops_record(const char* program, const double rates[3][3]) {
    Json r = record(program);
    Json rows = Json::array();
    const int ops[3] = {2, 8, 32};
    const double words[3] = {1000, 10000, 1000000};
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 3; ++s)
            rows.push_back(
                {{"ops_per_word", ops[k]}, {"words", words[s]}, {"mflops", rates[k][s]}});
    r["figures"]["tests"]["rows"] = rows;
    return r;
}

Json loops_record(const char* program, std::vector<std::vector<double>> rows_in) {
    Json r = record(program);
    Json rows = Json::array();
    for (const auto& row : rows_in)
        rows.push_back(
            {{"part", row[0]}, {"kernel", row[1]}, {"span", row[2]}, {"mflops", row[3]}});
    r["figures"]["kernels"]["rows"] = rows;
    return r;
}

const double mflops_rates[3][3] = {{400, 300, 100}, {1200, 1100, 900}, {2000, 1900, 1800}};

const RoofPoint* find_point(const Roofline& roofline, const std::string& label) {
    for (const RoofPoint& point : roofline.points)
        if (point.label == label) return &point;
    return nullptr;
}

Roofline roofline_of_records(const std::vector<Json>& records) {
    static std::vector<ReportRun> runs;
    runs.clear();
    for (size_t i = 0; i < records.size(); ++i)
        runs.push_back({records[i], "r.jsonl", (int)i + 1, 0});
    std::vector<const ReportRun*> pointers;
    for (const ReportRun& run : runs) pointers.push_back(&run);
    return roofline_of(pointers, "box");
}

int has_note(const Roofline& roofline, const std::string& part) {
    int count = 0;
    for (const std::string& note : roofline.notes) count += note.find(part) != std::string::npos;
    return count;
}

}  // namespace

// The kernels' flops and bytes per iteration, worked by hand from their
// loops, and their footprints at a span.
TEST(RooflineKernels, HandWorkedFlopsBytesAndFootprints) {
    struct Case {
        int kernel;
        double flops, read, written;
        int span;
        double footprint;
    };
    const Case cases[] = {
        // x[k] = q + y[k] * (r * z[k + 10] + t * z[k + 11]): z[k + 11] is the
        // next iteration's z[k + 10], so y and z are one element each.
        {1, 5, 16, 8, 1001, (3 * 1001 + 11) * 8},
        // q = z[k] * x[k] + q: two loads, the sum in a register, no store.
        {3, 2, 16, 0, 1001, 2 * 1001 * 8},
        // x[k] = y[k + 1] - y[k]: y[k] was the last iteration's y[k + 1].
        {12, 1, 8, 8, 1000, (2 * 1000 + 1) * 8},
        // px[j][i] += vy[k][i] * cx[j][k]: vy[k][i] is invariant in j.
        {21, 2, 16, 8, 101, (50 * 101 + 625) * 8},
        // b's n rows of n and w.
        {6, 2, 16, 0, 64, (64 * 64 + 64) * 8},
        {24, 1, 8, 0, 27, 27 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernel);
        const KernelTraffic* traffic = kernel_traffic(c.kernel);
        ASSERT_NE(traffic, nullptr);
        EXPECT_EQ(traffic->kernel, c.kernel);
        EXPECT_EQ(traffic->flops, c.flops);
        EXPECT_EQ(traffic->read_bytes, c.read);
        EXPECT_EQ(traffic->written_bytes, c.written);
        EXPECT_DOUBLE_EQ(traffic->footprint(c.span), c.footprint);
    }
    EXPECT_EQ(kernel_traffic(0), nullptr);
    EXPECT_EQ(kernel_traffic(25), nullptr);
    EXPECT_DOUBLE_EQ(flops_per_byte(5, 16), 0.3125);
    EXPECT_EQ(flops_per_byte(1, 0), 0);
}

// The table's flops are the program's own count per iteration (kernel 16
// counts its own steps: 2 a step), and every kernel reads something and
// grows with its span, so no row is left at a copy of another's.
TEST(RooflineKernels, FlopsAreTheProgramsOwnAndFootprintsGrow) {
    for (int kernel = 1; kernel <= 24; ++kernel) {
        SCOPED_TRACE(kernel);
        const KernelTraffic* traffic = kernel_traffic(kernel);
        ASSERT_NE(traffic, nullptr);
        EXPECT_EQ(traffic->kernel, kernel);
        EXPECT_EQ(traffic->flops, kernel == 16 ? 2 : ops_table[kernel]);
        EXPECT_GT(traffic->read_bytes, 0);
        if (kernel != 16) {
            EXPECT_GT(traffic->footprint(101), traffic->footprint(15));
        }
        // The whole data block is 54109 doubles: no kernel touches more at
        // the spans the program runs it at.
        for (int part = 0; part < part_count; ++part)
            EXPECT_LE(traffic->footprint(span_table[part][kernel]), 54109.0 * 8) << part;
    }
}

// Each figure meets the roof of the band its footprint fits, or the
// compute roof where that is lower: the MFLOPS cells by their words, the
// kernels by the bytes they touch at their span.
TEST(Roofline, RoofChosenByFootprint) {
    // L1 100 GB/s, L2 50, L3 20, memory 1; intensities per byte read and
    // written.
    const Roofline roofline =
        roofline_of_records({memory_record("RamXfer", 100000, 50000, 20000, 1000),
                             mflops_record("MflopsSSE32", mflops_rates),
                             loops_record("Loops", {{1, 1, 1001, 5000},
                                                    {1, 18, 101, 3000},
                                                    {1, 14, 1001, 2000},
                                                    {3, 18, 14, 3000},
                                                    {1, 6, 64, 1000}})});
    // The compute roof: the 32-operation test at its largest size in the
    // caches (1000000 words, 4 MB: L3), 1800 MFLOPS.
    const ComputeRoof& compute = roofline.roofs[roof_one_thread].compute[roof_single];
    EXPECT_DOUBLE_EQ(compute.flops_per_second, 1800e6);
    EXPECT_EQ(compute.source.figure, "32 ops 1000000 words (L3)");
    struct Case {
        const char* label;
        const char* band;
        const char* bound;
        double roof;  // MFLOPS
    };
    const Case cases[] = {
        {"MflopsSSE32 2 ops 1000 words", "L1", "compute", 1800},     // 4 KB; 25000 > 1800
        {"MflopsSSE32 2 ops 1000000 words", "L3", "compute", 1800},  // 4 MB; 20000 x 0.25
        {"MflopsSSE32 32 ops 10000 words", "L2", "compute", 1800},
        {"Loops p1 k1 span 1001", "L1", "L1", 100000 * 5.0 / 24},    // 24 KB
        {"Loops p1 k18 span 101", "L2", "L2", 50000 * 44.0 / 232},   // 51 KB
        {"Loops p3 k18 span 14", "L1", "L1", 100000 * 44.0 / 232},   // 7.6 KB
        {"Loops p1 k14 span 1001", "L2", "L2", 50000 * 11.0 / 180},  // 96 KB of gathers
        {"Loops p1 k6 span 64", "L2", "L2", 50000 * 0.125},          // 33 KB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RoofPoint* point = find_point(roofline, c.label);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->band, c.band);
        EXPECT_EQ(point->bound, c.bound);
        EXPECT_NEAR(point->roof / 1e6, c.roof, 1e-6 * c.roof);
        EXPECT_NEAR(point->share, point->flops_per_second / point->roof, 1e-12);
    }
    // The 32-operation cell that gave the roof is at it by construction.
    EXPECT_DOUBLE_EQ(find_point(roofline, "MflopsSSE32 32 ops 1000000 words")->share, 1.0);
    // A double figure never meets the single-precision roof.
    EXPECT_NE(find_point(roofline, "Loops p1 k1 span 1001")->bound, "compute");
    EXPECT_EQ(has_note(roofline, "no compute roof in double"), 1);
}

// The memory test bounds the 2-operation test beyond the caches when its
// memory roof is below the compute roof; a band the memory run did not
// reach is no roof, and the compute roof is then the only one.
TEST(Roofline, MemoryBoundCellAndBandNotReached) {
    Json memory = memory_record("RamXfer", 100000, 50000, 20000, 1000);
    Roofline roofline = roofline_of_records({memory, mflops_record("MflopsSSE32", mflops_rates)});
    const RoofPoint* cell = find_point(roofline, "MflopsSSE32 2 ops 1000000 words");
    ASSERT_NE(cell, nullptr);
    // 1000000 words are 4 MB: L3 here; at 400 MB/s of memory it would bind.
    memory = memory_record("RamXfer", 100000, 50000, 20000, 400);
    Json mflops = mflops_record("MflopsSSE32", mflops_rates);
    for (Json& row : mflops["figures"]["tests"]["rows"])
        if (row["words"] == 1000000) row["words"] = 10000000;  // 40 MB: memory
    roofline = roofline_of_records({memory, mflops});
    cell = find_point(roofline, "MflopsSSE32 2 ops 10000000 words");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->bound, "memory");
    EXPECT_DOUBLE_EQ(cell->intensity, 0.25);
    EXPECT_DOUBLE_EQ(cell->roof, 400e6 * 0.25);
    EXPECT_NE(roofline_text(roofline).find("per byte read and written"), std::string::npos);
    // Counting the bytes read only, as the memory test does, doubles the
    // in-place cell's intensity against the same roof.
    const std::vector<ReportRun> both = {{memory, "r", 1, 0}, {mflops, "r", 2, 0}};
    const Roofline reads = roofline_of({&both[0], &both[1]}, "box", 0);
    int found = 0;
    for (const RoofPoint& point : reads.points)
        if (point.label == "MflopsSSE32 2 ops 10000000 words") {
            EXPECT_DOUBLE_EQ(point.intensity, 0.5);
            EXPECT_DOUBLE_EQ(point.roof, 400e6 * 0.5);
            found = 1;
        }
    EXPECT_TRUE(found);
    EXPECT_NE(roofline_text(reads).find("per byte read, the bytes"), std::string::npos);
    // Without the memory sizes: no memory roof, the compute roof alone.
    Json short_run = memory;
    Json kept = Json::array();
    for (const Json& row : short_run["figures"]["transfers"]["rows"])
        if (row["kb_used"] != 64000) kept.push_back(row);
    short_run["figures"]["transfers"]["rows"] = kept;
    roofline = roofline_of_records({short_run, mflops});
    EXPECT_TRUE(std::isnan(roofline.roofs[roof_one_thread].bands[3].bytes_per_second));
    cell = find_point(roofline, "MflopsSSE32 2 ops 10000000 words");
    EXPECT_EQ(cell->bound, "compute");
}

// Missing programs: no memory run, no bandwidth roofs (said once); no
// MFLOPS run, no compute roof; neither, figures without a roof.
TEST(Roofline, MissingPrograms) {
    const Json memory = memory_record("RamXfer", 100000, 50000, 20000, 1000);
    const Json mflops = mflops_record("MflopsSSE32", mflops_rates);
    const Json loops = loops_record("Loops", {{1, 1, 1001, 5000}, {1, 3, 1001, 4000}});
    struct Case {
        const char* name;
        std::vector<Json> records;
        int bandwidth;
        int compute;
        const char* loops_bound;  // of Loops p1 k1; "" none
        const char* why;          // why it has none
    };
    const Case cases[] = {
        {"all", {memory, mflops, loops}, 1, 1, "L1", ""},
        {"no memory run", {mflops, loops}, 0, 1, "", "no RamXfer run"},
        {"no MFLOPS run", {memory, loops}, 1, 0, "L1", ""},
        {"Loops alone", {loops}, 0, 0, "", "no RamXfer run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Roofline roofline = roofline_of_records(c.records);
        const RoofSet& roofs = roofline.roofs[roof_one_thread];
        EXPECT_EQ(roofs.bandwidth, c.bandwidth);
        EXPECT_EQ(!std::isnan(roofs.compute[roof_single].flops_per_second), c.compute);
        if (!c.compute) {
            EXPECT_EQ(roofs.compute[roof_single].why_none, "no MflopsSSE32 run");
        }
        EXPECT_EQ(has_note(roofline, "no RamXfer run: no bandwidth roofs for one thread"),
                  c.bandwidth ? 0 : 1);
        const RoofPoint* k1 = find_point(roofline, "Loops p1 k1 span 1001");
        ASSERT_NE(k1, nullptr);
        EXPECT_EQ(k1->bound, c.loops_bound);
        EXPECT_EQ(k1->why_none, c.why);
        EXPECT_EQ(std::isnan(k1->roof), c.loops_bound[0] == 0);
        // The table still lists the figure, with "-" for its roof.
        const std::string text = roofline_text(roofline);
        EXPECT_NE(text.find("p1 k1 span 1001"), std::string::npos);
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
        }
    }
}

// A record without cache sizes gives no band and so no bandwidth roofs;
// a team's run is judged by the team's roofs, never one thread's.
TEST(Roofline, NoCachesAndTheTeamApart) {
    Json memory = memory_record("RamXfer", 100000, 50000, 20000, 1000);
    memory["processor"].erase("caches");
    Roofline roofline = roofline_of_records({memory, loops_record("Loops", {{1, 1, 1001, 5000}})});
    EXPECT_EQ(roofline.roofs[roof_one_thread].bandwidth, 0);
    EXPECT_EQ(has_note(roofline, "does not say its cache sizes"), 1);

    roofline = roofline_of_records({memory_record("RamXfer", 100000, 50000, 20000, 1000),
                                    mflops_record("MflopsOMP64", mflops_rates),
                                    loops_record("LoopsOMP", {{1, 1, 1001, 5000}})});
    EXPECT_EQ(roofline.roofs[roof_team].bandwidth, 0);
    const RoofPoint* k1 = find_point(roofline, "LoopsOMP p1 k1 span 1001");
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(k1->scope, roof_team);
    EXPECT_EQ(k1->why_none, "no RamXferOMP run");
    // MflopsOMP64 is the team's single roof; the team has no double one.
    EXPECT_FALSE(std::isnan(roofline.roofs[roof_team].compute[roof_single].flops_per_second));
    EXPECT_EQ(roofline.roofs[roof_team].compute[roof_double].why_none, "no MflopsOMP32 run");
}

// The runs used: per machine the newest completed record of each program,
// or those of one series; text-log runs and failed runs counted apart.
TEST(Roofline, PicksTheNewestCompletedRunPerMachine) {
    RoofPicker picker;
    roof_picker_begin(&picker, "", "");
    auto add = [&](Json r, int from_text = 0) {
        ReportRun run = {r, "r.jsonl", 1, from_text};
        roof_pick(&picker, &run);
    };
    Json newer = record("RamXfer", "box", "2027-01-04T03:00:00+00:00");
    newer["series"] = "B";
    Json older = record("RamXfer", "box", "2027-01-04T01:00:00+00:00");
    older["series"] = "A";
    Json failed = record("RamXfer", "box", "2027-01-04T04:00:00+00:00");
    failed["status"] = "failed";
    add(newer);
    add(older);
    add(failed);
    add(record("RamXfer", "box", "2027-01-04T05:00:00+00:00"), 1);
    add(record("Other", "box"));
    ASSERT_EQ(picker.nodes.size(), 1u);
    EXPECT_EQ(json_text(picker.nodes[0].runs[0].record, "series"), "B");
    EXPECT_EQ(picker.not_completed, 1);
    EXPECT_EQ(picker.from_text, 1);
    add(record("Loops", "other-box"));
    EXPECT_EQ(picker.nodes.size(), 2u);

    roof_picker_begin(&picker, "box", "A");
    add(newer);
    add(older);
    add(record("Loops", "other-box"));
    ASSERT_EQ(picker.nodes.size(), 1u);
    EXPECT_EQ(json_text(picker.nodes[0].runs[0].record, "series"), "A");

    // Beyond the bound of machines, runs are counted, not kept.
    roof_picker_begin(&picker, "", "");
    for (size_t i = 0; i < roofline_max_nodes + 3; ++i)
        add(record("Loops", ("n" + std::to_string(i)).c_str()));
    EXPECT_EQ(picker.nodes.size(), roofline_max_nodes);
    EXPECT_EQ(picker.nodes_left_out, 3);
}

// The charts of a machine whose name and files hold hostile texts: every
// text reaches the scripts as one quoted printable line, no command runs,
// and a figure of no roof is still drawn.
TEST(Roofline, ChartWithHostileTexts) {
    char folder[] = "/tmp/roofline-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string marker = std::string(folder) + "/F";
    const std::vector<std::string> hostile = {
        "evil\n!touch " + marker + "\n#",
        "h\nsystem(\"touch " + marker + "\")\n",
        "x' noenhanced\n!touch " + marker + "\n#",
        "a\r!touch " + marker + "\r",
        "\x1b]0;TITLE\x07\x1b[2J",
        "it's \"q\" \\ `touch " + marker + "` @macro",
    };
    for (const std::string& text : hostile) {
        Roofline roofline =
            roofline_of_records({memory_record("RamXfer", 100000, 50000, 20000, 1000),
                                 mflops_record("MflopsSSE32", mflops_rates),
                                 loops_record("Loops", {{1, 1, 1001, 5000}, {2, 12, 100, 3000}})});
        roofline.node = text;
        // Rates no machine has are no roofs and no figures, not infinities.
        Json huge_memory = memory_record("RamXfer", 1e300, 50000, 20000, 1000);
        Json huge_mflops = mflops_record("MflopsSSE32", mflops_rates);
        huge_mflops["figures"]["tests"]["rows"][0]["mflops"] = 1e300;
        const Roofline huge = roofline_of_records({huge_memory, huge_mflops});
        EXPECT_TRUE(std::isnan(huge.roofs[roof_one_thread].bands[0].bytes_per_second));
        EXPECT_EQ(find_point(huge, "MflopsSSE32 2 ops 1000 words"), nullptr);
        roofline.points.insert(roofline.points.end(), huge.points.begin(), huge.points.end());
        roofline.given_flops = 5e9;
        roofline.given_bytes = 3e11;
        std::string out;
        const std::string charts = std::string(folder) + "/charts";
        if (!plot_roofline(roofline, charts, &out)) {
            if (out.find("cannot run gnuplot") != std::string::npos) GTEST_SKIP() << out;
            FAIL() << out;
        }
        EXPECT_NE(out.find("roofline_one_thread_single.png"), std::string::npos);
        EXPECT_NE(out.find("roofline_one_thread_double.png"), std::string::npos);
        EXPECT_EQ(access(marker.c_str(), F_OK), -1) << "a command ran";
        for (const char* name : {"roofline_one_thread_single", "roofline_one_thread_double"}) {
            std::ifstream in(charts + "/" + name + ".gp", std::ios::binary);
            std::stringstream script;
            script << in.rdbuf();
            const std::string s = script.str();
            for (char c : s) EXPECT_TRUE(c == '\n' || (unsigned char)c >= 32) << (int)c;
            // The title is one line that starts and ends quoted.
            const size_t title = s.find("set title '");
            ASSERT_NE(title, std::string::npos);
            const std::string line = s.substr(title, s.find('\n', title) - title);
            EXPECT_NE(line.find("' noenhanced"), std::string::npos) << line;
            EXPECT_EQ(s.find("\n!"), std::string::npos);
            EXPECT_EQ(s.find("\nsystem"), std::string::npos);
            struct stat info;
            EXPECT_EQ(stat((charts + "/" + name + ".svg").c_str(), &info), 0);
            // gnuplot had nothing to say.
            EXPECT_NE(stat((charts + "/" + name + ".err").c_str(), &info), 0) << name;
        }
        // The table shows the name with its control bytes as escapes.
        const std::string table = roofline_text(roofline);
        EXPECT_EQ(table.find('\x1b'), std::string::npos);
        EXPECT_EQ(table.find('\r'), std::string::npos);
    }
    const std::string remove = std::string("rm -rf ") + folder;
    ASSERT_EQ(system(remove.c_str()), 0);
}

// show's shares: a run's figures against the roofs of the same machine's
// other runs; none from another machine's, and none without roofs.
TEST(Roofline, SharesForShowFromTheSameMachineOnly) {
    const Json loops = loops_record("Loops", {{1, 1, 1001, 5000}, {1, 12, 1000, 2000}});
    Json elsewhere = memory_record("RamXfer", 100000, 50000, 20000, 1000);
    elsewhere["node"] = "other-box";
    const ReportRun here = {memory_record("RamXfer", 100000, 50000, 20000, 1000), "r", 1, 0};
    const ReportRun there = {elsewhere, "r", 2, 0};
    const ReportRun self = {loops, "r", 3, 0};
    auto shares = roofline_shares({&there, &here, &self}, loops);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].first, "p1 k1 span 1001");
    EXPECT_EQ(shares[0].second, "24.0 % of L1");  // 5000 of 100000 x 5 / 24
    EXPECT_EQ(shares[1].second, "32.0 % of L1");  // 2000 of 100000 x 1 / 16
    EXPECT_TRUE(roofline_shares({&there, &self}, loops).empty());
    EXPECT_TRUE(roofline_shares({&here}, record("RamXfer")).empty());
}

// The command over files: one machine's records give the table (status
// 0), several machines' need --node (2), none of the suite's (1); the
// JSON form is one object with every roof and figure, the csv a row per
// figure.
TEST(Roofline, CommandMachinesAndForms) {
    char folder[] = "/tmp/roofline-cmd-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string one = std::string(folder) + "/one.jsonl";
    const std::string two = std::string(folder) + "/two.jsonl";
    const std::string none = std::string(folder) + "/none.jsonl";
    Json other = loops_record("Loops", {{1, 1, 1001, 5000}});
    other["node"] = "other-box";
    {
        std::ofstream a(one), b(two), c(none);
        for (const Json& r : {memory_record("RamXfer", 100000, 50000, 20000, 1000),
                              mflops_record("MflopsSSE32", mflops_rates),
                              loops_record("Loops", {{1, 1, 1001, 5000}})}) {
            a << r.dump() << "\n";
            b << r.dump() << "\n";
        }
        b << other.dump() << "\n";
        c << record("Other").dump() << "\n";
    }
    RooflineOptions options = {{one}, "", "", 0, 0, "", 0, 0, 0};
    EXPECT_EQ(roofline_command(options), 0);
    options.items = {two};
    EXPECT_EQ(roofline_command(options), 2);
    options.node = "other-box";
    EXPECT_EQ(roofline_command(options), 0);
    options = {{none}, "", "", 0, 0, "", 0, 0, 0};
    EXPECT_EQ(roofline_command(options), 1);
    options.items = {folder};  // a folder without results.jsonl
    EXPECT_EQ(roofline_command(options), 1);

    const Roofline roofline =
        roofline_of_records({memory_record("RamXfer", 100000, 50000, 20000, 1000),
                             mflops_record("MflopsSSE32", mflops_rates),
                             loops_record("Loops", {{1, 1, 1001, 5000}, {2, 3, 101, 40}})});
    const Json json = Json::parse(roofline_json(roofline));
    EXPECT_EQ(json["intensity"], "flops per byte read and written");
    EXPECT_EQ(json["figures"].size(), 11u);
    // Four bands and two precisions for each of one thread and the team.
    EXPECT_EQ(json["roofs"].size(), 4u + 2 + 2);
    EXPECT_EQ(json["roofs"][0]["from"]["line"], 1);
    const std::string csv = roofline_csv(roofline);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 11);
    EXPECT_NE(
        csv.find(
            "one thread,double,Loops,p1 k1 span 1001,5000,5,16,8,0.20833333333333334,24112,L1"),
        std::string::npos);
    const std::string remove = std::string("rm -rf ") + folder;
    ASSERT_EQ(system(remove.c_str()), 0);
}
