// The roofline of one machine from its own runs: what the memory test
// measured of each cache level and of memory (bandwidth roofs) and what the
// MFLOPS programs measured in the caches (compute roofs), and each MFLOPS
// and Livermore figure placed under them at its intensity (flops per byte
// read and written: roofline_kernels.h).
//
// One set of roofs for one thread (RamXfer, MflopsSSE32) and one for the
// OpenMP team (RamXferOMP, MflopsOMP64; in double, MflopsOMP32, which
// evaluates every word in double). A bandwidth roof is the median MB/s of
// the band's sizes over all nine columns, as the closing table gives it
// (headline.h); a compute roof is the 32-operation MFLOPS test at its
// largest size whose words fit the caches. No figure the machine did not
// show is a roof: a band the memory run did not reach has none, and one
// thread has no compute roof in double (the suite measures none).
#pragma once
#include <string>
#include <vector>

#include "report/model/records.h"

enum RoofScope { roof_one_thread, roof_team };
enum RoofPrecision { roof_single, roof_double };
extern const char* const roof_scope_names[2];      // "one thread", "team"
extern const char* const roof_precision_names[2];  // "single", "double"
extern const char* const roof_band_names[4];       // "L1", "L2", "L3", "memory"

// Where a roof or a figure came from: the run and the figure of it.
struct RoofSource {
    std::string program;
    std::string file;
    int line;
    std::string start_time;
    std::string figure;  // "median of the 6 sizes in L2", "32 ops 1000000 words"
};

struct BandRoof {
    double bytes_per_second;  // NaN: the run had no size in this band
    RoofSource source;
};

struct ComputeRoof {
    double flops_per_second;  // NaN: none
    RoofSource source;
    std::string why_none;  // when NaN
};

struct RoofSet {
    int bandwidth;  // 1 when a memory run gave the bands
    BandRoof bands[4];
    ComputeRoof compute[2];  // per precision
    int team;                // the memory run's threads (0 without one)
};

// One figure under the roofs.
struct RoofPoint {
    std::string program;
    std::string name;   // "2 ops 100000 words", "p1 k12 span 1001"
    std::string label;  // the program and the name
    int scope;
    int precision;
    double flops_per_second;  // the figure
    double flops;             // per step (iteration or word)
    double read_bytes;
    double written_bytes;
    double intensity;      // flops per byte read and written (read only: count_writes 0)
    double footprint;      // bytes touched at this size or span
    std::string band;      // where the footprint fits: memory_band of the figure's run
    double roof;           // flops per second; NaN when none
    std::string bound;     // "L1" .. "memory", "compute"; "" without a roof
    std::string why_none;  // without a roof: what is missing
    double share;          // flops_per_second / roof
    RoofSource source;
};

struct Roofline {
    std::string node;
    RoofSet roofs[2];  // per scope
    std::vector<RoofPoint> points;
    std::vector<std::string> notes;  // said once: what is missing and why
    double given_flops;              // --peak-gflops in flops per second; 0 none
    double given_bytes;              // --peak-gbs in bytes per second; 0 none
    int count_writes;                // 0: intensity per byte read only
};

// The programs the roofline uses, and the scope and precision of each
// one's figures (0 when `program` is none of them).
int roofline_program(const std::string& program, int* scope, int* precision);

// The roofline of the runs: at most one run per program (the caller
// chooses them: roofline_pick), all of one machine.
// A figure's intensity is per byte read and written, the usual roofline's
// count; with `count_writes` 0 per byte read only, as the memory test
// counts its bytes. The roofs are the memory test's bytes read either way.
Roofline roofline_of(const std::vector<const ReportRun*>& runs, const std::string& node,
                     int count_writes = 1);

// The runs to use, from runs read one at a time: per node, the newest
// completed record of each program (or of the one series).
struct RoofPick {
    std::string node;
    ReportRun runs[7];  // per program, in roofline_program's order
    long long start[7];
    int have[7];
};
struct RoofPicker {
    std::string node;    // "" any
    std::string series;  // "" any
    std::vector<RoofPick> nodes;
    int nodes_left_out;  // beyond the bound
    int not_completed;   // runs of the programs passed over
    int from_text;       // runs read from text logs (no caches)
};
// The number of nodes kept apart; beyond it a node's runs are counted.
const size_t roofline_max_nodes = 64;
void roof_picker_begin(RoofPicker* picker, const std::string& node, const std::string& series);
void roof_pick(RoofPicker* picker, ReportRun* run);
// The machine of a run: its node, else its host.
std::string roof_node(const Json& record);
