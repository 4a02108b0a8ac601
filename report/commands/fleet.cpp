#include "report/commands/fleet.h"

#include <errno.h>

#include <algorithm>
#include <cmath>

#include "platform/file_access.h"
#include "report/commands/gnuplot_text.h"
#include "report/model/figures.h"
#include "report/model/headline.h"
#include "report/model/record_text.h"
#include "report/model/statistics.h"
#include "report/model/terminal_text.h"
#include "support/format_text.h"

const char fleet_record_file[] = "results.jsonl";

namespace {

// The programs in the order their columns stand.
const char* const program_order[] = {"Loops",       "LoopsOMP",    "RamXfer",    "RamXferOMP",
                                     "MflopsSSE32", "MflopsOMP32", "MflopsOMP64"};
const char* const memory_bands[] = {"L1", "L2", "L3", "memory"};
// Records left out that are named one by one; more are counted.
const int named_left_out = 20;

// The median of values (not empty).
double median_of(const std::vector<double>& values) {
    double median = NAN;
    sample_median(values, &median);
    return median;
}

// The machine's name: the record's node, else its host, else the folder.
std::string node_of(const Json& record, const std::string& folder, std::string* named_by) {
    const std::string node = json_text(record, "node");
    if (!node.empty() && node.size() <= fleet_max_node_name) {
        *named_by = "node";
        return node;
    }
    const std::string host = json_text(record, "host");
    if (!host.empty() && host.size() <= fleet_max_node_name) {
        *named_by = "host";
        return host;
    }
    *named_by = "folder";
    return folder.empty() ? "?" : folder;
}

// `cut`: the run's team was cut below its processors.
void add_value(FleetData* data, FleetNode* node, const FleetColumn& column, double value, int cut) {
    if (!std::isfinite(value)) return;
    const std::string key = column.program + "\x1f" + column.figure + "\x1f" + column.settings +
                            "\x1f" + column.build + "\x1f" + format_text("%.17g", column.words);
    auto found = data->column_at.find(key);
    if (found == data->column_at.end()) {
        found = data->column_at.emplace(key, data->columns.size()).first;
        data->columns.push_back(column);
    }
    node->values[found->second].push_back(value);
    if (cut) ++node->cut_runs[found->second];
}

void left_out(FleetData* data, const std::string& text) {
    if (++data->left_out <= named_left_out) data->notes.push_back(text);
}

// Node names in their order for people: a run of digits compares as a
// number ("node9" before "node10").
int natural_less(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int da = a[i] >= '0' && a[i] <= '9', db = b[j] >= '0' && b[j] <= '9';
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
            while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
            // Leading zeros aside, the longer run of digits is the larger number.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj;
            const int order = a.compare(si, ei - si, b, sj, ej - sj);
            if (order != 0) return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return (unsigned char)a[i] < (unsigned char)b[j];
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;
}

int program_rank(const std::string& program) {
    for (size_t i = 0; i < sizeof(program_order) / sizeof(program_order[0]); ++i)
        if (program == program_order[i]) return (int)i;
    return (int)(sizeof(program_order) / sizeof(program_order[0]));
}

int figure_rank(const std::string& figure) {
    for (int i = 0; i < 4; ++i)
        if (figure == memory_bands[i]) return i;
    return -1;
}

// A figure as every table prints a headline value (headline.h).
std::string figure_value_text(double value) { return headline_value_text(value); }

std::string ratio_value_text(double ratio) {
    if (!std::isfinite(ratio)) return "-";
    return format_text(ratio < 999.9995 ? "%.3f" : "%.3e", ratio);
}

// A cell of the terminal table: the ratio, its spread when the node ran
// the figure more than once, "<" when flagged, ">" when faster than its
// cohort beyond the score.
std::string cell_text(const FleetCell& cell) {
    if (cell.count == 0) return "-";
    std::string text = ratio_value_text(cell.ratio);
    if (cell.spread_known) text += format_text(" ±%.0f%%", cell.spread * 100);
    if (cell.team_cut) text += team_cut_mark;
    if (cell.below) text += "<";
    if (cell.faster) text += ">";
    return text;
}

// The walk below one folder named.
struct Walk {
    FleetData* data;
    void* context;
    void (*problem)(void* context, const ReadProblem& problem);
    long long entries;          // looked at so far
    int stopped;                // 1 once fleet_max_entries were looked at
    int crowded;                // folders not read whole: more than fleet_max_folder_entries
    SeenAgain read_again_file;  // runs of the file being read read before
    long long read_again;       // runs read before, in all: a folder of them is no empty one
    int links;                  // links passed over
    int too_deep;               // folders not entered for their depth
    int unreadable;             // folders below that could not be listed
    std::string named;          // the folder named
    std::string folder;         // the first folder below the one named, while below it
                                // and not a job's folder
};

// A Slurm task's folder as scripts/fleet makes it below the node's own
// (<job>_<task>): its records were gathered in the folder above it.
int is_job_folder(const std::string& name) {
    const size_t bar = name.find('_');
    return bar != std::string::npos && bar > 0 && bar + 1 < name.size() &&
           name.find_first_not_of("0123456789") == bar &&
           name.find_first_not_of("0123456789", bar + 1) == std::string::npos;
}

struct Listing {
    Walk* walk;
    std::vector<std::pair<std::string, int>> entries;
};

int take_entry(void* context, const char* name, int kind) {
    Listing* listing = (Listing*)context;
    if (++listing->walk->entries > fleet_max_entries) {
        listing->walk->stopped = 1;
        return 0;
    }
    if ((long long)listing->entries.size() >= fleet_max_folder_entries) {
        ++listing->walk->crowded;
        return 0;
    }
    listing->entries.push_back({name, kind});
    return 1;
}

void take_record(void* context, ReportRun* run) {
    Walk* walk = (Walk*)context;
    SeenPlace* place = nullptr;
    SeenRuns* seen = &walk->data->seen[walk->folder.empty() ? walk->named : walk->folder];
    if (seen_before(seen, *run, walk->data->records + 1, &place)) {
        ++walk->read_again;
        seen_again_add(&walk->read_again_file, *seen, *run, *place);
        return;
    }
    fleet_add(walk->data, run->record, walk->folder.empty() ? walk->named : walk->folder);
}

void pass_problem(void* context, const ReadProblem& problem) {
    Walk* walk = (Walk*)context;
    walk->problem(walk->context, problem);
}

// Lists `path` (followed when it is a link only at depth 0), reads its
// results.jsonl, then enters its folders in name order.
int walk_folder(Walk* walk, const std::string& path, int depth, std::string* why) {
    Listing listing = {walk, {}};
    if (!folder_list(path.c_str(), depth == 0, &listing, take_entry)) {
        if (depth == 0) {
            *why = file_error_text(errno);
            return 0;
        }
        ++walk->unreadable;
        return 1;
    }
    std::sort(listing.entries.begin(), listing.entries.end());
    const std::string prefix = path == "/" ? path : path + "/";
    for (const auto& entry : listing.entries) {
        if (entry.first != fleet_record_file || entry.second != entry_file) continue;
        const ReportReader reader = {walk, take_record, pass_problem};
        std::string reason;
        if (!read_report_stream(prefix + entry.first, reader, &reason))
            walk->problem(walk->context, {prefix + entry.first, 0, reason});
        ReadProblem said;
        if (seen_again_take(&walk->read_again_file, &said)) walk->problem(walk->context, said);
    }
    for (const auto& entry : listing.entries) {
        if (entry.second == entry_link) {
            ++walk->links;
            continue;
        }
        if (entry.second != entry_folder) continue;
        if (depth + 1 > fleet_max_depth) {
            ++walk->too_deep;
            continue;
        }
        if (depth == 0) walk->folder = is_job_folder(entry.first) ? "" : entry.first;
        const long long used = walk->data->records - walk->data->left_out + walk->read_again;
        walk_folder(walk, prefix + entry.first, depth + 1, why);
        if (depth == 0) {
            walk->folder.clear();
            if (walk->data->records - walk->data->left_out + walk->read_again == used &&
                ++walk->data->empty_count <= named_left_out)
                walk->data->empty_folders.push_back(terminal_text(prefix + entry.first));
        }
        if (walk->stopped) break;
    }
    return 1;
}

}  // namespace

