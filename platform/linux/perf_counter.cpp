/*
 * Counts nanoseconds on the monotonic clock, which setting the system time does not move.
 */
#include "platform/perf_counter.h"

#include <time.h>

int64_t perf_counter_now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000LL + (int64_t)ts.tv_nsec;
}

int64_t perf_counter_frequency() { return 1000000000LL; }
