/*
 * Flattens the tables of a run record into single figures, writes values back into those tables,
 * and sorts figures into groups. table_keys decides which tables are read and which columns name a
 * row; row_key builds that name for both run_figures and replace_figures. The two functions walk
 * the tables with the same tests, so a figure listed by one can be found again by the other under
 * table, key and measure. A change to a test or to the naming has to be made for both.
 */
#include "report/model/figures.h"

#include <stdio.h>
#include <stdlib.h>

#include "report/model/memory_bands.h"

namespace {

// The key columns of each table, in the order they name a row. Every other
// numeric column is a measure.
struct TableKeys {
    const char* table;
    // Unused places hold nullptr, which ends the list early; a table with three key columns has no
    // end mark and stops at the array's bound.
    const char* columns[3];
};
const TableKeys table_keys[] = {
    {"kernels", {"part", "kernel", nullptr}},
    {"ratings", {"scope", nullptr, nullptr}},
    {"transfers", {"kb_used", "operation", "type"}},
    {"tests", {"ops_per_word", "words", nullptr}},
};

// What the key values are called in the row's name.
std::string key_part(const char* column, const Json& value) {
    // A string is taken without the quotes dump would add. Other values keep their JSON form, so a
    // kb_used of 4 gives "4 KB" but 4.0 gives "4.0 KB", which is a different key.
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    if (std::string(column) == "part") return "part " + text;
    if (std::string(column) == "kernel") return "kernel " + text;
    if (std::string(column) == "kb_used") return text + " KB";
    if (std::string(column) == "ops_per_word") return text + " ops";
    if (std::string(column) == "words") return text + " words";
    return text;
}

// The name of a row (its key columns' parts) and the key columns; 0 when
// the row is not an object or lacks one of them.
int row_key(const TableKeys& keys, const Json& row, std::string* key, Json* key_columns) {
    if (!row.is_object()) return 0;
    for (const char* column : keys.columns) {
        if (column == nullptr) break;
        // The parts found so far stay in key and key_columns when this fails, so callers pass
        // fresh ones for each row and drop them on 0.
        if (!row.contains(column)) return 0;
        *key += (key->empty() ? "" : " ") + key_part(column, row[column]);
        (*key_columns)[column] = row[column];
    }
    return 1;
}

// A measure with one of these names gets rate 1 in run_figures; others, such as "seconds", get 0.
const char* const rate_measures[] = {"mflops",    "mbps",     "maximum", "average",
                                     "geometric", "harmonic", "minimum"};

}  // namespace

std::string program_family(const std::string& program) {
    // The test is on the start of the name and minds upper and lower case. A name shorter than the
    // prefix simply does not match.
    if (program.compare(0, 5, "Loops") == 0) return "loops";
    if (program.compare(0, 7, "RamXfer") == 0) return "memory";
    if (program.compare(0, 6, "Mflops") == 0) return "mflops";
    return "";
}

std::string figure_text(double value, int digits) {
    char text[64];
    // Negative digits ask for 17 decimals, so 0.1 with -1 gives "0.10000000000000001", while
    // 3.14159 with 2 gives "3.14".
    snprintf(text, sizeof(text), "%.*f", digits < 0 ? 17 : digits, value);
    return text;
}

