#include "memory_test/engine.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "memory_test/arrays.h"
#include "memory_test/results_log.h"
#include "memory_test/run_record_memory.h"
#include "memory_test/state.h"
#include "support/build_text.h"
#include "support/log_file.h"
#include "support/openmp_team.h"
#include "support/rate.h"
#include "support/system_info.h"
#include "support/timer.h"

namespace {

const int32_t max_passes = 2147483647;

template <class T>
void fill_pair(void* x_memory, void* y_memory, int32_t count, T x_value, T y_value) {
    T* x = static_cast<T*>(x_memory);
    T* y = static_cast<T*>(y_memory);
    for (int32_t j = 0; j < count; ++j) {
        x[j] = x_value;
        y[j] = y_value;
    }
}

// The copies start from x = 0 and y[j] = j over count + 4 elements, so the
// last group's slack is defined too.
template <class T>
void fill_ramp(void* x_memory, void* y_memory, int32_t count) {
    T* x = static_cast<T*>(x_memory);
    T* y = static_cast<T*>(y_memory);
    for (int32_t j = 0; j < count + 4; ++j) {
        x[j] = 0;
        y[j] = (T)j;
    }
}

void init_scaled_add_double(void* x, void* y, int32_t count) {
    fill_pair<double>(x, y, count, 1.0, 1.0);
}
void init_scaled_add_float(void* x, void* y, int32_t count) {
    fill_pair<float>(x, y, count, 1.0f, 1.0f);
}
void init_scaled_add_int(void* x, void* y, int32_t count) {
    fill_pair<int32_t>(x, y, count, 0, 0);
    static_cast<int32_t*>(y)[count - 1] = 1;
}
void init_add_double(void* x, void* y, int32_t count) { fill_pair<double>(x, y, count, 0.0, 1.0); }
void init_add_float(void* x, void* y, int32_t count) { fill_pair<float>(x, y, count, 0.0f, 1.0f); }
void init_add_int(void* x, void* y, int32_t count) { fill_pair<int32_t>(x, y, count, 0, 1); }
void init_copy_double(void* x, void* y, int32_t count) { fill_ramp<double>(x, y, count); }
void init_copy_float(void* x, void* y, int32_t count) { fill_ramp<float>(x, y, count); }
void init_copy_int(void* x, void* y, int32_t count) { fill_ramp<int32_t>(x, y, count); }

// The read-back after each measurement. The timed passes only store into x
// and nothing else reads it, so without a use of their result a compiler
// could drop them as dead stores and time an empty loop. Each check reads
// one element of x after the timing and compares it with a value that
// element does not take in a normal run; an equal value means the passes
// computed something else, and the front ends raise the "WHAT" box
// (caption "TIME"), in batch mode too, before the run goes on.
const double floating_sentinel = 99999.99;
const int32_t int_sentinel = 9999999;

// The elements read back: any element that every size covers would do (the
// smallest size holds 250 doubles, 500 floats or integers). The scaled adds
// read one each of their own, the adds element 1, and the copies the last
// element counted, which each pass's final group writes.
const int32_t scaled_add_double_element = 23;
const int32_t scaled_add_float_element = 24;
const int32_t scaled_add_int_element = 25;
const int32_t add_element = 1;

int check_scaled_add_double(const void* x, int32_t count) {
    return static_cast<const double*>(x)[scaled_add_double_element] == floating_sentinel;
}
int check_scaled_add_float(const void* x, int32_t count) {
    return static_cast<const float*>(x)[scaled_add_float_element] == floating_sentinel;
}
int check_scaled_add_int(const void* x, int32_t count) {
    return static_cast<const int32_t*>(x)[scaled_add_int_element] == int_sentinel;
}
int check_add_double(const void* x, int32_t count) {
    return static_cast<const double*>(x)[add_element] == floating_sentinel;
}
int check_add_float(const void* x, int32_t count) {
    return static_cast<const float*>(x)[add_element] == floating_sentinel;
}
int check_add_int(const void* x, int32_t count) {
    return static_cast<const int32_t*>(x)[add_element] == int_sentinel;
}
int check_copy_double(const void* x, int32_t count) {
    return static_cast<const double*>(x)[count - 1] + 1 == floating_sentinel;
}
int check_copy_float(const void* x, int32_t count) {
    float value = static_cast<const float*>(x)[count - 1] + 1.0f;
    return value == floating_sentinel;
}
int check_copy_int(const void* x, int32_t count) {
    return (int64_t) static_cast<const int32_t*>(x)[count - 1] + 1 == int_sentinel;
}

// The observer's calls, each skipped when the front end leaves it out.
void notify_run_started(const MemoryTestObserver* o) {
    if (o != nullptr && o->run_started != nullptr) o->run_started();
}
void notify_tests_starting(const MemoryTestObserver* o) {
    if (o != nullptr && o->tests_starting != nullptr) o->tests_starting();
}
void notify_row_started(const MemoryTestObserver* o, int32_t row) {
    if (o != nullptr && o->row_started != nullptr) o->row_started(row);
}
void notify_test_measured(const MemoryTestObserver* o, int32_t row, int slot, double mbps) {
    if (o != nullptr && o->test_measured != nullptr) o->test_measured(row, slot, mbps);
}
void notify_suspicious_result(const MemoryTestObserver* o, int32_t row, int slot) {
    if (o != nullptr && o->suspicious_result != nullptr) o->suspicious_result(row, slot);
}
void notify_row_done(const MemoryTestObserver* o, int32_t row) {
    if (o != nullptr && o->row_done != nullptr) o->row_done(row);
}
void notify_run_ended(const MemoryTestObserver* o, RunOutcome outcome, const char* error_text) {
    if (o != nullptr && o->run_ended != nullptr) o->run_ended(outcome, error_text);
}

const char log_incomplete_text[] = "Cannot write results file, the log is incomplete";

// "FIXED /full/path/NAME: reason" for a file the run cannot open, the
// system's reason taken from `error`. One text at a time: the run ends on it.
const char* open_failure_text(const char* fixed, const char* name, int error) {
    static char text[display_text_size + 4096];
    snprintf(text, sizeof(text), "%s %s", fixed, log_open_failure_reason(name, error).c_str());
    return text;
}

}  // namespace

