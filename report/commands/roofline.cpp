// The roofline command: the table, csv and JSON of model/roofline.h, its
// charts with gnuplot and its section of the page.
//
// The charts are made as plot makes its pictures: the node's name and
// every other text of a record reach a script only as one quoted printable
// line (gnuplot_text.h), the figures only through data files, and every
// file is made in a private folder and renamed into place.
#include "report/commands/roofline.h"

#include <stdio.h>
#include <string.h>

#include <cmath>
#include <map>

#include "report/commands/gnuplot_text.h"
#include "report/commands/page.h"
#include "report/commands/picture_files.h"
#include "report/model/roofline_kernels.h"
#include "report/model/terminal_text.h"
#include "report/read/input_files.h"
#include "report/read/read_files.h"
#include "support/format_text.h"

namespace {

// What a number is shown as: a rate in 9 columns, an intensity in 8.
std::string rate_text(double mflops) {
    // NaN marks a rate that is not known, such as the roof of a figure that has none, and gives
    // "-" so the table keeps its column.
    if (std::isnan(mflops)) return "-";
    // The limit is 99.95 and not 100 because "%.1f" would round 99.97 up to "100.0"; that value
    // goes on to "%.0f" and reads "100", while 99.94 still reads "99.9".
    if (mflops < 99.95) return format_text("%.1f", mflops);
    if (mflops < 1e9) return format_text("%.0f", mflops);
    // From 1e9 MFLOPS on, plain digits would outgrow the 9 columns; 2.5e9 becomes "2.50e+09", 8
    // characters.
    return format_text("%.2e", mflops);
}
// Three significant digits keep small and large intensities within 8 columns: 1.0/12 gives
// "0.0833" and 1234 gives "1.23e+03".
std::string intensity_text(double intensity) { return format_text("%.3g", intensity); }
std::string gb_text(double bytes) { return format_text("%.4g GB/s", bytes / 1e9); }
std::string gflops_text(double flops) { return format_text("%.4g GFLOPS", flops / 1e9); }

// "RamXfer results.jsonl:5, 2027-01-04T02:22:57+00:00: FIGURE", escaped.
std::string source_text(const RoofSource& source) {
    // A source with an empty figure ends after the start time, without the colon; roof_lines uses
    // this to name a run once for several figures.
    return source.program + " " + terminal_text(source.file) + format_text(":%d", source.line) +
           ", " + terminal_text(source.start_time) +
           (source.figure.empty() ? "" : ": " + source.figure);
}

// The roofs of one scope as indented text: bandwidth per band, compute per precision, then the
// ridge points computed from the two. A roof whose figure is NaN is still listed, as "none" with
// the reason beside it. The overload further down, which takes a ChartPlot, draws the same roofs
// as lines.
std::string roof_lines(const RoofSet& roofs) {
    std::string out;
    if (roofs.bandwidth) {
        // One run gives every band: named once, each band with its figure.
        RoofSource run = roofs.bands[0].source;
        // run is a copy, so emptying its figure leaves band 0's own source intact for the loop
        // below.
        run.figure = "";
        out += folded_lines("  ", 4, "bandwidth from " + source_text(run) + ":");
        for (int b = 0; b < 4; ++b) {
            const BandRoof& band = roofs.bands[b];
            const std::string value =
                std::isnan(band.bytes_per_second) ? "none" : gb_text(band.bytes_per_second);
            // 26 is the width of the lead in front of the text: 2 spaces, 8 for the name, 14 for
            // the value and 2 spaces. It has to change together with the format; the compute lines
            // below use the same layout.
            out += folded_lines(format_text("  %-8s%14s  ", roof_band_names[b], value.c_str()), 26,
                                std::isnan(band.bytes_per_second)
                                    ? "no size of the run in " + std::string(roof_band_names[b])
                                    : band.source.figure);
        }
    }
    for (int p = 0; p < 2; ++p) {
        const ComputeRoof& compute = roofs.compute[p];
        const std::string value =
            std::isnan(compute.flops_per_second) ? "none" : gflops_text(compute.flops_per_second);
        // A missing compute roof shows its why_none where a known one shows the run it came from.
        out += folded_lines(
            format_text("  %-8s%14s  ", roof_precision_names[p], value.c_str()), 26,
            std::isnan(compute.flops_per_second) ? compute.why_none : source_text(compute.source));
    }
    // Where each band's roof meets the compute roof of each precision.
    std::string ridges;
    // A ridge point is compute divided by bandwidth: 8 GFLOPS over 16 GB/s gives 0.5 flops/B. Left
    // of it the band's slope is the lower roof, right of it the compute roof is. Both roofs are
    // needed, so a precision without a compute roof adds nothing here.
    for (int p = 0; p < 2; ++p) {
        const double compute = roofs.compute[p].flops_per_second;
        if (std::isnan(compute) || !roofs.bandwidth) continue;
        for (int b = 0; b < 4; ++b) {
            const double bandwidth = roofs.bands[b].bytes_per_second;
            // A band of zero would divide by zero below, so it is skipped like one without a
            // figure.
            if (std::isnan(bandwidth) || !(bandwidth > 0)) continue;
            ridges += (ridges.empty() ? "" : ", ") + std::string(roof_precision_names[p]) + " " +
                      roof_band_names[b] + " " + intensity_text(compute / bandwidth);
        }
    }
    const std::string lead = "  ridge points, flops/B: ";
    if (!ridges.empty()) out += folded_lines(lead, lead.size(), ridges);
    return out;
}

// Indexed by scope, so the order has to match the 0 and 1 the scope loops count through and the
// value of roof_team.
const char* const scope_headings[2] = {"One thread", "The team"};

std::string team_heading(const Roofline& roofline, int scope) {
    std::string heading = scope_headings[scope];
    // The thread count is added only when it is known; a team of 0 leaves the plain heading.
    if (scope == roof_team && roofline.roofs[scope].team > 0)
        heading += format_text(" (RamXferOMP %d thread%s)", roofline.roofs[scope].team,
                               roofline.roofs[scope].team == 1 ? "" : "s");
    return heading;
}

// share is a fraction: 0.4567 reads "45.7 %", and NaN, a figure without a share, reads "-".
std::string percent_text(double share) {
    return std::isnan(share) ? "-" : format_text("%.1f %%", share * 100);
}

}  // namespace

