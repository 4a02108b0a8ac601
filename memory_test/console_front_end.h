// The memory test's batch front end on the console: the running table (a
// heading once, a line per size, the size in progress redrawn in place on a
// terminal), the ESC cancel on a terminal, and the end of the run in words.
#pragma once
#include <stdint.h>

#include "memory_test/observer.h"

const int console_line_size = 128;

// The table's heading lines, pure, each at most 80 columns: lines 0 to 2
// (operations, types, units), every label ending over the last digit of its
// column. A size row is laid out as the log's, with a blank always before
// each rate (format_fixed_row, memory_test/results_log.h).
void format_console_heading(int index, char* out);

// The observer the engine reports to in batch mode.
extern const MemoryTestObserver console_observer;

// Gives the terminal back its settings after a run that polled ESC.
void console_front_end_close();
