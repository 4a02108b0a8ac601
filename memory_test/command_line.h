// The program start: the parameters, the settings, and the choice between
// a batch run and the window.
#pragma once
#include <stdint.h>

#include "memory_test/state.h"

// Parameter work areas: at most five tokens of up to 255 characters, joined
// into at most 255 characters; longer input is cut at these limits.
const int max_tokens = 5;
const int token_size = 256;
const int joined_size = 256;
// The longest test the msecs parameter sets: a larger value is taken as this
// one (60 s). Every time up to it keeps the header's "%10.3f" layout.
const int32_t max_test_milliseconds = 60000;

// Number of sizes from the RAM size: 10 up to 14000 KB, then one more size
// for each threshold the RAM exceeds, up to 19 above 4000000 KB.
int32_t sizes_for_ram_kb(int32_t ram_kb);
// Number of sizes from a KB limit above 0: the largest n whose size
// 4 x 2^(n-1) KB does not exceed it, at least 1 and at most 19.
int32_t sizes_for_kb_limit(int32_t kb_limit);
// KB value of size n: u(n) x 16 / 1000.
int32_t max_kb_for_sizes(int32_t size_count);

// Derives the settings from the command-line text and the RAM size: the
// command text (upper-cased, re-joined or "None"), the batch flag, the number
// of sizes, T and the maximum KB. Pure: reads nothing else.
void apply_command_line(const char* command_line, int32_t ram_kb, RunSettingsRecord* settings);
// The console note of a run whose RAM size could not be read (RAM KB 0) and
// that has no KB parameter: which limit it uses instead, newline included.
// Returns 1 with the note in `out`, 0 (and an empty text) when none is due.
int format_unknown_ram_note(const RunSettingsRecord& settings, char* out, int out_size);

// The start-up readings and settings: the system report, the SizeTable, and
// RunSettings from the command-line text and the RAM size.
void derive_run_settings(const char* command_line);