// Builds the whole report as one string, so the command can print it and roofline_page_section can
// put the same text into the page. For each scope the roofs come first and then one table per
// program.
std::string roofline_text(const Roofline& roofline) {
    std::string out = "Roofline of " + shown_text(roofline.node, 64) + "\n";
    out += folded_lines("", 0,
                        roofline.count_writes
                            ? "Intensity is flops per byte read and written; the bandwidth "
                              "roofs are bytes read per second as the memory test counts them. "
                              "Every roof is from this machine's own runs (docs/roofline.md)."
                            : "Intensity is flops per byte read, the bytes the memory test "
                              "counts (it counts no write); roofs from this machine's own runs "
                              "(docs/roofline.md).");
    // Zero stands for a peak that was not given, so either one can appear alone.
    if (roofline.given_flops > 0 || roofline.given_bytes > 0) {
        std::string given;
        if (roofline.given_flops > 0) given += gflops_text(roofline.given_flops);
        if (roofline.given_bytes > 0)
            given += (given.empty() ? "" : ", ") + gb_text(roofline.given_bytes);
        out += folded_lines("Given, not measured: ", 4,
                            given + " (drawn apart on the charts, no share taken of them)");
    }
    for (int scope = 0; scope < 2; ++scope) {
        int figures = 0;
        // The comparison gives 0 or 1, so the |= leaves figures at 1 once any point lies in this
        // scope.
        for (const RoofPoint& point : roofline.points) figures |= point.scope == scope;
        const RoofSet& roofs = roofline.roofs[scope];
        const int roofs_known = roofs.bandwidth || !std::isnan(roofs.compute[0].flops_per_second) ||
                                !std::isnan(roofs.compute[1].flops_per_second);
        // Roofs alone are enough to show a scope, without a table; it is left out only when it has
        // neither roofs nor figures.
        if (!figures && !roofs_known) continue;
        out += "\n" + team_heading(roofline, scope) + "\n";
        out += roof_lines(roofs);
        std::string program;
        for (const RoofPoint& point : roofline.points) {
            if (point.scope != scope) continue;
            // A new table starts whenever the program changes, the first one because program
            // begins empty. The points of one program must therefore stand together within a
            // scope, or its heading would appear again. The precision in the heading is that of
            // the table's first point.
            if (point.program != program) {
                program = point.program;
                out +=
                    "\n" + program + " (" + roof_precision_names[point.precision] + " precision)\n";
                out += format_text("  %-21s%8s%9s%10s%10s  %s\n", "figure", "flops/B", "MFLOPS",
                                   "roof", "% of roof", "bound by");
            }
            // Without a roof the last column gives the reason instead of the bound, beside a "-"
            // in the roof column.
            const std::string bound = std::isnan(point.roof) ? point.why_none : point.bound;
            // Rates are held in flops per second and shown in MFLOPS. A NaN roof stays NaN through
            // the division, so rate_text still turns it into "-".
            out += format_text("  %-21s%8s%9s%10s%10s  %s\n", point.name.c_str(),
                               intensity_text(point.intensity).c_str(),
                               rate_text(point.flops_per_second / 1e6).c_str(),
                               rate_text(point.roof / 1e6).c_str(),
                               percent_text(point.share).c_str(), bound.c_str());
        }
    }
    if (!roofline.notes.empty()) {
        out += "\nNotes:\n";
        for (const std::string& note : roofline.notes) out += folded_lines("  ", 4, note);
    }
    return out;
}

