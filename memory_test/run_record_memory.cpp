/*
 * Copies a run's settings and figures from the shared RunSettings and ResultTable into the run
 * record. memory_record_begin has to come first, after the settings are derived; memory_record_end
 * follows once the figures are final. Between them memory_record_rows decides how many sizes
 * count, so that record and log agree.
 */
#include "memory_test/run_record_memory.h"

#include "memory_test/engine.h"
#include "memory_test/log_texts.h"
#include "memory_test/results_log.h"
#include "memory_test/state.h"

// The options the pass loops are built with, from their
// CMakeLists.txt.
#ifndef MEMORY_PASS_FLAGS
#define MEMORY_PASS_FLAGS ""
#endif

// The command text is stored as parsed: "auto,kb 64" is noted as "AUTO KB 64 ", and no arguments
// as "None".
int memory_record_begin() {
    if (!run_record_begin(result_log_name)) return 0;
    run_record_setting_number("min_seconds", RunSettings.min_seconds);
    run_record_setting_int("size_count", RunSettings.size_count);
    run_record_setting_int("max_kb", RunSettings.max_kb);
    run_record_setting_int("batch", RunSettings.batch);
    run_record_setting_text("command_text", RunSettings.command_text);
    run_record_setting_int("ram_kb", RunSettings.ram_kb);
    return 1;
}

// Cancelled with rows_done 3 gives 2, with 0 gives 0; a failed run gives 0 whatever was measured.
int memory_record_rows(RunOutcome outcome, int rows_done) {
    if (outcome == RUN_COMPLETED) return rows_done;
    if (outcome == RUN_CANCELLED && rows_done > 0) return rows_done - 1;
    return 0;
}

bool memory_record_end(RunOutcome outcome, bool log_complete) {
    for (const auto& unit : memory_transfer_units) run_record_unit("transfers", unit[0], unit[1]);
    const int rows = memory_record_rows(outcome, ResultTable.rows_done);
    for (int row = 0; row < rows; ++row) {
        for (int test = 0; test < 9; ++test) {
            const MemoryTestEntry& entry = memory_tests[test];
            // Figures are stored by display column, so the test number must be mapped first.
            const int slot = slot_order[test];
            run_record_row("transfers");
            // Decimal KB: 4000 bytes give 4.
            run_record_value_int("kb_used", ResultTable.bytes_used[row] / 1000);
            run_record_value_text("operation", memory_operation_names[entry.operation]);
            run_record_value_text("type", memory_type_names[entry.type]);
            run_record_value_number("mbps", ResultTable.mbps[row][slot]);
            run_record_value_int("passes", ResultTable.passes[row][slot]);
            run_record_value_number("seconds", ResultTable.seconds[row][slot]);
        }
    }
    run_record_set_kernel_flags(MEMORY_PASS_FLAGS);
    const char* verdict = outcome == RUN_COMPLETED   ? memory_end_text
                          : outcome == RUN_CANCELLED ? memory_cancelled_text
                                                     : memory_allocation_failure_text;
    return run_record_end(verdict, outcome, log_complete) != 0;
}