void fleet_begin(FleetData* data) {
    *data = FleetData();
    data->records = 0;
    data->left_out = 0;
    data->empty_count = 0;
}

void fleet_add(FleetData* data, const Json& record, const std::string& folder) {
    ++data->records;
    std::string named_by;
    const std::string name = node_of(record, folder, &named_by);
    const std::string program = json_text(record, "program", "?");
    const std::string status = json_text(record, "status", "?");
    if (status != "completed") {
        left_out(data, terminal_text(name) + " " + terminal_text(program) + ": " +
                           terminal_text(status) + ", not completed");
        return;
    }
    if (program_rank(program) == (int)(sizeof(program_order) / sizeof(program_order[0]))) {
        left_out(data, terminal_text(name) + " " + terminal_text(program) +
                           ": not a program of the suite");
        return;
    }
    const RunHeadline headline = run_headline(record);
    if (headline.family.empty()) {
        left_out(data, terminal_text(name) + " " + terminal_text(program) + ": no headline figure");
        return;
    }
    // A row per name and folder: clones of one image share their name.
    const std::string key = folder + "\x1f" + name;
    auto found = data->node_at.find(key);
    if (found == data->node_at.end()) {
        found = data->node_at.emplace(key, data->nodes.size()).first;
        data->nodes.push_back(
            {name, named_by, folder, 0, {}, {}, {}, {}, 0, fleet_machine_of(record), {}});
    }
    FleetNode* node = &data->nodes[found->second];
    const std::string build = fleet_build_of(record);
    auto place = std::lower_bound(node->builds.begin(), node->builds.end(), build);
    if (place == node->builds.end() || *place != build) node->builds.insert(place, build);
    ++node->runs;
    const RunTeam team = run_team(record);
    if (team.size > 0) node->teams.push_back(team);
    const std::string cut = team_cut_text(team);
    if (!cut.empty() && ++node->cut_count <= named_left_out)
        node->cuts.push_back(terminal_text(program) + " " + cut);
    FleetColumn column = {program,
                          "",
                          headline_unit(headline),
                          record_settings_key(record),
                          record_build_text(record),
                          headline.words,
                          0};
    for (size_t i = 0; i < headline.values.size() && i < headline.labels.size(); ++i) {
        column.figure = headline.labels[i];
        add_value(data, node, column, headline.values[i], !cut.empty());
    }
}

