#include "livermore/run_state.h"

#include <string.h>

// Zero-initialised at load, so no code runs before main; the driver sets
// runSeconds (default 1.0) from the command line before anything reads it.
RunStateRecord RunState = {};

void resetRunState() {
    memset(&RunState, 0, sizeof(RunState));
    RunState.runSeconds = 1.0;
}
