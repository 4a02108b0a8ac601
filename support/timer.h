// The process-wide stopwatch on the performance counter, and the processor
// clock measurement from time-stamp-counter samples.
#pragma once
#include <cstdint>

struct BenchTimerRecord {
    int64_t start_count;     // counter reading of the latest timer_start
    double elapsed_seconds;  // latest timer_start to latest timer_stop
    int32_t elapsed_ms;      // elapsed_seconds * 1000, truncated toward zero
};
extern BenchTimerRecord BenchTimer;

struct ClockSampleRecord {
    uint32_t tsc_start;   // low 32 bits of the TSC at the start of a sample
    uint32_t tsc_end;     // low 32 bits of the TSC at its end
    uint32_t tsc_cycles;  // tsc_end - tsc_start modulo 2^32
    // How one sample's MHz is computed: 0 = cycles / seconds * 1e-6 (the
    // 32-bit programs' form), 1 = cycles / 1e6 / seconds (the 64-bit program's
    // form). Both give the same whole MHz except at a rounding boundary; a
    // program sets it once before collecting the system report.
    int32_t mhz_form;
};
extern ClockSampleRecord ClockSample;

// The minimum length of one clock sample: long enough that the counter's
// resolution and the cost of reading it vanish against the interval.
const int32_t clock_interval_ms = 10;

void timer_start();
// Sets elapsed_seconds and elapsed_ms from the latest timer_start and returns
// the whole milliseconds. The start is kept, so repeated stops measure from it.
int64_t timer_stop();

// Samples behind one clock measurement.
const int clock_sample_count = 10;

// One sample of at least clock_interval_ms; restarts the stopwatch.
void measure_clock_sample();
// Takes clock_sample_count samples; returns clock_best_mhz of them.
int32_t measure_cpu_mhz();

// Pure parts of the above, for tests.
// Elapsed seconds of a counter difference at a frequency: the one rule for
// every program, the stopwatch's and the Livermore driver's own readings of
// the counter alike.
double timer_seconds(int64_t difference, int64_t frequency);
// Whole milliseconds of seconds, truncated toward zero.
int32_t timer_whole_ms(double seconds);
// One sample's MHz rounded half up, in the form chosen by `mhz_form`.
int32_t clock_sample_mhz(uint32_t cycles, double seconds, int32_t mhz_form);
// The clock rate of the samples' cycle counts and lengths: the largest of
// their clock_sample_mhz values, 0 when none gives a rate.
int32_t clock_best_mhz(const uint32_t cycles[clock_sample_count],
                       const double seconds[clock_sample_count], int32_t mhz_form);