int fleet_read_folder(const std::string& folder, FleetData* data, void* context,
                      void (*problem)(void* context, const ReadProblem& problem),
                      std::string* why) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    Walk walk = {data, context, problem, 0, 0, 0, {0, {}}, 0, 0, 0, 0, path, ""};
    if (!walk_folder(&walk, path, 0, why)) return 0;
    const std::string name = terminal_text(folder);
    if (walk.stopped)
        data->notes.push_back(format_text("%s: more than %lld entries, the rest not read",
                                          name.c_str(), fleet_max_entries));
    if (walk.crowded)
        data->notes.push_back(
            format_text("%s: %d folders of more than %lld entries, the rest of each not read",
                        name.c_str(), walk.crowded, fleet_max_folder_entries));
    if (walk.too_deep)
        data->notes.push_back(format_text("%s: %d folders deeper than %d levels not read",
                                          name.c_str(), walk.too_deep, fleet_max_depth));
    if (walk.links)
        data->notes.push_back(format_text("%s: %d links not followed", name.c_str(), walk.links));
    if (walk.unreadable)
        data->notes.push_back(
            format_text("%s: %d folders could not be read", name.c_str(), walk.unreadable));
    return 1;
}

std::string fleet_column_name(const FleetColumn& column) {
    std::string name = column.program;
    if (column.variant > 0) name += format_text("[%d]", column.variant);
    return name + " " + column.figure;
}

namespace {

// At most max_bytes of a printable line: its start and end about "..." when
// longer, never half a character.
std::string cut_middle(const std::string& line, size_t max_bytes) {
    if (line.size() <= max_bytes || max_bytes < 5) return line.substr(0, max_bytes);
    size_t head = (max_bytes - 3) / 2;
    size_t tail = line.size() - (max_bytes - 3 - head);
    while (head > 0 && ((unsigned char)line[head] & 0xc0u) == 0x80u) --head;
    while (tail < line.size() && ((unsigned char)line[tail] & 0xc0u) == 0x80u) ++tail;
    return line.substr(0, head) + "..." + line.substr(tail);
}

}  // namespace

std::vector<std::string> fleet_short_labels(const FleetTable& table, size_t max_bytes) {
    std::vector<std::string> lines, labels;
    for (const std::string& label : table.labels) {
        // As a data label shows it: no quote or backslash (gnuplot_text.h).
        std::string line = gnuplot_line(label, 0);
        for (char& c : line)
            if (c == '"' || c == '\\') c = '?';
        lines.push_back(line);
        labels.push_back(cut_middle(line, max_bytes));
    }
    std::map<std::string, int> uses;
    for (const std::string& label : labels) ++uses[label];
    for (size_t n = 0; n < labels.size(); ++n) {
        if (uses[labels[n]] < 2) continue;
        const std::string number = format_text(" #%d", (int)n + 1);
        labels[n] =
            cut_middle(lines[n], max_bytes > number.size() ? max_bytes - number.size() : 0) +
            number;
    }
    return labels;
}

namespace {

// The table's columns in their order: where each comes from in the data,
// and the number of its way of running.
struct FleetColumnOrder {
    std::vector<size_t> order;
    std::vector<int> variants;
};

// A program's ways of running (settings, build, size), numbered in their
// sorted order when there is more than one; the columns sorted by program,
// way and figure.
FleetColumnOrder fleet_column_order(const FleetData& data) {
    std::map<std::string, std::vector<std::string>> ways;
    auto way_of = [](const FleetColumn& c) {
        return c.settings + "\x1f" + c.build + "\x1f" + format_text("%.17g", c.words);
    };
    for (const FleetColumn& column : data.columns) {
        std::vector<std::string>& list = ways[column.program];
        if (std::find(list.begin(), list.end(), way_of(column)) == list.end())
            list.push_back(way_of(column));
    }
    for (auto& entry : ways) std::sort(entry.second.begin(), entry.second.end());
    FleetColumnOrder result;
    std::vector<size_t>& order = result.order;
    std::vector<int>& variants = result.variants;
    for (size_t i = 0; i < data.columns.size(); ++i) {
        const FleetColumn& column = data.columns[i];
        const std::vector<std::string>& list = ways[column.program];
        order.push_back(i);
        variants.push_back(
            list.size() < 2
                ? 0
                : (int)(std::find(list.begin(), list.end(), way_of(column)) - list.begin()) + 1);
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const FleetColumn& x = data.columns[a];
        const FleetColumn& y = data.columns[b];
        if (program_rank(x.program) != program_rank(y.program))
            return program_rank(x.program) < program_rank(y.program);
        if (x.program != y.program) return x.program < y.program;
        if (variants[a] != variants[b]) return variants[a] < variants[b];
        return figure_rank(x.figure) < figure_rank(y.figure);
    });
    return result;
}

// The rows: nodes in natural order of name, then folder, with their labels.
void fleet_rows(const FleetData& data, FleetTable& table) {
    for (const FleetNode& node : data.nodes) table.nodes.push_back(&node);
    std::sort(table.nodes.begin(), table.nodes.end(), [](const FleetNode* a, const FleetNode* b) {
        if (a->name != b->name) return natural_less(a->name, b->name);
        return natural_less(a->folder, b->folder);
    });
    // A name of several rows: each row says its folder.
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        const FleetNode* node = table.nodes[n];
        const int shared = (n > 0 && table.nodes[n - 1]->name == node->name) ||
                           (n + 1 < table.nodes.size() && table.nodes[n + 1]->name == node->name);
        table.labels.push_back(shared ? node->name + " (" + node->folder + ")" : node->name);
        if (!shared) continue;
        if (n == 0 || table.nodes[n - 1]->name != node->name)
            table.shared_names.push_back({node->name, {}});
        table.shared_names.back().second.push_back(node->folder);
    }
}

