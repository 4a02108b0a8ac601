#include "livermore/run_state.h"

#include <string.h>

// Zero-initialised at load, so no code runs before main; the driver sets
// run_seconds (default 1.0) from the command line before anything reads it.
RunStateRecord RunState = {};

void reset_run_state() {
    memset(&RunState, 0, sizeof(RunState));
    RunState.run_seconds = 1.0;
}
