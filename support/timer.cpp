#include "support/timer.h"

#include "platform/cpu.h"
#include "platform/perf_counter.h"

BenchTimerRecord BenchTimer;
ClockSampleRecord ClockSample;

namespace {
// Iterations of the empty count-down between time-stamp readings: keeps the
// number of counter queries in one 10 ms sample small.
const uint32_t busy_wait_iterations = 1000;
}  // namespace

double timer_seconds(int64_t difference, int64_t frequency) {
    // Carried in extended precision, stored as double: any 64-bit tick
    // count converts without loss before the division.
    return (double)((long double)difference / (long double)frequency);
}

int32_t timer_whole_ms(double seconds) {
    double ms = seconds * 1000.0;
    // Truncation toward zero; beyond the 32-bit range (24 days) it saturates.
    if (ms >= 2147483647.0) return 2147483647;
    if (ms <= -2147483648.0) return (int32_t)-2147483647 - 1;
    return (int32_t)ms;
}

void timer_start() { BenchTimer.start_count = perf_counter_now(); }

int64_t timer_stop() {
    int64_t now = perf_counter_now();
    int64_t difference = now - BenchTimer.start_count;
    // The frequency is read on every call, not cached.
    BenchTimer.elapsed_seconds = timer_seconds(difference, perf_counter_frequency());
    BenchTimer.elapsed_ms = timer_whole_ms(BenchTimer.elapsed_seconds);
    return BenchTimer.elapsed_ms;
}

void measure_clock_sample() {
    ClockSample.tsc_start = 0;
    ClockSample.tsc_end = 0;
    timer_start();
    ClockSample.tsc_start = cpu_rdtsc_low();
    int have_end_reading = 0;
    for (;;) {
        timer_stop();
        // A sample always takes one end reading, even when the process was
        // descheduled long enough that 10 ms passed before the first check.
        if ((uint32_t)BenchTimer.elapsed_ms >= (uint32_t)clock_interval_ms && have_end_reading)
            break;
        cpu_busy_wait(busy_wait_iterations);
        ClockSample.tsc_end = cpu_rdtsc_low();
        have_end_reading = 1;
    }
    // Unsigned subtraction: exact across a wrap of the low 32 bits.
    ClockSample.tsc_cycles = ClockSample.tsc_end - ClockSample.tsc_start;
}

int32_t clock_sample_mhz(uint32_t cycles, double seconds, int32_t mhz_form) {
    double mhz =
        mhz_form == 1 ? (double)cycles / 1000000.0 / seconds : (double)cycles / seconds * 0.000001;
    double rounded = mhz + 0.5;
    // A zero or broken interval cannot give a rate; report 0 rather than
    // converting infinity or NaN to an integer.
    if (!(rounded >= 0.0) || rounded > 2147483647.0) return 0;
    return (int32_t)rounded;
}

// The largest sample, not the mean: a disturbed sample can only come out
// slow, since a pause between a stopwatch reading and the time-stamp
// reading beside it adds seconds but no counted cycles.
int32_t clock_best_mhz(const uint32_t cycles[clock_sample_count],
                       const double seconds[clock_sample_count], int32_t mhz_form) {
    int32_t best = 0;
    for (int i = 0; i < clock_sample_count; ++i) {
        const int32_t value = clock_sample_mhz(cycles[i], seconds[i], mhz_form);
        if (value > best) best = value;
    }
    return best;
}

int32_t measure_cpu_mhz() {
    uint32_t cycles[clock_sample_count];
    double seconds[clock_sample_count];
    for (int i = 0; i < clock_sample_count; ++i) {
        measure_clock_sample();
        cycles[i] = ClockSample.tsc_cycles;
        seconds[i] = BenchTimer.elapsed_seconds;
    }
    return clock_best_mhz(cycles, seconds, ClockSample.mhz_form);
}