// Machines alike, a cohort each, numbered in the order of their rows.
void fleet_cohorts(FleetTable& table) {
    std::map<std::string, size_t> cohort_at;
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        const FleetNode* node = table.nodes[n];
        const std::string key = fleet_cohort_key(node->machine, node->builds);
        auto found = cohort_at.find(key);
        if (found == cohort_at.end()) {
            found = cohort_at.emplace(key, table.cohorts.size()).first;
            table.cohorts.push_back({node->machine, node->builds, {}});
        }
        table.cohorts[found->second].nodes.push_back(n);
        table.cohort_of.push_back(found->second);
    }
}

// Column c's cells, from data column `from`: each node's median and
// spread, the fleet's median, and each node judged within its cohort.
void fleet_column_cells(FleetTable& table, size_t c, size_t from, const FleetRule& rule) {
    std::vector<double> values;
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        FleetCell& cell = table.cells[n][c];
        cell = {0, NAN, 0, 0, NAN, 0, 0, NAN, 0, 0};
        auto found = table.nodes[n]->values.find(from);
        if (found == table.nodes[n]->values.end() || found->second.empty()) continue;
        cell.count = (int)found->second.size();
        cell.value = median_of(found->second);
        auto cut = table.nodes[n]->cut_runs.find(from);
        cell.team_cut = cut == table.nodes[n]->cut_runs.end() ? 0 : cut->second;
        // The spread of a node's repeated runs: MAD/median, as everywhere
        // in the report.
        if (cell.count > 1) cell.spread_known = sample_spread(found->second, &cell.spread);
        values.push_back(cell.value);
    }
    const double median = values.empty() ? NAN : median_of(values);
    table.medians.push_back(median);
    table.node_counts.push_back((int)values.size());
    // Each node judged within its cohort.
    for (size_t k = 0; k < table.cohorts.size(); ++k) {
        std::vector<double> alike;
        for (size_t n : table.cohorts[k].nodes)
            if (table.cells[n][c].count > 0) alike.push_back(table.cells[n][c].value);
        table.spreads[k].push_back(fleet_spread_of(alike));
    }
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        FleetCell& cell = table.cells[n][c];
        const FleetSpread& spread = table.spreads[table.cohort_of[n]][c];
        if (cell.count == 0 || !(spread.median > 0)) continue;
        cell.ratio = cell.value / spread.median;
        if (!std::isfinite(cell.ratio)) cell.ratio = NAN;
        cell.judged = spread.judged;
        cell.score = fleet_score_of(cell.value, spread);
        const int side = fleet_judge(cell.value, spread, rule);
        cell.below = side < 0;
        cell.faster = side > 0;
    }
}

}  // namespace

FleetTable fleet_table(const FleetData& data, const FleetRule& rule) {
    FleetTable table;
    table.rule = rule;
    table.threshold = rule.by_ratio ? rule.threshold : NAN;
    const FleetColumnOrder columns = fleet_column_order(data);
    fleet_rows(data, table);
    fleet_cohorts(table);
    table.spreads.assign(table.cohorts.size(), std::vector<FleetSpread>());
    table.cells.assign(table.nodes.size(), std::vector<FleetCell>(columns.order.size()));
    for (size_t c = 0; c < columns.order.size(); ++c) {
        FleetColumn column = data.columns[columns.order[c]];
        column.variant = columns.variants[columns.order[c]];
        table.columns.push_back(column);
        fleet_column_cells(table, c, columns.order[c], rule);
    }
    return table;
}

