// The window front end of a build without a window: there is none to open.
#include "memory_test/window_front_end.h"

int window_built_in() { return 0; }

int window_open_display() { return 0; }

void window_run_interactive() {}

void window_show_for_batch() {}

const MemoryTestObserver window_observer = {};

void window_close_display() {}
