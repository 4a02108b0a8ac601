/*
 * Keeps the newest usable run of each program per node, then turns one node's runs into bandwidth
 * and compute roofs and places the measured rates under the lower of the two. roof_picker_begin
 * comes before the first roof_pick, which moves the runs it keeps away from the caller.
 * roofline_of works in a fixed order: take_roofs first, since place reads the roofs, then
 * take_points, and roof_limit_notes last, since it looks at both. A program's index in
 * roof_programs ties these steps together, and NaN stands for a missing roof or share.
 */
#include "report/model/roofline.h"

#include <cmath>
#include <map>

#include "report/model/figures.h"
#include "report/model/headline.h"
#include "report/model/memory_bands.h"
#include "report/model/record_times.h"
#include "report/model/roofline_kernels.h"
#include "support/format_text.h"

const char* const roof_scope_names[2] = {"one thread", "team"};
const char* const roof_precision_names[2] = {"single", "double"};
const char* const roof_band_names[4] = {"L1", "L2", "L3", "memory"};

namespace {

// The programs in the order RoofPick keeps them, with the scope and the
// precision of their figures (MflopsOMP32 keeps single words but does every
// operation in double, so its rate is a double one).
struct RoofProgram {
    const char* name;
    int scope;
    int precision;
};
// The positions are used as plain numbers further down: 0 and 1 are the memory tests and equal
// their scope, 2 to 4 are the MFLOPS programs, 5 and 6 the loops. A new order or length must be
// carried to those places and to the arrays of RoofPick and RoofRuns.
const RoofProgram roof_programs[7] = {
    {"RamXfer", roof_one_thread, roof_single},     {"RamXferOMP", roof_team, roof_single},
    {"MflopsSSE32", roof_one_thread, roof_single}, {"MflopsOMP64", roof_team, roof_single},
    {"MflopsOMP32", roof_team, roof_double},       {"Loops", roof_one_thread, roof_double},
    {"LoopsOMP", roof_team, roof_double},
};

int program_index(const std::string& program) {
    for (int i = 0; i < 7; ++i)
        if (program == roof_programs[i].name) return i;
    return -1;
}

RoofSource source_of(const ReportRun& run, const std::string& figure) {
    return {json_text(run.record, "program"), run.file, run.line,
            json_text(run.record, "start_time"), figure};
}

// Gives -1 for a text that names no single level, such as "all" or "cache or memory", so the
// result must be checked before it is used as an index.
int band_index(const std::string& band) {
    for (int i = 0; i < 4; ++i)
        if (band == roof_band_names[i]) return i;
    return -1;
}

// The largest MB/s or MFLOPS taken from a record: a thousand times any
// machine's, far from where a product in bytes or flops per second leaves
// the range of a double.
const double max_rate = 1e12;

// A count or size of a record that can be used as one: finite, in range.
int usable(double value, double low, double high) {
    // Both ends are allowed. A low end of 1 also refuses a field the record lacks, since
    // json_number reads that as 0.
    return std::isfinite(value) && value >= low && value <= high;
}

// The bands of a memory run: each the median of its sizes there, as the
// closing table gives them; 0 when the run does not say its caches.
int take_bandwidth(const ReportRun& run, RoofSet* roofs, std::vector<std::string>* notes) {
    const RunHeadline headline = run_headline(run.record);
    const std::string program = json_text(run.record, "program");
    if (headline.values.size() != 4) {
        notes->push_back(program +
                         ": the record does not say its cache sizes, so its figures have no "
                         "band: no bandwidth roofs from it");
        return 0;
    }
    const MemoryBands bands = record_memory_bands(run.record);
    int sizes[4] = {0, 0, 0, 0};
    std::map<double, int> seen;
    for (const Figure& f : run_figures(run.record)) {
        if (f.table != "transfers" || f.measure != "mbps" || !std::isfinite(f.value)) continue;
        const double kb = json_number(f.key_columns, "kb_used");
        // One size can have several figures, one per measured column, and is counted at the first
        // of them. The counts only go into the source text; the medians come from the headline.
        if (seen.count(kb)) continue;
        seen[kb] = 1;
        const int band = band_index(memory_band(bands, kb * 1000.0));
        if (band >= 0) ++sizes[band];
    }
    roofs->bandwidth = 1;
    roofs->team = bands.team;
    // 25000 MB/s becomes 2.5e10 bytes per second. A band without a usable median becomes NaN,
    // which place reports as a missing roof, while `bandwidth` stays 1 because the run itself was
    // there.
    for (int i = 0; i < 4; ++i) {
        // A rate no machine has (a hostile record's 1e300) is no roof.
        roofs->bands[i].bytes_per_second =
            usable(headline.values[i], 0, max_rate) ? headline.values[i] * 1e6 : NAN;
        roofs->bands[i].source =
            source_of(run, format_text("median MB/s of its %d size%s in %s", sizes[i],
                                       sizes[i] == 1 ? "" : "s", roof_band_names[i]));
    }
    return 1;
}

// The 32-operation test at its largest size whose words fit the caches the
// run's team reaches.
ComputeRoof compute_roof(const ReportRun& run) {
    const MemoryBands bands = record_memory_bands(run.record);
    // -1 is below any size accepted, so the first test that fits is taken and a later one replaces
    // it only with more words. If 1000 and 100000 words fit the caches and 10000000 do not, the
    // rate at 100000 is the roof.
    double words = -1, rate = NAN;
    for (const Figure& f : run_figures(run.record)) {
        if (f.table != "tests" || f.measure != "mflops" || !std::isfinite(f.value)) continue;
        if (json_number(f.key_columns, "ops_per_word") != 32) continue;
        if (!usable(f.value, 0, max_rate)) continue;
        const double w = json_number(f.key_columns, "words");
        if (!usable(w, 1, 1e12) || w <= words) continue;
        const int band = band_index(memory_band(bands, w * mflops_word_bytes));
        // Index 3 is memory and -1 no single level; a rate from either could be held down by
        // bandwidth, so it is no compute roof.
        if (band < 0 || band > 2) continue;
        words = w;
        rate = f.value;
    }
    ComputeRoof roof = {NAN, source_of(run, ""), ""};
    if (words < 0) {
        // A record without cache sizes and one without a fitting test both end here, and the rule
        // of its bands tells them apart. A non-empty why_none is what take_roofs goes by.
        roof.why_none = bands.rule == band_rule_none ? "the record does not say its cache sizes"
                                                     : "no 32-operation test in the caches";
        return roof;
    }
    roof.flops_per_second = rate * 1e6;
    roof.source.figure =
        format_text(words == 1 ? "32 ops %.0f word (%s)" : "32 ops %.0f words (%s)", words,
                    memory_band(bands, words * mflops_word_bytes).c_str());
    return roof;
}

// A figure placed under its scope's roofs.
void place(RoofPoint* point, const RoofSet& roofs, const std::string& memory_program) {
    point->roof = NAN;
    point->share = NAN;
    double bandwidth = NAN;
    std::string band = point->band;
    if (band == "cache or memory") band = "memory";  // beyond the caches named
    const int index = band_index(band);
    // The order matters: a run without cache sizes is named before a missing memory run, and that
    // before a single missing band. The reason concerns the bandwidth roof only, as the compute
    // roof is looked at afterwards.
    if (point->band == "all")
        point->why_none = "its run does not say its cache sizes";
    else if (!roofs.bandwidth)
        point->why_none = "no " + memory_program + " run";
    else if (index >= 0 && std::isnan(roofs.bands[index].bytes_per_second))
        point->why_none = "no " + band + " roof";
    else if (index >= 0)
        bandwidth = roofs.bands[index].bytes_per_second * point->intensity;
    const double compute = roofs.compute[point->precision].flops_per_second;
    if (!std::isnan(bandwidth)) {
        point->roof = bandwidth;
        point->bound = point->band == "cache or memory" ? "memory?" : band;
    }
    // With 2e10 bytes per second and 0.25 flops per byte the bandwidth roof is 5e9, so a compute
    // roof of 2e10 leaves it in place and one of 4e9 replaces it. The NaN test is needed because a
    // comparison with NaN is false. At equal values the band remains the bound.
    if (!std::isnan(compute) && (std::isnan(point->roof) || compute < point->roof)) {
        point->roof = compute;
        point->bound = "compute";
    }
    // A rate of 4e9 under a roof of 5e9 has the share 0.8. A roof of 0, which a recorded rate of 0
    // can give, leaves the share NaN instead of dividing by it.
    if (!std::isnan(point->roof) && point->roof > 0)
        point->share = point->flops_per_second / point->roof;
}

RoofPoint point_of(const ReportRun& run, int scope, int precision, const std::string& name,
                   double rate, double flops, double read, double written, double footprint,
                   const MemoryBands& bands, int count_writes) {
    RoofPoint point;
    point.program = json_text(run.record, "program");
    point.name = name;
    point.label = point.program + " " + name;
    point.scope = scope;
    point.precision = precision;
    point.flops_per_second = rate * 1e6;
    point.flops = flops;
    point.read_bytes = read;
    point.written_bytes = written;
    // `flops`, `read` and `written` must be counts for the same step, since their ratio is the
    // intensity. Leaving the writes out makes the intensity higher and with it the bandwidth roof.
    point.intensity = flops_per_byte(flops, read + (count_writes ? written : 0));
    point.footprint = footprint;
    point.band = memory_band(bands, footprint);
    point.roof = NAN;
    point.share = NAN;
    point.source = source_of(run, name);
    return point;
}

void mflops_points(const ReportRun& run, int scope, int precision, int count_writes,
                   std::vector<RoofPoint>* points) {
    const MemoryBands bands = record_memory_bands(run.record);
    for (const Figure& f : run_figures(run.record)) {
        if (f.table != "tests" || f.measure != "mflops" || !std::isfinite(f.value)) continue;
        const double ops = json_number(f.key_columns, "ops_per_word");
        const double words = json_number(f.key_columns, "words");
        if (!usable(ops, 1, 1000) || !usable(words, 1, 1e12) || !usable(f.value, 0, max_rate))
            continue;
        // A step is one word, read and written once, so counting writes doubles the bytes. The
        // footprint is that of the words alone.
        points->push_back(point_of(
            run, scope, precision,
            format_text(words == 1 ? "%.0f ops %.0f word" : "%.0f ops %.0f words", ops, words),
            f.value, ops, mflops_word_bytes, mflops_word_bytes, words * mflops_word_bytes, bands,
            count_writes));
    }
}

void loops_points(const ReportRun& run, int scope, int precision, int count_writes,
                  std::vector<RoofPoint>* points) {
    const MemoryBands bands = record_memory_bands(run.record);
    const Json& table = json_member(json_member(run.record, "figures"), "kernels");
    const Json& rows = json_member(table, "rows");
    // A missing "figures" or "kernels" arrives here as null, so such a run adds no points.
    if (!rows.is_array()) return;
    for (const Json& row : rows) {
        const double part = json_number(row, "part"), kernel = json_number(row, "kernel");
        const double span = json_number(row, "span");
        // An absent part, kernel or span reads as 0 and fails its range, but 0 is an accepted
        // rate, so the presence of "mflops" has to be asked for. The ranges also keep the later
        // casts to int defined.
        if (!json_has_number(row, "mflops") || !usable(part, 1, 3) || !usable(kernel, 1, 24) ||
            !usable(span, 1, 100000))
            continue;
        const double rate = json_number(row, "mflops");
        if (!usable(rate, 0, max_rate)) continue;
        const KernelTraffic* traffic = kernel_traffic((int)kernel);
        // The cast cuts a kernel of 2.5 down to 2; comparing with the uncut number refuses such a
        // row.
        if (traffic == nullptr || traffic->kernel != kernel) continue;
        points->push_back(point_of(run, scope, precision,
                                   format_text("p%.0f k%.0f span %.0f", part, kernel, span), rate,
                                   traffic->flops, traffic->read_bytes, traffic->written_bytes,
                                   traffic->footprint((int)span), bands, count_writes));
    }
}

// A record without a usable team size counts as one thread. The range is tested before the cast,
// as a double too large for an int has no defined conversion.
int team_of(const Json& record) {
    const Json& openmp = json_member(record, "openmp");
    return json_has_number(openmp, "team_size") && usable(json_number(openmp, "team_size"), 1, 1e6)
               ? (int)json_number(openmp, "team_size")
               : 1;
}

}  // namespace