namespace {

// Every line of the fleet's text fits 80 columns: a terminal's width, and
// what show and compare keep to.
const size_t fleet_line_width = 80;
// The node column holds names up to this wide; a longer name stands whole
// on a line of its own above its row, so that no two names look alike.
const size_t fleet_name_column = 24;

// Prose in lines of 80 columns, each after `indent` blanks.
std::string wrapped(const std::string& text, size_t indent) {
    std::string out;
    for (const std::string& line : wrap_text(text, fleet_line_width - indent))
        out += std::string(indent, ' ') + line + "\n";
    return out;
}

// A list item ("name: a, b, c") in lines of 80 columns: broken after a ", "
// where it can, its further lines under its text.
std::string folded(const std::string& text, size_t indent) {
    std::string out;
    const std::vector<std::string> lines = fold_text(text, fleet_line_width - indent - 2);
    for (size_t i = 0; i < lines.size(); ++i)
        out += std::string(indent + (i > 0 ? 2 : 0), ' ') + lines[i] + "\n";
    return out;
}

// The table's cells laid out in blocks of columns that fit 80: each block
// repeats the node and runs columns and holds as many figure columns as fit,
// a program's columns together where they fit in one block.
// `leads` columns (the node, its runs, and its teams when any ran an OpenMP
// program) begin every block; column leads + i is figure column i.
std::string table_blocks(const std::vector<std::vector<std::string>>& rows,
                         const std::vector<FleetColumn>& columns, size_t leads) {
    const size_t count = rows.empty() ? 0 : rows[0].size();
    std::vector<size_t> widths(count, 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], text_width(row[c]));
    widths[0] = std::min(widths[0], fleet_name_column);
    size_t lead = widths[0];
    for (size_t c = 1; c < leads; ++c) lead += 2 + widths[c];
    // The figure columns of each block, by program and way first.
    std::vector<std::vector<size_t>> blocks(1);
    size_t used = lead;
    for (size_t c = leads; c < count;) {
        size_t end = c + 1;
        while (end < count && columns[end - leads].program == columns[c - leads].program &&
               columns[end - leads].variant == columns[c - leads].variant)
            ++end;
        size_t unit = 0;
        for (size_t k = c; k < end; ++k) unit += 2 + widths[k];
        if (used + unit > fleet_line_width && !blocks.back().empty() &&
            lead + unit <= fleet_line_width) {
            blocks.emplace_back();
            used = lead;
        }
        for (size_t k = c; k < end; ++k) {
            if (used + 2 + widths[k] > fleet_line_width && !blocks.back().empty()) {
                blocks.emplace_back();
                used = lead;
            }
            blocks.back().push_back(k);
            used += 2 + widths[k];
        }
        c = end;
    }
    std::string out;
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (b > 0) out += "\n";
        for (const auto& row : rows) {
            std::string line;
            // A name wider than its column: whole, on the line above.
            if (text_width(row[0]) > widths[0]) {
                out += row[0] + "\n";
                line = std::string(widths[0], ' ');
            } else {
                line = fit_text(row[0], widths[0]);
            }
            for (size_t c = 1; c < leads; ++c)
                line += "  " + std::string(widths[c] - text_width(row[c]), ' ') + row[c];
            // Every number stands right.
            for (size_t c : blocks[b])
                line += "  " + std::string(widths[c] - text_width(row[c]), ' ') + row[c];
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
        }
    }
    return out;
}

// The lines above the table: what the cells are.
std::string heading_text(const FleetTable& table, const FleetData& data) {
    std::string out =
        table.cohorts.size() > 1
            ? wrapped(format_text("Fleet of %d nodes in %d cohorts of like machines, %d records; "
                                  "each figure is a ratio to its cohort's median of its column.",
                                  (int)table.nodes.size(), (int)table.cohorts.size(), data.records),
                      0)
            : wrapped(format_text("Fleet of %d nodes, %d records; each figure is a ratio to its "
                                  "column's median.",
                                  (int)table.nodes.size(), data.records),
                      0);
    int repeated = 0;
    for (const auto& row : table.cells)
        for (const FleetCell& cell : row) repeated |= cell.count > 1;
    if (repeated)
        out += wrapped(
            "Where a node ran more than once, its figure is the median of its runs, ± their "
            "spread (the median absolute deviation over the median).",
            0);
    return out + "\n";
}

// The table's cells: two heading lines, a line per node, the medians, the
// units, with the teams of each node's OpenMP runs after its runs when any
// ran one ("8", "1-8!" with a team cut). *leads: the columns before the
// figures.
std::vector<std::vector<std::string>> table_rows(const FleetTable& table, size_t* leads) {
    const size_t columns = table.columns.size();
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> program_row = {"node", "runs"};
    std::vector<std::string> figure_row = {"", ""};
    for (const FleetColumn& column : table.columns) {
        program_row.push_back(shown_text(
            column.program + (column.variant > 0 ? format_text("[%d]", column.variant) : ""), 24));
        figure_row.push_back(column.figure == "geometric mean" ? "geomean" : column.figure);
    }
    rows.push_back(program_row);
    rows.push_back(figure_row);
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        std::vector<std::string> row = {terminal_text(table.labels[n]),
                                        format_text("%d", table.nodes[n]->runs)};
        for (size_t c = 0; c < columns; ++c) row.push_back(cell_text(table.cells[n][c]));
        rows.push_back(row);
    }
    // The medians the ratios are to: the fleet's, or each cohort's.
    const int cohorts = table.cohorts.size() > 1;
    for (size_t k = 0; k < (cohorts ? table.cohorts.size() : 1); ++k) {
        std::vector<std::string> median_row = {
            cohorts ? format_text("cohort %d median", (int)k + 1) : "fleet median", ""};
        for (size_t c = 0; c < columns; ++c) {
            const double median = cohorts ? table.spreads[k][c].median : table.medians[c];
            median_row.push_back(std::isfinite(median) ? figure_value_text(median) : "-");
        }
        rows.push_back(median_row);
    }
    std::vector<std::string> unit_row = {"unit", ""};
    for (size_t c = 0; c < columns; ++c) unit_row.push_back(table.columns[c].unit);
    rows.push_back(unit_row);
    int teams = 0;
    for (const FleetNode* node : table.nodes) teams |= !node->teams.empty();
    for (size_t r = 0; teams && r < rows.size(); ++r) {
        std::string team = r == 0 ? "team" : "";
        if (r >= 2 && r - 2 < table.nodes.size())
            team = teams_short_text(table.nodes[r - 2]->teams);
        rows[r].insert(rows[r].begin() + 2, team);
    }
    // Each node's cohort after its name, when the fleet has more than one.
    for (size_t r = 0; cohorts && r < rows.size(); ++r) {
        std::string cohort = r == 0 ? "cohort" : "";
        if (r >= 2 && r - 2 < table.nodes.size())
            cohort = format_text("%d", (int)table.cohort_of[r - 2] + 1);
        rows[r].insert(rows[r].begin() + 1, cohort);
    }
    *leads = (teams ? 3 : 2) + (cohorts ? 1 : 0);
    return rows;
}

