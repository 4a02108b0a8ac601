// The fleet's pictures: a bar chart per column of the table, drawn by
// plot_bar_charts.
#include <cmath>

#include "report/commands/fleet.h"
#include "report/commands/plot.h"
#include "support/format_text.h"

int plot_fleet(const FleetTable& table, const std::string& folder, std::string* text) {
    // The bars' names, each told apart from the others within 40 bytes.
    const std::vector<std::string> labels = fleet_short_labels(table, 40);
    std::vector<BarChart> charts;
    for (size_t c = 0; c < table.columns.size(); ++c) {
        BarChart chart;
        chart.name = format_text("fleet_%d", (int)c + 1);
        chart.title = fleet_column_name(table.columns[c]) + " per node";
        chart.unit = table.columns[c].unit;
        // A bar per node with the figure, in the nodes' order; those below
        // the threshold marked.
        for (size_t n = 0; n < table.nodes.size(); ++n) {
            const FleetCell& cell = table.cells[n][c];
            if (cell.count == 0 || !std::isfinite(cell.value)) continue;
            chart.labels.push_back(labels[n]);
            chart.values.push_back(cell.value);
            chart.marked.push_back(cell.below);
        }
        chart.median = table.medians[c];
        chart.median_title = "fleet median";
        // The threshold's line only where one ratio of one median judges
        // every bar: not per cohort.
        chart.threshold = table.cohorts.size() < 2 ? table.threshold : NAN;
        charts.push_back(chart);
    }
    return plot_bar_charts(charts, folder, text);
}