int roofline_program(const std::string& program, int* scope, int* precision) {
    const int i = program_index(program);
    if (i < 0) return 0;
    *scope = roof_programs[i].scope;
    *precision = roof_programs[i].precision;
    return 1;
}

std::string roof_node(const Json& record) {
    const std::string node = json_text(record, "node");
    return node.empty() ? json_text(record, "host") : node;
}

namespace {

// The memory test of each scope, which gives its bandwidth roofs.
const char* const memory_programs[2] = {"RamXfer", "RamXferOMP"};

// The last run of each program in roof_programs' order; none when absent.
struct RoofRuns {
    // Borrowed from the caller of roofline_of, and needed only during that call: the result holds
    // copies of the texts and numbers.
    const ReportRun* by_program[7];
};

// The roofs: bandwidth from the memory test, compute from MFLOPS.
void take_roofs(const RoofRuns& runs, Roofline* roofline) {
    // The numbers of a fresh Roofline are not set, so all roofs of both scopes are made empty
    // first; whatever is not filled below then reads as missing.
    for (int scope = 0; scope < 2; ++scope) {
        RoofSet& roofs = roofline->roofs[scope];
        roofs.bandwidth = 0;
        roofs.team = 0;
        for (BandRoof& band : roofs.bands) band = {NAN, {"", "", 0, "", ""}};
        for (ComputeRoof& compute : roofs.compute) compute = {NAN, {"", "", 0, "", ""}, ""};
    }
    for (int scope = 0; scope < 2; ++scope) {
        const ReportRun* run = runs.by_program[scope];
        if (run == nullptr)
            roofline->notes.push_back(format_text("no %s run: no bandwidth roofs for %s",
                                                  memory_programs[scope],
                                                  scope ? "the team" : "one thread"));
        else
            take_bandwidth(*run, &roofline->roofs[scope], &roofline->notes);
    }
    struct ComputeFrom {
        int program, scope, precision;
    };
    // The first number is an index into roof_programs. One thread in double has no entry, and its
    // reason is set after the loop.
    const ComputeFrom computes[3] = {{2, roof_one_thread, roof_single},
                                     {3, roof_team, roof_single},
                                     {4, roof_team, roof_double}};
    for (const ComputeFrom& from : computes) {
        ComputeRoof& roof = roofline->roofs[from.scope].compute[from.precision];
        const ReportRun* run = runs.by_program[from.program];
        if (run == nullptr) {
            // A program without a run leaves its reason in the roof alone; a run that yields no
            // roof is also told in the notes.
            roof.why_none = std::string("no ") + roof_programs[from.program].name + " run";
            continue;
        }
        roof = compute_roof(*run);
        if (!roof.why_none.empty())
            roofline->notes.push_back(std::string(roof_programs[from.program].name) + ": " +
                                      roof.why_none + ": no compute roof from it");
    }
    roofline->roofs[roof_one_thread].compute[roof_double].why_none =
        "the suite measures no double-precision rate of one thread";
}

// The figures of MFLOPS and the loops, each placed under its scope's roofs.
void take_points(const RoofRuns& runs, int count_writes, Roofline* roofline) {
    for (int i = 2; i < 7; ++i) {
        const ReportRun* run = runs.by_program[i];
        if (run == nullptr) continue;
        const RoofProgram& program = roof_programs[i];
        // Only the points this run adds are placed, because the earlier ones belong to other
        // programs and may be of the other scope.
        const size_t before = roofline->points.size();
        if (i < 5)
            mflops_points(*run, program.scope, program.precision, count_writes, &roofline->points);
        else
            loops_points(*run, program.scope, program.precision, count_writes, &roofline->points);
        const RoofSet& roofs = roofline->roofs[program.scope];
        for (size_t p = before; p < roofline->points.size(); ++p)
            place(&roofline->points[p], roofs, memory_programs[program.scope]);
        // The points stay under these roofs even so; the note tells the reader that 8 threads,
        // say, are measured against the bandwidth of 16.
        if (program.scope == roof_team && roofs.bandwidth && team_of(run->record) != roofs.team)
            roofline->notes.push_back(format_text(
                "%s ran %d threads, RamXferOMP %d: its bandwidth roofs are another team's",
                program.name, team_of(run->record), roofs.team));
    }
}

// What makes a roof lower than the machine's limit, said where it shows.
void roof_limit_notes(const RoofRuns& runs, Roofline* roofline) {
    for (int scope = 0; scope < 2; ++scope) {
        const RoofSet& roofs = roofline->roofs[scope];
        const double l1 = roofs.bands[0].bytes_per_second, l2 = roofs.bands[1].bytes_per_second;
        // False when either roof is NaN, so a missing band brings no note.
        if (roofs.bandwidth && l1 < l2)
            roofline->notes.push_back(
                std::string(memory_programs[scope]) + ": the L1 roof is below the L2 roof" +
                (scope == roof_team ? ": at the smallest sizes the team's fork and join of "
                                      "each pass weighs more than the cache"
                                    : ""));
    }
    int above = 0;
    // Adds 1 for each share above 1; a NaN share compares false and is not counted.
    for (const RoofPoint& point : roofline->points) above += point.share > 1.0;
    if (above > 0)
        roofline->notes.push_back(format_text(
            "%d figure%s above 100 %% of %s roof: a roof is the median of its band or the "
            "32-operation rate, not the best the machine can do, and a kernel may keep more "
            "of its data in registers than the table counts",
            above, above == 1 ? " is" : "s are", above == 1 ? "its" : "their"));
    const ComputeRoof& one_double = roofline->roofs[roof_one_thread].compute[roof_double];
    if (runs.by_program[5] != nullptr)
        roofline->notes.push_back("Loops: no compute roof in double precision (" +
                                  one_double.why_none + "); bandwidth roofs only");
}

}  // namespace

