// The memory test's whole state: four process-wide records of plain values,
// shared by the shell, the engine, the display and log, and the passes, and
// the build that runs.
#pragma once
#include <stdint.h>

#include "memory_test/passes.h"
#include "support/run_record.h"

const int max_sizes = 19;    // size indices 1 to 19: 4 KB to 1048576 KB
const int result_rows = 30;  // rows kept; a run uses the first n
const int result_slots = 9;  // 3 data types x 3 operations
const int command_text_size = 1024;

struct RunSettingsRecord {
    double min_seconds;                    // T: each measurement lasts at least this long
    int32_t size_count;                    // n: sizes 1 to n are measured
    int32_t max_kb;                        // KB value of size n, for the notes
    int32_t kb_limit;                      // the KB parameter, 0 when none was given
    int32_t batch;                         // Auto: run at once, no message boxes, end afterwards
    char command_text[command_text_size];  // parameters as re-joined, or "None"
    int32_t ram_kb;                        // physical memory in MB x 1024
    int16_t startup_escape_state;          // ESC held at start-up (1) or not: the run's reference
};
extern RunSettingsRecord RunSettings;

// The program's user-interface state; the widgets belong to the window
// front end.
struct AppStateRecord {
    int32_t quit;     // the event loop ends when set
    int32_t running;  // a run started from the menu or panel is in progress
};
extern AppStateRecord AppState;

struct SizeTableRecord {
    // Indexed 1 to 19; entry 0 unused so the index reads as the size number.
    int32_t elements[max_sizes + 1];        // u(i): doubles per array, 250 doubling
    int32_t bytes_used[max_sizes + 1];      // B(i) = 16 u(i): both arrays
    int32_t initial_passes[max_sizes + 1];  // v(i): about 6.4 million doubles per measurement
};
extern SizeTableRecord SizeTable;

struct ResultTableRecord {
    double mbps[result_rows][result_slots];     // slot = 3 x type + operation
    int32_t passes[result_rows][result_slots];  // the accepted pass count of each measurement
    double seconds[result_rows][result_slots];  // and its time, for the run record
    int32_t bytes_used[result_rows];
    int32_t rows_done;          // rows with at least one measurement, one in progress included
    int32_t results_available;  // set once a run has committed both arrays
    int32_t log_appended;       // the last run wrote its block's start into the log
};
extern ResultTableRecord ResultTable;

// One build of the memory test (RamXfer, RamXferOMP): its main defines it
// and passes it to memory_test_main, as the other benchmarks' mains pass
// theirs.
struct MemoryTestBuildRecord {
    const char* program_name;  // "RamXfer": --help, --version, the record, messages
    const char* version_text;  // "Version 4.0": the results heading and each log block
    bool has_team;             // the passes run on an OpenMP team the main has started
    const MemoryPassSet* passes;
};
// The build that runs, set by memory_test_main before anything else reads
// it (a test or a bench sets its own).
extern const MemoryTestBuildRecord* MemoryTestBuild;

// Fills SizeTable.
void build_size_table();
// KB shown for size i: B(i) / 1000.
int32_t size_kb(int32_t size_index);
// Array bytes for a run of n sizes: A(n) = 2048 x 2^(n-1).
int64_t array_bytes(int32_t size_count);
// The column order, written only here: the slot shown in column c of every
// results line (the console table, the window's lists, the log) and filled
// by test c, which is also the order the tests run: Dble, Sngl, Int under
// the scaled add, then under the add, then under the copy.
extern const int slot_order[result_slots];