// One row per figure; the roofs' own sources and the notes have no column here, which is why
// roofline_command prints the notes to stderr beside it.
std::string roofline_csv(const Roofline& roofline) {
    std::string out =
        "node,scope,precision,program,figure,mflops,flops,read_bytes,written_bytes,"
        "intensity,footprint_bytes,band,roof_mflops,percent_of_roof,bound_by,file,"
        "line,start_time\n";
    for (const RoofPoint& p : roofline.points) {
        // "%.17g" gives enough digits to read the same double back. A missing roof or share leaves
        // its field empty, so the row keeps its number of columns, and bound_by then holds the
        // reason. The order of the fields must follow the header line above.
        out += csv_field(roofline.node) + "," + roof_scope_names[p.scope] + "," +
               roof_precision_names[p.precision] + "," + csv_field(p.program) + "," +
               csv_field(p.name) +
               format_text(",%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,", p.flops_per_second / 1e6,
                           p.flops, p.read_bytes, p.written_bytes, p.intensity, p.footprint) +
               csv_field(p.band) + "," +
               (std::isnan(p.roof) ? std::string() : format_text("%.17g", p.roof / 1e6)) + "," +
               (std::isnan(p.share) ? std::string() : format_text("%.17g", p.share * 100)) + "," +
               csv_field(std::isnan(p.roof) ? p.why_none : p.bound) + "," +
               csv_field(p.source.file) + format_text(",%d,", p.source.line) +
               csv_field(p.source.start_time) + "\n";
    }
    return out;
}

namespace {

// The texts go in as they are, without terminal_text: the JSON writer does its own escaping when
// roofline_json dumps the object.
Json source_json(const RoofSource& source) {
    return {{"program", source.program},
            {"file", source.file},
            {"line", source.line},
            {"start_time", source.start_time},
            {"figure", source.figure}};
}

// JSON has no NaN, so a figure that is not known becomes null; a default-made Json is null.
Json number_or_null(double value) { return std::isnan(value) ? Json() : Json(value); }

}  // namespace