// The pointers must not be null. Of two runs of one program the later in `runs` is used, and
// programs outside the table are passed over.
Roofline roofline_of(const std::vector<const ReportRun*>& runs, const std::string& node,
                     int count_writes) {
    Roofline roofline;
    roofline.count_writes = count_writes;
    roofline.node = node;
    roofline.given_flops = 0;
    roofline.given_bytes = 0;
    RoofRuns last = {};
    for (const ReportRun* run : runs) {
        const int i = program_index(json_text(run->record, "program"));
        if (i >= 0) last.by_program[i] = run;
    }
    take_roofs(last, &roofline);
    take_points(last, count_writes, &roofline);
    roof_limit_notes(last, &roofline);
    return roofline;
}

void roof_picker_begin(RoofPicker* picker, const std::string& node, const std::string& series) {
    picker->node = node;
    picker->series = series;
    picker->nodes.clear();
    picker->nodes_left_out = 0;
    picker->not_completed = 0;
    picker->from_text = 0;
}

// Filters first and counts after: a run of another program, node or series leaves no trace, while
// one that matches but comes from a text log or did not complete is counted. `run` is moved from
// only when it is kept; otherwise it is left as it was.
void roof_pick(RoofPicker* picker, ReportRun* run) {
    const Json& record = run->record;
    const int i = program_index(json_text(record, "program"));
    if (i < 0) return;
    const std::string node = roof_node(record);
    if (!picker->node.empty() && node != picker->node) return;
    if (!picker->series.empty() && json_text(record, "series") != picker->series) return;
    if (run->from_text) {
        ++picker->from_text;
        return;
    }
    if (json_text(record, "status") != "completed") {
        ++picker->not_completed;
        return;
    }
    RoofPick* pick = nullptr;
    for (RoofPick& each : picker->nodes)
        if (each.node == node) pick = &each;
    if (pick == nullptr) {
        // Counts runs, not nodes: three runs of a node beyond the bound add 3. Nodes already held
        // go on taking newer runs.
        if (picker->nodes.size() >= roofline_max_nodes) {
            ++picker->nodes_left_out;
            return;
        }
        picker->nodes.emplace_back();
        // The pointer stays good for the rest of the call because nothing is added to `nodes`
        // after this.
        pick = &picker->nodes.back();
        pick->node = node;
        for (int p = 0; p < 7; ++p) {
            pick->have[p] = 0;
            pick->start[p] = 0;
        }
    }
    // The newest by its start time; of two that started together, the later read.
    long long start = 0;
    // A start time that cannot be read sorts before every real one, so such a run is kept only
    // until a dated one comes.
    if (!record_time(json_text(record, "start_time"), &start)) start = -(1LL << 62);
    if (pick->have[i] && start < pick->start[i]) return;
    pick->have[i] = 1;
    pick->start[i] = start;
    // Comes last because `record` refers into `run`, which is not to be read after the move.
    pick->runs[i] = std::move(*run);
}