// The runs whose team was cut, node by node, under their legend.
std::string cuts_text(const FleetTable& table) {
    std::string cuts;
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        const FleetNode* node = table.nodes[n];
        if (node->cuts.empty()) continue;
        std::string text = terminal_text(table.labels[n]) + ":";
        for (size_t i = 0; i < node->cuts.size(); ++i)
            text += (i == 0 ? " " : "; ") + shown_text(node->cuts[i], 80);
        if (node->cut_count > (int)node->cuts.size())
            text += format_text("; %d more", node->cut_count - (int)node->cuts.size());
        const std::vector<std::string> lines = fold_text(text, 76);
        for (size_t i = 0; i < lines.size(); ++i)
            cuts += (i == 0 ? "  " : "    ") + lines[i] + "\n";
    }
    return cuts.empty() ? "" : std::string("\n") + team_cut_legend + "\n" + cuts;
}

// The ways a program ran, where it ran more than one.
std::string ways_text(const FleetTable& table) {
    std::string legend;
    for (const FleetColumn& column : table.columns) {
        if (column.variant == 0 || figure_rank(column.figure) > 0) continue;
        std::string way = "settings " + (column.settings.empty() ? "-" : column.settings) +
                          "; build " + (column.build.empty() ? "-" : column.build);
        if (column.words > 0) way += format_text("; %.0f words", column.words);
        legend += folded(shown_text(column.program, 24) + format_text("[%d]: ", column.variant) +
                             shown_text(way, 1000),
                         2);
    }
    return legend.empty() ? "" : "\nPrograms run more than one way, a column each:\n" + legend;
}

// What defines each cohort, when there is more than one.
std::string cohorts_text(const FleetTable& table) {
    if (table.cohorts.size() < 2) return "";
    std::string out =
        "\nCohorts, machines alike in processor, caches, memory (to the GiB) and build:\n";
    for (size_t k = 0; k < table.cohorts.size(); ++k) {
        const FleetCohort& cohort = table.cohorts[k];
        std::string builds;
        for (const std::string& build : cohort.builds)
            builds += (builds.empty() ? "" : " | ") + (build.empty() ? "-" : build);
        // Words wrapped, not a list folded at its commas: the caches' list
        // is one item of it.
        const std::vector<std::string> lines =
            wrap_text(format_text("%d (%d node%s): ", (int)k + 1, (int)cohort.nodes.size(),
                                  cohort.nodes.size() == 1 ? "" : "s") +
                          fleet_machine_text(cohort.machine) + "; build " + shown_text(builds, 400),
                      fleet_line_width - 4);
        for (size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "  " : "    ") + lines[i] + "\n";
    }
    return out;
}

// The cohorts' figures held by too few of their nodes to judge: none of
// them is flagged, and that is said.
std::string unjudged_text(const FleetTable& table) {
    std::string out;
    const int cohorts = table.cohorts.size() > 1;
    for (size_t k = 0; k < table.cohorts.size(); ++k) {
        std::string figures;
        int unjudged = 0;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const FleetSpread& spread = table.spreads[k][c];
            if (spread.count == 0 || spread.judged) continue;
            ++unjudged;
            figures += (figures.empty() ? "" : ", ") +
                       shown_text(fleet_column_name(table.columns[c]), 40) +
                       format_text(" (%d)", spread.count);
        }
        if (unjudged == 0) continue;
        const size_t nodes = table.cohorts[k].nodes.size();
        const std::string who =
            cohorts ? format_text("cohort %d", (int)k + 1) : std::string("the fleet");
        if (nodes < (size_t)fleet_min_judged)
            out += folded(
                who + format_text(" (%d node%s): every figure", (int)nodes, nodes == 1 ? "" : "s"),
                2);
        else
            out += folded(who + ": " + figures, 2);
    }
    if (out.empty()) return "";
    return format_text(
               "Too few nodes alike to judge (fewer than %d with the figure), none "
               "flagged:\n",
               fleet_min_judged) +
           out;
}

// One figure that put a node in a list: its ratio, value, the median it
// is judged against and, with the score rule, its score.
std::string judged_figure(const FleetTable& table, size_t n, size_t c) {
    const FleetCell& cell = table.cells[n][c];
    const FleetColumn& column = table.columns[c];
    const double median = table.spreads[table.cohort_of[n]][c].median;
    std::string text = shown_text(fleet_column_name(column), 40) + " " +
                       ratio_value_text(cell.ratio) + " (" + figure_value_text(cell.value) + " " +
                       column.unit + ", median " + figure_value_text(median);
    if (!table.rule.by_ratio)
        text += std::isfinite(cell.score) ? format_text(", score %.1f", cell.score) : ", MAD 0";
    return text + ")";
}

