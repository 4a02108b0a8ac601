// A run's figures one by one: which table, which row (its key columns),
// which measure, the value, its unit and to how many decimals it is known.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "report/model/records.h"

struct Figure {
    std::string table;    // "kernels", "ratings", "transfers", "tests"
    std::string key;      // the row's meaning: "part 1 kernel 3", "4 KB scaled_add Dble"
    Json key_columns;     // the same as {column: value}
    std::string measure;  // "mflops", "mbps", "seconds", ...
    double value;
    std::string unit;
    int digits;  // decimals the source printed; -1 = full precision (a record)
    int rate;    // 1 for the rates compare and plot use (MB/s, MFLOPS)
};

// Every numeric figure of a run, in table and row order.
std::vector<Figure> run_figures(const Json& record);
// The value as the text log prints it, when digits >= 0 ("%.*f").
std::string figure_text(double value, int digits);
// The benchmark a program belongs to: "loops", "memory", "mflops", "" unknown.
std::string program_family(const std::string& program);
// Every numeric figure of the record's rows set to values["table|key|measure"]
// (the pairing of figure_meaning in sets.h); a figure not there is taken out.
void replace_figures(Json* record, const std::map<std::string, double>& values);
// The value of the figure's key column `column` as text ("" without it).
std::string figure_key_text(const Figure& figure, const char* column);
// The group of a figure for the geometric means: the memory size band
// ("L1", "L2", "L3", "memory") from the run's cache sizes where known, the
// Livermore part, the MFLOPS size; "all" otherwise.
std::string figure_group(const Figure& figure, const Json& record);