std::vector<Figure> run_figures(const Json& record) {
    std::vector<Figure> figures;
    // The record is const, and [] on a const object needs the key to be there, so contains has to
    // come first.
    if (!record.is_object() || !record.contains("figures") || !record["figures"].is_object())
        return figures;
    for (const TableKeys& keys : table_keys) {
        auto found = record["figures"].find(keys.table);
        if (found == record["figures"].end() || !found->is_object()) continue;
        const Json& table = *found;
        if (!table.contains("rows") || !table["rows"].is_array()) continue;
        // An empty object stands in for missing units, so the lookup per measure below needs no
        // case of its own.
        const Json units =
            table.contains("units") && table["units"].is_object() ? table["units"] : Json::object();
        const Json digits = table.contains("digits") && table["digits"].is_object()
                                ? table["digits"]
                                : Json::object();
        for (const Json& row : table["rows"]) {
            std::string key;
            Json key_columns = Json::object();
            if (!row_key(keys, row, &key, &key_columns)) continue;
            for (auto item = row.begin(); item != row.end(); ++item) {
                if (key_columns.contains(item.key())) continue;
                // A "digits_" column tells the precision of the measure named after the prefix; it
                // is numeric but not a figure itself.
                if (!item->is_number() || item.key().compare(0, 7, "digits_") == 0) continue;
                Figure figure;
                figure.table = keys.table;
                figure.key = key;
                figure.key_columns = key_columns;
                figure.measure = item.key();
                figure.value = item->get<double>();
                figure.unit = json_text(units, item.key().c_str());
                // The table's digits apply first, -1 if it has none for this measure. A digits_
                // column in the row then overrides them: 0 for mbps in the table and digits_mbps 2
                // in the row give 2.
                figure.digits = (int)json_number(digits, item.key().c_str(), -1);
                const std::string own = "digits_" + item.key();
                if (json_has_number(row, own.c_str()))
                    figure.digits = (int)json_number(row, own.c_str());
                figure.rate = 0;
                for (const char* rate : rate_measures)
                    if (figure.measure == rate) figure.rate = 1;
                figures.push_back(figure);
            }
        }
    }
    return figures;
}

// The record must not be null. Tables outside table_keys, key columns, digits_ columns and values
// that are not numbers stay as they are.
void replace_figures(Json* record, const std::map<std::string, double>& values) {
    if (!record->is_object() || !record->contains("figures") || !(*record)["figures"].is_object())
        return;
    Json& tables = (*record)["figures"];
    for (const TableKeys& keys : table_keys) {
        auto found = tables.find(keys.table);
        if (found == tables.end() || !found->is_object()) continue;
        Json& table = *found;
        if (!table.contains("rows") || !table["rows"].is_array()) continue;
        for (Json& row : table["rows"]) {
            std::string key;
            Json key_columns = Json::object();
            // A row that cannot be named is left whole: its figures are neither replaced nor taken
            // out.
            if (!row_key(keys, row, &key, &key_columns)) continue;
            std::vector<std::string> gone;
            for (auto item = row.begin(); item != row.end(); ++item) {
                if (key_columns.contains(item.key())) continue;
                if (!item->is_number() || item.key().compare(0, 7, "digits_") == 0) continue;
                // The lookup text must match to the letter, for example "kernels|part 1 kernel
                // 3|mflops".
                auto value = values.find(std::string(keys.table) + "|" + key + "|" + item.key());
                // Names are collected and erased after the loop, because erasing from the row
                // while walking it would invalidate the iterator.
                if (value == values.end())
                    gone.push_back(item.key());
                else
                    *item = value->second;
            }
            for (const std::string& name : gone) row.erase(name);
        }
    }
}

std::string figure_key_text(const Figure& figure, const char* column) {
    const Json& value = json_member(figure.key_columns, column);
    return value.is_null() ? "" : json_value_text(value);
}

// Kernels group by part and tests by words, so their figures share a group across kernels or
// operation counts. Kernels without a part fall into "all".
std::string figure_group(const Figure& figure, const Json& record) {
    if (figure.table == "kernels")
        return figure_key_text(figure, "part").empty() ? "all"
                                                       : "part " + figure_key_text(figure, "part");
    if (figure.table == "ratings") return "ratings";
    if (figure.table == "tests") return figure_key_text(figure, "words") + " words";
    // Just transfers go on from here. Their kb_used counts 1000 bytes to the KB: 4 is looked up as
    // 4000 bytes.
    if (figure.table != "transfers") return "all";
    // The band of the bytes of both arrays, by the run's caches and team.
    return memory_band(record_memory_bands(record),
                       atof(figure_key_text(figure, "kb_used").c_str()) * 1000.0);
}