// In column order: the three types under each operation.
const MemoryTestEntry memory_tests[9] = {
    {TYPE_DBLE, OPERATION_SCALED_ADD, 1, 16, init_scaled_add_double, check_scaled_add_double},
    {TYPE_SNGL, OPERATION_SCALED_ADD, 2, 8, init_scaled_add_float, check_scaled_add_float},
    {TYPE_INT, OPERATION_SCALED_ADD, 2, 8, init_scaled_add_int, check_scaled_add_int},
    {TYPE_DBLE, OPERATION_ADD, 1, 16, init_add_double, check_add_double},
    {TYPE_SNGL, OPERATION_ADD, 2, 8, init_add_float, check_add_float},
    {TYPE_INT, OPERATION_ADD, 2, 8, init_add_int, check_add_int},
    {TYPE_DBLE, OPERATION_COPY, 1, 8, init_copy_double, check_copy_double},
    {TYPE_SNGL, OPERATION_COPY, 2, 4, init_copy_float, check_copy_float},
    {TYPE_INT, OPERATION_COPY, 2, 4, init_copy_int, check_copy_int},
};

int calibration_step(int32_t passes, double seconds, double min_seconds, int32_t* next_passes) {
    if (seconds >= min_seconds || passes >= max_passes) return 1;
    double next;
    if (seconds < min_seconds * 0.125)
        next = (double)passes * 10.0;
    else
        next = min_seconds * 1.25 / seconds * (double)passes + 1.0;
    *next_passes = next >= (double)max_passes ? max_passes : (int32_t)next;
    return 0;
}

int32_t calibration_start(int32_t table_passes, double pass_seconds, double min_seconds) {
    if (!(pass_seconds > 0.0)) return table_passes;
    const double aimed = min_seconds * 1.25 / pass_seconds + 1.0;
    return aimed < (double)table_passes ? (int32_t)aimed : table_passes;
}

double megabytes_per_second(int64_t bytes_per_pass, int32_t passes, double seconds) {
    return rate_over((double)bytes_per_pass * (double)passes / 1000000.0, seconds);
}

int64_t bytes_counted(int test, int32_t size_index) {
    const MemoryTestEntry& entry = memory_tests[test];
    int64_t count = (int64_t)entry.elements_per_double * SizeTable.elements[size_index];
    return (int64_t)entry.bytes_per_element * count;
}

double measure_test(int test, int32_t size_index, void* x, void* y, int32_t* passes,
                    double* seconds, int (*cancel_requested)(), int* cancelled) {
    const MemoryTestEntry& entry = memory_tests[test];
    const PassLoop timed_passes = MemoryTestBuild->passes->loops[test];
    int32_t count = entry.elements_per_double * SizeTable.elements[size_index];
    int32_t g = SizeTable.initial_passes[size_index];
    double t = 0.0;
    if (g > 1) {
        // The faster of two single passes: the first may still wake the
        // team or fill the caches. The initialisation before the first
        // attempt below puts the arrays back.
        entry.initialise(x, y, count);
        double fastest = 0.0;
        for (int probe = 0; probe < 2; ++probe) {
            timer_start();
            timed_passes(x, y, count, 1);
            timer_stop();
            if (probe == 0 || BenchTimer.elapsed_seconds < fastest)
                fastest = BenchTimer.elapsed_seconds;
        }
        g = calibration_start(g, fastest, RunSettings.min_seconds);
    }
    for (;;) {
        entry.initialise(x, y, count);
        timer_start();
        timed_passes(x, y, count, g);
        timer_stop();
        t = BenchTimer.elapsed_seconds;
        // A cancel is seen after every attempt, not only after the test: at
        // the large sizes one test can take many seconds. The attempt just
        // timed is a true measurement of g passes and stands as the result.
        if (cancel_requested != nullptr && cancel_requested()) {
            if (cancelled != nullptr) *cancelled = 1;
            break;
        }
        int32_t next = g;
        if (calibration_step(g, t, RunSettings.min_seconds, &next)) break;
        g = next;
    }
    *passes = g;
    *seconds = t;
    return megabytes_per_second(bytes_counted(test, size_index), g, t);
}

