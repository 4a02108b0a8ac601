/*
 * Holds the shared records, zero until filled; size_kb gives 0 before build_size_table has run.
 */
#include "memory_test/state.h"

RunSettingsRecord RunSettings;
AppStateRecord AppState;
SizeTableRecord SizeTable;
ResultTableRecord ResultTable;
const MemoryTestBuildRecord* MemoryTestBuild = nullptr;

const int slot_order[result_slots] = {0, 3, 6, 1, 4, 7, 2, 5, 8};

void build_size_table() {
    int32_t u = 250;
    for (int i = 1; i <= max_sizes; ++i) {
        SizeTable.elements[i] = u;
        SizeTable.bytes_used[i] = 16 * u;
        // About 6.4 million doubles swept per first attempt, whatever the size.
        int32_t v = 6400000 / u;
        // From size 16 (8192000 doubles) the quotient is 0, hence the floor of one pass.
        SizeTable.initial_passes[i] = v > 0 ? v : 1;
        u *= 2;
    }
}

int32_t size_kb(int32_t size_index) { return SizeTable.bytes_used[size_index] / 1000; }

// Needs a size_count of at least 1; 1 gives 2048 bytes, enough for 250 doubles.
int64_t array_bytes(int32_t size_count) { return (int64_t)2048 << (size_count - 1); }
