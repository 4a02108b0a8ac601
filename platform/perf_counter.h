// Monotonic high-resolution counter: the one clock every timed loop reads.
// Ticks are nanoseconds of CLOCK_MONOTONIC, so the frequency is 10^9.
#pragma once
#include <cstdint>

// Current counter reading in ticks.
int64_t perf_counter_now();
// Ticks per second (always 1000000000 on this platform, but callers read it
// so that elapsed = (end - start) / frequency stays the one formula).
int64_t perf_counter_frequency();