// Holds more than the csv does: the roofs with the runs they come from, the given peaks and the
// notes. Rates stay in flops and bytes per second here, and the share stays a fraction, where the
// csv has MFLOPS and percent.
std::string roofline_json(const Roofline& roofline) {
    Json out = Json::object();
    out["node"] = roofline.node;
    out["intensity"] =
        roofline.count_writes ? "flops per byte read and written" : "flops per byte read";
    Json roofs = Json::array();
    for (int scope = 0; scope < 2; ++scope) {
        const RoofSet& set = roofline.roofs[scope];
        // A scope without a bandwidth run lists no bands at all; with one, all four are listed,
        // and a band without a figure has null and no "from".
        if (set.bandwidth)
            for (int b = 0; b < 4; ++b) {
                Json roof = {{"scope", roof_scope_names[scope]},
                             {"kind", "bandwidth"},
                             {"band", roof_band_names[b]},
                             {"bytes_per_second", number_or_null(set.bands[b].bytes_per_second)}};
                if (!std::isnan(set.bands[b].bytes_per_second))
                    roof["from"] = source_json(set.bands[b].source);
                roofs.push_back(roof);
            }
        for (int p = 0; p < 2; ++p) {
            const ComputeRoof& compute = set.compute[p];
            Json roof = {{"scope", roof_scope_names[scope]},
                         {"kind", "compute"},
                         {"precision", roof_precision_names[p]},
                         {"flops_per_second", number_or_null(compute.flops_per_second)}};
            // Each compute roof carries either "from" or "why_none", so a reader can tell which to
            // expect from whether the rate is null.
            if (std::isnan(compute.flops_per_second))
                roof["why_none"] = compute.why_none;
            else
                roof["from"] = source_json(compute.source);
            roofs.push_back(roof);
        }
    }
    out["roofs"] = roofs;
    // A peak that was not given is 0 in the Roofline and null here, so it can't be taken for a
    // roof of zero.
    out["given"] = {
        {"flops_per_second", roofline.given_flops > 0 ? Json(roofline.given_flops) : Json()},
        {"bytes_per_second", roofline.given_bytes > 0 ? Json(roofline.given_bytes) : Json()}};
    Json figures = Json::array();
    for (const RoofPoint& p : roofline.points) {
        Json figure = {{"scope", roof_scope_names[p.scope]},
                       {"precision", roof_precision_names[p.precision]},
                       {"program", p.program},
                       {"figure", p.name},
                       {"flops_per_second", p.flops_per_second},
                       {"flops", p.flops},
                       {"read_bytes", p.read_bytes},
                       {"written_bytes", p.written_bytes},
                       {"intensity", p.intensity},
                       {"footprint_bytes", p.footprint},
                       {"band", p.band},
                       {"roof_flops_per_second", number_or_null(p.roof)},
                       {"share_of_roof", number_or_null(p.share)},
                       {"bound_by", std::isnan(p.roof) ? Json() : Json(p.bound)},
                       {"from", source_json(p.source)}};
        // Unlike the csv, which puts the reason into bound_by, the JSON keeps bound_by null and
        // gives the reason a key of its own.
        if (std::isnan(p.roof)) figure["why_none"] = p.why_none;
        figures.push_back(figure);
    }
    out["figures"] = figures;
    out["notes"] = roofline.notes;
    // Indents by one space and leaves non-ASCII characters as they are. The replace handler
    // matters: with the library's default, a text holding invalid UTF-8 would make dump throw
    // instead of writing a replacement character.
    return out.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// ---- charts ----

namespace {

// Indexed by band like roof_band_names, so a band keeps its colour on every chart.
const char* const band_colours[4] = {"#1f77b4", "#2ca02c", "#ff7f0e", "#d62728"};
// The dots of each group of figures: disc, square, triangle, diamond.
const int point_types[4] = {7, 5, 9, 13};

// A chart as it is put together: the roofs' data (one block per line),
// the ridge points, and the plot command so far.
struct ChartPlot {
    // Start of the name of every file of the chart, which keeps the charts' files apart in the one
    // folder they share.
    std::string name;
    // Also the ends of the roof lines, so chart_range has to set them before roof_lines runs.
    double low, high;  // the intensities shown
    // data and ridges become files of their own; plot grows by one entry per line or group of dots
    // and goes into the script last.
    std::string data, ridges, plot;
    // Blocks in data so far, which is also the gnuplot index of the next one.
    int blocks;
};

// Adds one roof line, a block of the roofs' data.
void add_roof_line(ChartPlot* chart, const std::string& block, const std::string& style,
                   const std::string& title) {
    // gnuplot takes two blank lines as the border between data sets. The block already ends in a
    // newline, so these two make the blank lines that "index" counts by.
    chart->data += block + "\n\n";
    // The first entry opens the plot command and later ones follow after a comma. The index must
    // be written before blocks is raised, or each title would stand at the next line's data.
    chart->plot += (chart->plot.empty() ? "plot " : ", ") +
                   gnuplot_quoted(chart->name + "_roofs.dat", 0) +
                   format_text(" index %d using 1:2 with lines ", chart->blocks) + style +
                   " title " + gnuplot_quoted(title, 0);
    ++chart->blocks;
}

// The intensities the chart shows: a factor of 4 beyond its figures', and
// room for every ridge point.
void chart_range(const std::vector<const RoofPoint*>& points, const RoofSet& roofs, double compute,
                 ChartPlot* chart) {
    // Needs at least one point; chart returns before this call when it has none. The intensities
    // are above zero there as well, so low / 4 stays usable on a log axis.
    double low = points[0]->intensity, high = low;
    for (const RoofPoint* p : points) {
        low = std::min(low, p->intensity);
        high = std::max(high, p->intensity);
    }
    chart->low = low / 4;
    chart->high = high * 4;
    // A ridge lies at compute / bandwidth, and twice that leaves some flat roof visible beyond it.
    // With 8 GFLOPS and a band of 2 GB/s the ridge is at 4, so high becomes at least 8. A NaN
    // bandwidth fails the comparison and widens nothing.
    if (!std::isnan(compute) && roofs.bandwidth)
        for (const BandRoof& band : roofs.bands)
            if (band.bytes_per_second > 0)
                chart->high = std::max(chart->high, 2 * compute / band.bytes_per_second);
}

// The roofs as lines: each band's slope up to the compute roof, then flat;
// the compute roof dotted; the given roofs dashed.
void roof_lines(const Roofline& roofline, const RoofSet& roofs, int precision, double compute,
                ChartPlot* chart) {
    const double low = chart->low, high = chart->high;
    if (roofs.bandwidth)
        for (int b = 0; b < 4; ++b) {
            const double bandwidth = roofs.bands[b].bytes_per_second;
            if (std::isnan(bandwidth) || !(bandwidth > 0)) continue;
            // A band's roof at an intensity is bandwidth times intensity, in GFLOPS after the
            // division: 16 GB/s at 0.1 flops/B gives 1.6.
            std::string block = format_text("%.9g %.9g\n", low, bandwidth * low / 1e9);
            // With compute at 8 GFLOPS, a band of 16 GB/s and a range of 0.1 to 4, the line runs
            // from (0.1, 1.6) to the ridge at (0.5, 8) and on flat to (4, 8). The ridge is also
            // collected for the circles drawn over the lines.
            if (!std::isnan(compute) && compute / bandwidth < high) {
                const double ridge = compute / bandwidth;
                if (ridge > low) block += format_text("%.9g %.9g\n", ridge, compute / 1e9);
                block += format_text("%.9g %.9g\n", high, compute / 1e9);
                chart->ridges += format_text("%.9g %.9g\n", ridge, compute / 1e9);
            } else {
                // Reached when there is no compute roof: chart_range has otherwise put high beyond
                // the ridge. The slope then runs to the right end uncapped.
                block += format_text("%.9g %.9g\n", high, bandwidth * high / 1e9);
            }
            add_roof_line(chart, block, format_text("lw 2 lc rgb '%s'", band_colours[b]),
                          std::string(roof_band_names[b]) + " " + gb_text(bandwidth));
        }
    if (!std::isnan(compute))
        add_roof_line(
            chart, format_text("%.9g %.9g\n%.9g %.9g\n", low, compute / 1e9, high, compute / 1e9),
            "lw 1 lc rgb '#000000' dt 3",
            std::string(roof_precision_names[precision]) + " compute " + gflops_text(compute));
    // The given roofs are drawn across the whole range and don't cut the measured lines or each
    // other, so they add no ridge point. Two points are enough, as a fixed bandwidth is a straight
    // line on log axes.
    if (roofline.given_bytes > 0)
        add_roof_line(chart,
                      format_text("%.9g %.9g\n%.9g %.9g\n", low, roofline.given_bytes * low / 1e9,
                                  high, roofline.given_bytes * high / 1e9),
                      "lw 1 lc rgb '#888888' dt 2", "given " + gb_text(roofline.given_bytes));
    if (roofline.given_flops > 0)
        add_roof_line(chart,
                      format_text("%.9g %.9g\n%.9g %.9g\n", low, roofline.given_flops / 1e9, high,
                                  roofline.given_flops / 1e9),
                      "lw 1 lc rgb '#888888' dt 4", "given " + gflops_text(roofline.given_flops));
}

// The figures in groups, each its own data file and dots: the Livermore
// kernels by part (labelled "k12"), the MFLOPS tests together (labelled
// "2 ops 1e+05"). Group name -> its data.
std::map<std::string, std::string> point_groups(const std::vector<const RoofPoint*>& points) {
    // A map keeps the groups sorted by name, so the same figures get the same file numbers and
    // dots on each run.
    std::map<std::string, std::string> groups;
    for (const RoofPoint* p : points) {
        std::string group = "figures", label = p->name;
        // In these names the first word, less its first character, is the part and the second word
        // is the label: a name starting "x2 k12 " goes to "part 2" as "k12". If no second space
        // follows, the label runs to the end of the name.
        if (p->program.compare(0, 5, "Loops") == 0) {
            const size_t space = label.find(' '), second = label.find(' ', space + 1);
            group = "part " + label.substr(1, space - 1);
            label = label.substr(space + 1, second - space - 1);
        } else {
            // Keeps the name up to and including "ops" and adds the footprint in words, rounded to
            // one digit: "2 ops ..." with a footprint of 100000 words becomes "2 ops 1e+05". Names
            // without " ops " keep their full text.
            const size_t ops = label.find(" ops ");
            if (ops != std::string::npos)
                label = label.substr(0, ops + 4) +
                        format_text(" %.0e", p->footprint / mflops_word_bytes);
        }
        // One line per point: intensity, GFLOPS, label. chart reads columns 1 and 2 for the dots
        // and all three for the labels, so this order has to match its "using" lists.
        groups[group] += format_text("%.9g %.9g ", p->intensity, p->flops_per_second / 1e9) +
                         gnuplot_data_label(label, 24) + "\n";
    }
    return groups;
}

// The script and data of one chart: the roofs of `scope` and `precision`,
// the ridge points, the figures as labelled dots.
int chart(const Roofline& roofline, int scope, int precision, PictureFiles* files,
          std::string* name_out, std::string* error) {
    // Log axes can't show zero or less, so such figures are left out; NaN fails the comparisons
    // and drops out too.
    std::vector<const RoofPoint*> points;
    for (const RoofPoint& p : roofline.points)
        if (p.scope == scope && p.precision == precision && p.intensity > 0 &&
            p.flops_per_second > 0)
            points.push_back(&p);
    // Nothing to draw is no failure: the result is 1 with *name_out untouched, and draw_charts
    // takes the empty name as no chart.
    if (points.empty()) return 1;
    ChartPlot chart;
    // Built from fixed words alone, for example "roofline_team_" and the precision's name, so no
    // text of a record gets into a file name.
    chart.name = std::string("roofline_") + (scope ? "team" : "one_thread") + "_" +
                 roof_precision_names[precision];
    chart.blocks = 0;
    const std::string& name = chart.name;
    const RoofSet& roofs = roofline.roofs[scope];
    const double compute = roofs.compute[precision].flops_per_second;
    // The range comes first, since roof_lines ends its lines at low and high.
    chart_range(points, roofs, compute, &chart);
    roof_lines(roofline, roofs, precision, compute, &chart);
    // Every data file has to be written before picture_gnuplot runs at the end, because the script
    // reads them by name.
    if (!picture_file_write(files, name + "_roofs.dat", chart.data, error)) return 0;
    int group_number = 0;
    for (const auto& group : point_groups(points)) {
        // The file carries a number and not the group's name, which goes into the script only as a
        // quoted title.
        const std::string file = name + format_text("_points%d.dat", ++group_number);
        if (!picture_file_write(files, file, group.second, error)) return 0;
        // A chart may have figures but no roof line at all, and then the first group has to open
        // the plot command. The dots repeat after four groups: the fifth is a disc again.
        chart.plot += (chart.plot.empty() ? "plot " : ", ") + gnuplot_quoted(file, 0) +
                      format_text(" using 1:2 with points pt %d ps 0.9 lc rgb '#444444' title ",
                                  point_types[(group_number - 1) % 4]) +
                      gnuplot_quoted(group.first, 0);
        // The same file is plotted a second time for the labels, moved a little off the dots.
        // noenhanced keeps characters such as "_" and "^" from being read as markup, and notitle
        // keeps the labels out of the key.
        chart.plot += ", " + gnuplot_quoted(file, 0) +
                      " using 1:2:3 with labels offset 0.5,0.3 left font ',7' noenhanced notitle";
    }
    const std::string title = "Roofline of " + gnuplot_line(roofline.node, 64) + ": " +
                              roof_scope_names[scope] + ", " + roof_precision_names[precision] +
                              " precision";
    // With both axes logarithmic, slopes of different bandwidths become parallel lines, and
    // figures that lie orders of magnitude apart fit on one chart.
    std::string body = "set logscale xy\nset grid\nset key outside right top noenhanced\n";
    body += "set title " + gnuplot_quoted(title, 96) + " noenhanced\n";
    body += roofline.count_writes ? "set xlabel 'flops per byte read and written'\n"
                                  : "set xlabel 'flops per byte read'\n";
    body += "set ylabel 'GFLOPS'\n";
    // Pins the axis to the range the roof lines were computed for; only the vertical axis is left
    // to gnuplot.
    body += format_text("set xrange [%.9g:%.9g]\n", chart.low, chart.high);
    // The points above have already opened the plot command, so a comma is enough here. Without
    // ridges neither the file nor the entry is made.
    if (!chart.ridges.empty()) {
        if (!picture_file_write(files, name + "_ridges.dat", chart.ridges, error)) return 0;
        chart.plot += ", " + gnuplot_quoted(name + "_ridges.dat", 0) +
                      " using 1:2 with points pt 6 ps 2 lc rgb '#000000' title 'ridge points'";
    }
    body += chart.plot + "\n";
    // The name is handed back only after gnuplot has succeeded, so a name in draw_charts' list
    // stands for a finished picture.
    if (!picture_gnuplot(files, name, picture_script(name, body, "960,600"), error)) return 0;
    *name_out = name;
    return 1;
}

// Every chart of the roofline into files->work; the names drawn.
int draw_charts(const Roofline& roofline, PictureFiles* files, std::vector<std::string>* names,
                std::string* error) {
    // At most four charts, one per scope and precision. The first failure ends the drawing with
    // its reason in *error; names may then hold the charts done before it.
    for (int scope = 0; scope < 2; ++scope)
        for (int precision = 0; precision < 2; ++precision) {
            std::string name;
            if (!chart(roofline, scope, precision, files, &name, error)) return 0;
            if (!name.empty()) names->push_back(name);
        }
    return 1;
}

}  // namespace

// Runs begin, draw and end in that order. picture_files_end is called after a failed drawing as
// well, with ok and the reason, and its result is what the caller gets.
int plot_roofline(const Roofline& roofline, const std::string& folder, std::string* text) {
    PictureFiles files;
    if (!picture_files_begin(&files, folder, 1, text)) return 0;
    std::vector<std::string> names;
    std::string error;
    int ok = draw_charts(roofline, &files, &names, &error);
    return picture_files_end(&files, ok, error, names, "no figures to draw under roofs\n", text);
}

// ---- the page and show ----

namespace {

// The roofline of the runs' commonest machine, from the newest run of each
// program there; 0 when none is of a roofline program.
int roofline_of_runs(const std::vector<const ReportRun*>& runs, Roofline* roofline) {
    RoofPicker picker;
    roof_picker_begin(&picker, "", "");
    for (const ReportRun* run : runs) {
        // roof_pick takes a run it may change, while the report's runs are const here, so each is
        // copied first.
        ReportRun copy = *run;
        roof_pick(&picker, &copy);
    }
    // Machines are ranked by how many of their slots hold a run, not by how many runs they have. A
    // tie goes to the machine met first, and one with no slot filled can't win, as its count has
    // to exceed 0.
    const RoofPick* best = nullptr;
    int most = 0;
    for (const RoofPick& pick : picker.nodes) {
        int count = 0;
        for (int have : pick.have) count += have;
        if (count > most) {
            most = count;
            best = &pick;
        }
    }
    if (best == nullptr) return 0;
    // These are pointers into picker, which has to stay alive and unchanged until roofline_of has
    // used them.
    std::vector<const ReportRun*> chosen;
    for (int i = 0; i < 7; ++i)
        if (best->have[i]) chosen.push_back(&best->runs[i]);
    *roofline = roofline_of(chosen, best->node);
    return 1;
}

// Tells whether any figure can be set against a roof; roofline_page_section leaves the whole
// section out when none can.
int has_roof(const Roofline& roofline) {
    for (const RoofPoint& point : roofline.points)
        if (!std::isnan(point.roof)) return 1;
    return 0;
}

}  // namespace

// Returns the section as HTML, or an empty string when the shown runs give no roofline. The charts
// are drawn in the caller's work folder and copied into the text, so the page doesn't refer to
// their files.
std::string roofline_page_section(const ReportInput& input, const std::vector<int>& shown,
                                  const std::string& work) {
    std::vector<const ReportRun*> runs;
    // Run numbers count from 1, so run 3 is runs[2]; numbers out of range are passed over.
    for (int number : shown)
        if (number >= 1 && (size_t)number <= input.runs.size())
            runs.push_back(&input.runs[(size_t)number - 1]);
    Roofline roofline;
    if (!roofline_of_runs(runs, &roofline) || !has_roof(roofline)) return "";
    std::string html = "<h2>Roofline</h2>\n";
    // Filled by hand instead of through picture_files_begin: the folder is the caller's, so
    // nothing is renamed into place or removed here.
    PictureFiles files;
    files.folder = work;
    files.work = work;
    std::vector<std::string> names;
    std::string error;
    // A failed drawing costs only the pictures: the reason takes their place and the table below
    // is still written.
    if (!draw_charts(roofline, &files, &names, &error)) {
        html += "<p>" + html_escaped(terminal_text(error)) + "</p>\n";
    } else {
        for (const std::string& name : names) {
            std::string svg;
            if (!picture_file_read(work + "/" + name + ".svg", &svg)) continue;
            // Whatever stands before the svg element, such as an XML declaration, has no place
            // inside an HTML body and is cut off.
            const size_t start = svg.find("<svg");
            html += "<div class=\"chart\">" +
                    (start == std::string::npos ? svg : svg.substr(start)) + "</div>\n";
        }
    }
    // The pre element keeps the columns that roofline_text lines up with spaces.
    return html + "<pre class=\"roofline\">" + html_escaped(roofline_text(roofline)) + "</pre>\n";
}

// Gives pairs of a figure's name and its share with the bound, such as "45.7 % of" and the roof's
// name. The list is empty when the record's program has no part in the roofline or no figure has a
// roof.
std::vector<std::pair<std::string, std::string>> roofline_shares(
    const std::vector<const ReportRun*>& runs, const Json& record) {
    std::vector<std::pair<std::string, std::string>> shares;
    int scope = 0, precision = 0;
    // scope and precision are there because the call fills them; only its yes or no matters here.
    if (!roofline_program(json_text(record, "program"), &scope, &precision)) return shares;
    // The roofs of the machine the record ran on, with this record as its
    // program's figures.
    const std::string node = roof_node(record);
    RoofPicker picker;
    roof_picker_begin(&picker, node, "");
    for (const ReportRun* run : runs) {
        ReportRun copy = *run;
        // Other runs of the record's own program are skipped, or a newer one could supply the
        // figures in place of this record.
        if (json_text(copy.record, "program") == json_text(record, "program")) continue;
        roof_pick(&picker, &copy);
    }
    // Needs a run of another program on the same machine; the record alone is not enough to go on.
    if (picker.nodes.empty()) return shares;
    std::vector<const ReportRun*> chosen;
    for (int i = 0; i < 7; ++i)
        if (picker.nodes[0].have[i]) chosen.push_back(&picker.nodes[0].runs[i]);
    // chosen holds only the address of self, so self has to live until roofline_of returns.
    const ReportRun self = {record, "", 0, 0};
    chosen.push_back(&self);
    const Roofline roofline = roofline_of(chosen, node);
    for (const RoofPoint& point : roofline.points) {
        // The roofline also holds the figures of the other programs that supplied roofs; only the
        // record's own are returned.
        if (point.program != json_text(record, "program") || std::isnan(point.roof)) continue;
        shares.push_back({point.name, percent_text(point.share) + " of " + point.bound});
    }
    return shares;
}

// ---- the command ----

namespace {

// Handed through the reader as a void pointer and cast back in take_run, so the type here and in
// that cast must stay the same.
struct CommandContext {
    RoofPicker* picker;
};

void take_run(void* context, ReportRun* run) { roof_pick(((CommandContext*)context)->picker, run); }

// Problems go to stderr, which keeps them out of csv or JSON written to stdout.
void take_problem(void*, const ReadProblem& p) { fputs(read_problem_line(p).c_str(), stderr); }

}  // namespace

// Reads the records, settles on one machine, prints the roofline in one format and then draws the
// charts if a folder is named. Returns 0 when all went well, 1 when a file could not be read, no
// record fitted or the charts failed, and 2 when the records are of several machines.
int roofline_command(const RooflineOptions& options) {
    RoofPicker picker;
    roof_picker_begin(&picker, options.node, options.series);
    // The reader points to context and context to picker, so all three have to outlive the reading
    // loop.
    CommandContext context = {&picker};
    const ReportReader reader = {&context, take_run, take_problem};
    int ok = 1;
    std::string folder;
    const std::vector<std::string> files = record_files(options.items, &folder);
    if (!folder.empty()) fprintf(stderr, "suite-report: reading %s\n", folder.c_str());
    for (const std::string& file : files) {
        std::string why;
        // An unreadable file doesn't end the command: the rest is still read and reported, but the
        // exit status becomes 1.
        if (!read_report_stream(file, reader, &why)) {
            fprintf(stderr, "suite-report: cannot read %s: %s\n", terminal_text(file).c_str(),
                    why.c_str());
            ok = 0;
        }
    }
    if (picker.nodes.empty()) {
        fprintf(stderr,
                "suite-report: no completed run records of the suite's programs%s%s%s%s "
                "(roofline reads results.jsonl; the text logs lack the cache sizes)\n",
                options.node.empty() ? "" : " of node ", terminal_text(options.node).c_str(),
                options.series.empty() ? "" : " of series ", terminal_text(options.series).c_str());
        return 1;
    }
    // Roofs and figures of different machines can't be compared, so nothing is printed until one
    // is named. The page differs here: roofline_of_runs picks a machine by itself.
    if (picker.nodes.size() > 1) {
        std::string names;
        for (const RoofPick& pick : picker.nodes)
            names += (names.empty() ? "" : ", ") + shown_text(pick.node, 64);
        fputs(folded_lines("suite-report: the records are of several machines; name one with "
                           "--node: ",
                           4, names + (picker.nodes_left_out ? ", ..." : ""))
                  .c_str(),
              stderr);
        return 2;
    }
    const RoofPick& pick = picker.nodes[0];
    std::vector<const ReportRun*> chosen;
    for (int i = 0; i < 7; ++i)
        if (pick.have[i]) chosen.push_back(&pick.runs[i]);
    // Without reads_only, written bytes count towards the intensity; the axis label and the
    // opening lines of the report follow this choice.
    Roofline roofline = roofline_of(chosen, pick.node, options.reads_only ? 0 : 1);
    // The options are in GFLOPS and GB/s and the Roofline in plain units, so 50 becomes 5e10. A 0
    // stays 0 and still means not given.
    roofline.given_flops = options.peak_gflops * 1e9;
    roofline.given_bytes = options.peak_gbs * 1e9;
    // These notes have to be added before the output below, as all three formats take them from
    // the roofline.
    if (picker.not_completed > 0)
        roofline.notes.push_back(format_text("%d run%s that did not complete left out",
                                             picker.not_completed,
                                             picker.not_completed == 1 ? "" : "s"));
    if (picker.from_text > 0)
        roofline.notes.push_back(format_text(
            "%d run%s read from text logs left out: a log does not hold the cache sizes",
            picker.from_text, picker.from_text == 1 ? "" : "s"));
    if (options.csv) {
        fputs(roofline_csv(roofline).c_str(), stdout);
        for (const std::string& note : roofline.notes)
            fprintf(stderr, "suite-report: %s\n", note.c_str());
    } else if (options.json) {
        fputs(roofline_json(roofline).c_str(), stdout);
    } else {
        fputs(roofline_text(roofline).c_str(), stdout);
    }
    if (!options.plot_folder.empty()) {
        std::string text;
        const int drawn = plot_roofline(roofline, options.plot_folder, &text);
        // The list of files joins the report on stdout only in the plain text format. With csv or
        // JSON it goes to stderr, so a program reading stdout gets the data alone; a failure's
        // reason goes to stderr in every format.
        fputs(text.c_str(), drawn && !options.csv && !options.json ? stdout : stderr);
        if (!drawn) ok = 0;
    }
    return ok ? 0 : 1;
}
