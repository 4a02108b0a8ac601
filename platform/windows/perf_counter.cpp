/*
 * Reads the Windows performance counter and its ticks per second; the frequency falls back to 1,
 * so dividing by it stays possible.
 */
#include "platform/perf_counter.h"

#include <windows.h>

int64_t perf_counter_now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (int64_t)now.QuadPart;
}

int64_t perf_counter_frequency() {
    // Fixed at boot; read once.
    static int64_t frequency = 0;
    if (frequency == 0) {
        LARGE_INTEGER f;
        frequency = QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? (int64_t)f.QuadPart : 1;
    }
    return frequency;
}
