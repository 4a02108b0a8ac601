// Helpers shared by the Livermore loops tests.
#pragma once
#include <stdio.h>

#include <string>

#include "livermore/run_state.h"

// A fresh run state for `part` with `repeat_scale`, one pass per kernel,
// nothing printed (phase 0) and no overhead subtracted.
inline void fresh_run(int part, int repeat_scale) {
    reset_run_state();
    RunState.part = part;
    RunState.repeat_scale = repeat_scale;
    for (int p = 0; p < part_count; ++p)
        for (int k = 0; k < kernel_slots; ++k) RunState.passes[p][k] = 1;
}

// Everything written to `file` so far.
inline std::string file_text(FILE* file) {
    fflush(file);
    long size = ftell(file);
    std::string text(size, '\0');
    rewind(file);
    size_t got = fread(&text[0], 1, size, file);
    text.resize(got);
    fseek(file, 0, SEEK_END);
    return text;
}

// The repeat scale of the measured run of each part (200 x 1, 2, 8).
const int measured_scale[3] = {200, 400, 1600};