// The nodes flagged with the figures that put them there, those faster
// than their cohort, and the nodes without a figure most others have.
std::string below_text(const FleetTable& table) {
    std::string below, faster, missing;
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        std::string figures, fast, lacks;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const FleetCell& cell = table.cells[n][c];
            if (cell.below) figures += (figures.empty() ? "" : ", ") + judged_figure(table, n, c);
            if (cell.faster) fast += (fast.empty() ? "" : ", ") + judged_figure(table, n, c);
            // A figure most nodes have and this one lacks: a run that failed or
            // never ran there.
            if (cell.count == 0 && 2 * (size_t)table.node_counts[c] > table.nodes.size())
                lacks += (lacks.empty() ? "" : ", ") +
                         shown_text(fleet_column_name(table.columns[c]), 40);
        }
        const std::string name = terminal_text(table.labels[n]);
        if (!figures.empty()) below += folded(name + ": " + figures, 2);
        if (!fast.empty()) faster += folded(name + ": " + fast, 2);
        if (!lacks.empty()) missing += folded(name + ": " + lacks, 2);
    }
    std::string out;
    if (table.rule.by_ratio) {
        const char* of = table.cohorts.size() > 1 ? "its cohort's" : "the fleet's";
        if (below.empty())
            out += format_text("\nNo node is below %.2f of %s median.\n", table.threshold, of);
        else
            out += format_text("\n< below %.2f of %s median\nBelow %.2f of %s median:\n",
                               table.threshold, of, table.threshold, of) +
                   below;
    } else {
        const double score = table.rule.score;
        if (below.empty() && faster.empty())
            out += format_text(
                "\nNo node is slower than its cohort's median by a score beyond %.1f.\n", score);
        else
            out += "\n";
        if (!below.empty())
            out += format_text("< slower than its cohort's median by a score beyond %.1f\n", score);
        if (!faster.empty())
            out += format_text("> faster than it by a score beyond %.1f (shown, not flagged)\n",
                               score);
        if (!below.empty())
            out += format_text("Slower than its cohort's median by a score beyond %.1f:\n", score) +
                   below;
        else if (!faster.empty())
            out += format_text(
                "No node is slower than its cohort's median by a score beyond "
                "%.1f.\n",
                score);
        if (!faster.empty())
            out += format_text("Faster than its cohort's median by a score beyond %.1f:\n", score) +
                   faster;
    }
    if (!missing.empty()) out += "Without a figure other nodes have:\n" + missing;
    return out + unjudged_text(table);
}

// The names from several folders, the folders without a record used, and
// what was not read or used.
std::string notes_text(const FleetTable& table, const FleetData& data) {
    std::string out;
    if (!table.shared_names.empty()) {
        out += "One name from several folders, a row each (machines cloned from one image?):\n";
        for (size_t i = 0; i < table.shared_names.size() && (int)i < named_left_out; ++i) {
            const auto& shared = table.shared_names[i];
            std::string text = terminal_text(shared.first) + ":";
            for (size_t f = 0; f < shared.second.size() && (int)f < named_left_out; ++f)
                text += (f == 0 ? " " : ", ") + terminal_text(shared.second[f]);
            if (shared.second.size() > (size_t)named_left_out)
                text += format_text(", %d more", (int)shared.second.size() - named_left_out);
            out += folded(text, 2);
        }
        if (table.shared_names.size() > (size_t)named_left_out)
            out +=
                format_text("  %d more names\n", (int)table.shared_names.size() - named_left_out);
    }
    if (!data.empty_folders.empty()) {
        out += "Folders without a record used (a run that failed there?):\n";
        for (const std::string& folder : data.empty_folders) out += "  " + folder + "\n";
        if (data.empty_count > named_left_out)
            out += format_text("  %d more folders\n", data.empty_count - named_left_out);
    }
    if (!data.notes.empty() || data.left_out > named_left_out) {
        out += "Not used:\n";
        for (const std::string& note : data.notes) out += folded(note, 2);
        if (data.left_out > named_left_out)
            out += format_text("  %d more records left out\n", data.left_out - named_left_out);
    }
    return out;
}

}  // namespace

std::string fleet_text(const FleetTable& table, const FleetData& data) {
    size_t leads = 2;
    const std::vector<std::vector<std::string>> rows = table_rows(table, &leads);
    return heading_text(table, data) + table_blocks(rows, table.columns, leads) + cuts_text(table) +
           ways_text(table) + cohorts_text(table) + below_text(table) + notes_text(table, data);
}

namespace {

std::string number_field(double value) {
    return std::isfinite(value) ? format_text("%.17g", value) : "";
}

}  // namespace

std::string fleet_csv(const FleetTable& table) {
    std::string out =
        "node,named_by,node_runs,program,variant,figure,unit,settings,build,words,runs,value,"
        "spread,fleet_median,ratio,below,folder,cohort,cohort_median,score\n";
    for (size_t n = 0; n < table.nodes.size(); ++n)
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const FleetNode& node = *table.nodes[n];
            const FleetColumn& column = table.columns[c];
            const FleetCell& cell = table.cells[n][c];
            const FleetSpread& spread = table.spreads[table.cohort_of[n]][c];
            out += csv_field(node.name) + "," + node.named_by + "," + std::to_string(node.runs) +
                   "," + csv_field(column.program) + "," + std::to_string(column.variant) + "," +
                   csv_field(column.figure) + "," + column.unit + "," + csv_field(column.settings) +
                   "," + csv_field(column.build) + "," +
                   (column.words > 0 ? format_text("%.0f", column.words) : "") + "," +
                   std::to_string(cell.count) + "," +
                   (cell.count > 0 ? format_text("%.17g", cell.value) : "") + "," +
                   (cell.spread_known ? format_text("%.6g", cell.spread) : "") + "," +
                   (std::isfinite(table.medians[c]) ? format_text("%.17g", table.medians[c]) : "") +
                   "," + (std::isfinite(cell.ratio) ? format_text("%.6f", cell.ratio) : "") + "," +
                   (cell.below ? "1" : "0") + "," + csv_field(node.folder) + "," +
                   std::to_string(table.cohort_of[n] + 1) + "," + number_field(spread.median) +
                   "," + (std::isfinite(cell.score) ? format_text("%.6g", cell.score) : "") + "\n";
        }
    return out;
}

