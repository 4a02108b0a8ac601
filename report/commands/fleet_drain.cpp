/*
 * Turns the flagged cells of a fleet table into scontrol lines and writes them to a file.
 * fleet_drain_text walks the table row by row, gathers one reason from a node's flagged figures,
 * and lets the name and the reason through separate filters, because the name stands unquoted in
 * the command and the reason inside double quotes. Writing is a step of its own, and the table is
 * only read.
 */
#include "report/commands/fleet_drain.h"

#include <errno.h>

#include <cmath>

#include "platform/file_access.h"
#include "platform/file_publish.h"
#include "report/model/headline.h"
#include "report/model/records.h"
#include "support/format_text.h"

int fleet_slurm_name_ok(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '-') return 0;
    // Explicit ranges keep the test independent of the locale and refuse every byte above 127.
    for (char c : name) {
        const int plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain) return 0;
    }
    return 1;
}

std::string fleet_drain_reason(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes above 127 are negative and fall below ' '; where unsigned,
        // they lie above '~'. Either way each becomes '?'.
        if (c == '"' || c == '\\' || c == '$' || c == '`' || c == '!')
            out += '_';
        else if (c < ' ' || c > '~')
            out += '?';
        else
            out += c;
    }
    // Every character is one ASCII byte by now, so the cut at 197 splits none.
    if (out.size() > fleet_drain_reason_bytes)
        out = out.substr(0, fleet_drain_reason_bytes - 3) + "...";
    return out;
}

namespace {

// What flagged one figure: "RamXfer memory 8000 MB/s, cohort median 10000,
// score -4.7".
std::string figure_reason(const FleetTable& table, size_t n, size_t c) {
    const FleetCell& cell = table.cells[n][c];
    const FleetColumn& column = table.columns[c];
    // The median quoted is that of the node's own cohort, which the figure was judged by, not the
    // fleet-wide one in table.medians.
    std::string text = fleet_column_name(column) + " " + headline_value_text(cell.value) + " " +
                       column.unit + ", cohort median " +
                       headline_value_text(table.spreads[table.cohort_of[n]][c].median);
    if (table.rule.by_ratio) return text + format_text(", ratio %.3f", cell.ratio);
    // fleet_judge flags a figure without a score only where the MAD is 0.
    return text + (std::isfinite(cell.score) ? format_text(", score %.1f", cell.score)
                                             : std::string(", MAD 0"));
}

}  // namespace

std::string fleet_drain_text(const FleetTable& table) {
    std::string out =
        "# suite-report fleet: each node flagged slower than its cohort, as an scontrol line\n"
        "# for a Slurm administrator to read and run. Nothing here was run.\n";
    int lines = 0;
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        std::string reason;
        for (size_t c = 0; c < table.columns.size(); ++c)
            if (table.cells[n][c].below)
                reason += (reason.empty() ? "" : "; ") + figure_reason(table, n, c);
        if (reason.empty()) continue;
        // Counted before the name is checked, so a flagged node that is skipped still keeps "No
        // node is flagged" out.
        ++lines;
        const std::string& name = table.nodes[n]->name;
        if (!fleet_slurm_name_ok(name)) {
            // An escaped name in a comment: ASCII, no line end.
            out += "# skipped: " + Json(name).dump(-1, ' ', true, Json::error_handler_t::replace) +
                   " is not a plain Slurm host name\n";
            continue;
        }
        // The prefix goes through the filter as well and uses 20 of the reason's 200 bytes.
        out += "scontrol update NodeName=" + name + " State=DRAIN Reason=\"" +
               fleet_drain_reason("suite-report fleet: " + reason) + "\"\n";
    }
    if (lines == 0) out += "# No node is flagged.\n";
    return out;
}

int fleet_write_drain(const std::string& path, const std::string& text, std::string* why) {
    // errno has to be read straight after the failed call, before another call can change it.
    if (file_write_replacing(path.c_str(), text.data(), text.size())) return 1;
    *why = file_error_text(errno);
    return 0;
}