// The run itself; *outcome says how it ended, for the run record,
// *error_text what went wrong when it failed and *log_written whether every
// line that was meant for the log reached it. The front ends hear of the
// end from run_memory_tests, once the record is written too.
static int run_all_sizes(const MemoryTestObserver* observer, RunOutcome* outcome,
                         const char** error_text, int* log_written) {
    int (*cancel_requested)() = observer != nullptr ? observer->cancel_requested : nullptr;
    *outcome = RUN_FAILED;
    *error_text = nullptr;
    *log_written = 1;
    memset(ResultTable.mbps, 0, sizeof(ResultTable.mbps));
    notify_run_started(observer);
    ResultTable.log_appended = 0;
    if (!open_result_log()) {
        AppState.quit = 1;
        *error_text = open_failure_text("Cannot open results file", result_log_name, errno);
        return 0;
    }
    if (!memory_record_begin()) {
        *error_text = open_failure_text("Cannot open run record file", run_record_file_name, errno);
        close_result_log();
        AppState.quit = 1;
        return 0;
    }
    char start_text[32];
    current_date_text(start_text, (int)sizeof(start_text));
    write_log_header(start_text);
    ResultTable.log_appended = 1;
    openmp_watch_start();

    TestArrays arrays;
    if (!commit_test_arrays(RunSettings.size_count, &arrays)) {
        write_log_allocation_failure();
        *log_written = close_result_log();
        AppState.quit = 1;
        *error_text = memory_allocation_failure_text;
        return 0;
    }
    void* x = arrays.x;
    void* y = arrays.y;
    write_log_column_line();
    ResultTable.results_available = 1;
    ResultTable.rows_done = 0;
    notify_tests_starting(observer);
    write_log_units_line();

    for (int32_t i = 1; i <= RunSettings.size_count; ++i) {
        int32_t row = i - 1;
        ResultTable.bytes_used[row] = SizeTable.bytes_used[i];
        notify_row_started(observer, row);
        for (int test = 0; test < 9; ++test) {
            int32_t passes = 0;
            double seconds = 0.0;
            int cancelled = 0;
            double mbps =
                measure_test(test, i, x, y, &passes, &seconds, cancel_requested, &cancelled);
            int slot = slot_order[test];
            ResultTable.mbps[row][slot] = mbps;
            ResultTable.passes[row][slot] = passes;
            ResultTable.seconds[row][slot] = seconds;
            if (test == 0) ResultTable.rows_done = i;
            notify_test_measured(observer, row, slot, mbps);
            int32_t count = memory_tests[test].elements_per_double * SizeTable.elements[i];
            if (memory_tests[test].result_suspicious(x, count))
                notify_suspicious_result(observer, row, slot);
            if (cancelled || (cancel_requested != nullptr && cancel_requested())) {
                *outcome = RUN_CANCELLED;
                write_log_cancel_trailer();
                release_test_arrays(&arrays);
                *log_written = close_result_log();
                if (!*log_written) *error_text = log_incomplete_text;
                AppState.quit = 1;
                return 0;
            }
        }
        notify_row_done(observer, row);
        write_log_row(row);
    }

    char end_text[32];
    current_date_text(end_text, (int)sizeof(end_text));
    collect_system_info();
    if (openmp_watch_disturbed()) write_log_disturbance();
    write_log_end_trailer(end_text);
    // A full disk must not pass for a complete run: the log lacks lines.
    *log_written = close_result_log();
    *outcome = RUN_COMPLETED;
    release_test_arrays(&arrays);
    AppState.running = 0;
    if (!*log_written) {
        AppState.quit = 1;
        *error_text = log_incomplete_text;
        return 0;
    }
    return 1;
}

int run_memory_tests(const MemoryTestObserver* observer) {
    RunOutcome outcome = RUN_FAILED;
    const char* error_text = nullptr;
    int log_written = 1;
    int completed = run_all_sizes(observer, &outcome, &error_text, &log_written);
    // A log that was written incompletely is the run's own error; the
    // record says so in its own field. A record that could not be written
    // is said too, under the run's error when there is one (a file-size
    // limit stops both).
    if (!memory_record_end(outcome, log_written)) {
        AppState.quit = 1;
        completed = 0;
        static char both[display_text_size + 4096 + 128];  // room for both texts
        if (error_text == nullptr)
            error_text = run_record_write_message + 1;
        else {
            snprintf(both, sizeof(both), "%s\n%s", error_text, run_record_write_message + 1);
            error_text = both;
        }
    }
    // The front ends hear how it ended: a failed record makes a complete
    // run a failed one, as it ends the program.
    RunOutcome shown = error_text != nullptr ? RUN_FAILED : outcome;
    notify_run_ended(observer, shown, error_text);
    return completed;
}