namespace {

Json finite_or_null(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

// What each column holds, in the table's order.
Json fleet_json_columns(const FleetTable& table) {
    Json columns = Json::array();
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const FleetColumn& column = table.columns[c];
        columns.push_back({{"name", fleet_column_name(column)},
                           {"program", column.program},
                           {"variant", column.variant},
                           {"figure", column.figure},
                           {"unit", column.unit},
                           {"settings", column.settings},
                           {"build", column.build},
                           {"words", column.words > 0 ? Json(column.words) : Json(nullptr)},
                           {"nodes", table.node_counts[c]},
                           {"fleet_median", finite_or_null(table.medians[c])}});
    }
    return columns;
}

// Each node with its figures ("nodes"), and the nodes below in some figure
// with the names of those figures ("below").
void fleet_json_nodes(const FleetTable& table, Json* nodes, Json* below) {
    *nodes = Json::array();
    *below = Json::array();
    for (size_t n = 0; n < table.nodes.size(); ++n) {
        const FleetNode& node = *table.nodes[n];
        Json figures = Json::array();
        Json node_below = Json::array();
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const FleetCell& cell = table.cells[n][c];
            const FleetSpread& spread = table.spreads[table.cohort_of[n]][c];
            if (cell.count == 0) {
                figures.push_back(nullptr);
                continue;
            }
            figures.push_back({{"runs", cell.count},
                               {"value", finite_or_null(cell.value)},
                               {"spread", cell.spread_known ? Json(cell.spread) : Json(nullptr)},
                               {"ratio", finite_or_null(cell.ratio)},
                               {"below", cell.below ? true : false},
                               {"cohort", table.cohort_of[n] + 1},
                               {"cohort_median", finite_or_null(spread.median)},
                               {"score", finite_or_null(cell.score)},
                               {"judged", cell.judged ? true : false},
                               {"faster", cell.faster ? true : false}});
            if (cell.below) node_below.push_back(fleet_column_name(table.columns[c]));
        }
        nodes->push_back({{"name", node.name},
                          {"folder", node.folder},
                          {"named_by", node.named_by},
                          {"runs", node.runs},
                          {"cohort", table.cohort_of[n] + 1},
                          {"figures", figures}});
        if (!node_below.empty())
            below->push_back(
                {{"node", node.name}, {"folder", node.folder}, {"figures", node_below}});
    }
}

// Each cohort: its nodes, the machine they share and which of its columns
// were judged.
Json fleet_json_cohorts(const FleetTable& table) {
    Json cohorts = Json::array();
    for (size_t k = 0; k < table.cohorts.size(); ++k) {
        const FleetCohort& cohort = table.cohorts[k];
        const FleetMachine& machine = cohort.machine;
        Json names = Json::array();
        for (size_t n : cohort.nodes) names.push_back(table.nodes[n]->name);
        Json judged = Json::array();
        for (const FleetSpread& spread : table.spreads[k]) judged.push_back(spread.judged != 0);
        auto text = [](const std::string& value) { return value.empty() ? Json() : Json(value); };
        auto whole = [](const std::string& value) {
            return value.empty() ? Json() : Json(std::stoll(value));
        };
        cohorts.push_back(
            {{"cohort", k + 1},
             {"nodes", names},
             {"model_name", text(machine.model_name)},
             {"family", whole(machine.family)},
             {"model", whole(machine.model)},
             {"stepping", whole(machine.stepping)},
             {"caches", text(machine.caches)},
             {"memory_gib", machine.memory_gib < 0 ? Json() : Json(machine.memory_gib)},
             {"builds", cohort.builds},
             {"judged", judged}});
    }
    return cohorts;
}

}  // namespace

std::string fleet_json(const FleetTable& table, const FleetData& data) {
    Json out = Json::object();
    out["rule"] = table.rule.by_ratio ? "ratio" : "score";
    out["threshold"] = finite_or_null(table.threshold);
    out["score"] = table.rule.by_ratio ? Json(nullptr) : Json(table.rule.score);
    out["records"] = data.records;
    out["columns"] = fleet_json_columns(table);
    Json nodes, below;
    fleet_json_nodes(table, &nodes, &below);
    out["nodes"] = nodes;
    out["below"] = below;
    out["cohorts"] = fleet_json_cohorts(table);
    out["notes"] = data.notes;
    out["left_out"] = data.left_out;
    out["folders_without_records"] = data.empty_folders;
    Json shared = Json::array();
    for (const auto& name : table.shared_names)
        shared.push_back({{"name", name.first}, {"folders", name.second}});
    out["names_from_several_folders"] = shared;
    return out.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}
