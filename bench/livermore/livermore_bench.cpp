// Side by side: Loops' single-threaded kernels, run and timed exactly as the
// program runs them (setup, repetitions, end_of_repetition with its restores,
// the measured call overhead subtracted, the measured run's repeat counts),
// against a textbook loop of the same formula on arrays of its own, built
// with plain flags of its own (bench/livermore/CMakeLists.txt). For each
// kernel and part the two sides run in turn, A B A B A B by default; the
// table gives the best and the median MFLOPS of each side and their ratios.
// A figure to read, not a test; pin it to one processor (taskset -c N).
// Both sides' flags, the processor and the load are printed above the table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/livermore/reference.h"
#include "livermore/accounting.h"
#include "livermore/kernel_data.h"
#include "livermore/kernels.h"
#include "livermore/run_state.h"
#include "platform/cpu.h"
#include "platform/machine_info.h"
#include "platform/processors.h"
#include "support/timer.h"

#ifndef LOOPS_FLAGS_TEXT
#define LOOPS_FLAGS_TEXT "(not recorded)"
#endif
#ifndef REFERENCE_FLAGS_TEXT
#define REFERENCE_FLAGS_TEXT "(not recorded)"
#endif

namespace {

// The repeat scale of the measured run of each part.
const int measured_scale[part_count] = {200, 400, 1600};

// The kernels of the default table: the element-wise loops 1 and 12, the
// sum 3, the recurrence 6 and the matrix product 21.
const int default_kernels[] = {1, 3, 6, 12, 21};

void print_usage(FILE* out) {
    fprintf(out,
            "usage: livermore_bench [--kernels LIST] [--pairs N] [--seconds S]\n"
            "  --kernels LIST  kernels to measure, by number, comma-separated, or \"all\"\n"
            "                  (default 1,3,6,12,21)\n"
            "  --pairs N       A B runs per figure, 1 to 99 (default 3)\n"
            "  --seconds S     time of one run of one side, 0.001 to 10 (default 0.1)\n"
            "Pin it to one processor: taskset -c N livermore_bench\n");
}

bool has_reference(int kernel) {
    for (int i = 0; i < reference_kernel_count; ++i)
        if (reference_kernels[i] == kernel) return true;
    return false;
}

// "1,3,21" or "all" into `out`; false (with a message) on anything else.
bool parse_kernels(const char* text, std::vector<int>* out) {
    out->clear();
    if (strcmp(text, "all") == 0) {
        out->assign(reference_kernels, reference_kernels + reference_kernel_count);
        return true;
    }
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        const long k = strtol(p, &end, 10);
        if (end == p || (*end != ',' && *end != '\0') || k < 1 || k > kernel_count ||
            !has_reference((int)k)) {
            fprintf(stderr,
                    "livermore_bench: --kernels %s: not a list of kernels with a reference\n",
                    text);
            fprintf(stderr, "kernels with a reference:");
            for (int i = 0; i < reference_kernel_count; ++i)
                fprintf(stderr, " %d", reference_kernels[i]);
            fprintf(stderr, "\n");
            return false;
        }
        if (std::find(out->begin(), out->end(), (int)k) == out->end()) out->push_back((int)k);
        p = *end ? end + 1 : end;
    }
    std::sort(out->begin(), out->end());
    return !out->empty();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double best(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void print_load(const char* when) {
    double load[3] = {0, 0, 0};
    if (machine_load_average(load))
        printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
    else
        printf("load average %s: unknown\n", when);
}

// The processor: its name, family and model, its caches, and the processors
// this run may use.
void print_processor() {
    static MachineReading m;
    machine_read(&m);
    CpuidRegs r;
    cpu_cpuid(1, &r);
    const unsigned base_family = (r.eax >> 8) & 0xf;
    const unsigned family = base_family == 0xf ? base_family + ((r.eax >> 20) & 0xff) : base_family;
    unsigned model = (r.eax >> 4) & 0xf;
    if (base_family == 0xf || base_family == 6) model |= ((r.eax >> 16) & 0xf) << 4;
    printf("processor: %s (family %u model %u)\n", m.model_name[0] ? m.model_name : "unknown",
           family, model);
    printf("caches:");
    for (int i = 0; i < m.cache_count; ++i) {
        const long long kb = (long long)(m.caches[i].size_bytes / 1024);
        const bool mb = kb >= 1024 && kb % 1024 == 0;
        printf("%s L%d %s %lld %s", i ? "," : "", m.caches[i].level, m.caches[i].type,
               mb ? kb / 1024 : kb, mb ? "MB" : "KB");
    }
    printf("%s\n", m.cache_count ? "" : " unknown");
    static ProcessorSet set;
    processors_read_affinity(&set);
    printf("runs on processor%s", set.count == 1 ? "" : "s");
    int shown = 0;
    for (int i = 0; i < processor_set_size && shown < 16; ++i)
        if (set.member[i]) printf("%s%d", shown++ ? "," : " ", i);
    printf("%s%s\n", shown < set.count ? ",..." : "",
           set.count == 1 ? "" : " (pin it to one: taskset -c N)");
}

// Seconds of one end_of_repetition call, as the driver measures it: the
// shortest of several timings of a million calls with the pseudo-kernel 0.
double overhead_per_call() {
    const int calls = 1000000;
    double shortest = 1e9;
    for (int sample = 0; sample < 5; ++sample) {
        reset_run_state();
        RunState.passes[0][0] = 1;
        RunState.repeat = calls;
        timer_start();
        do {
            end_of_repetition(0);
        } while (RunState.call_count < RunState.repeat);
        timer_stop();
        shortest = std::min(shortest, BenchTimer.elapsed_seconds);
    }
    return shortest / calls;
}

// One run of the program's kernel with `passes` passes: its MFLOPS and
// seconds as the program reports them.
void run_loops(int part, int kernel, int passes, double overhead, double* mflops, double* seconds) {
    reset_run_state();
    RunState.part = part;
    RunState.repeat_scale = measured_scale[part];
    RunState.passes[part][kernel] = passes;
    RunState.overhead_per_call = overhead;
    loops_serial::run_kernel(kernel);
    *mflops = RunState.mflops[part][kernel];
    *seconds = RunState.seconds[part][kernel];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> kernels(default_kernels,
                             default_kernels + sizeof default_kernels / sizeof(int));
    int pairs = 3;
    double side_seconds = 0.1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            print_usage(stdout);
            return 0;
        } else if (strcmp(a, "--kernels") == 0 && value) {
            if (!parse_kernels(value, &kernels)) return 2;
            ++i;
        } else if (strcmp(a, "--pairs") == 0 && value) {
            char* end = nullptr;
            const long n = strtol(value, &end, 10);
            if (end == value || *end || n < 1 || n > 99) {
                fprintf(stderr, "livermore_bench: --pairs %s: give a count from 1 to 99\n", value);
                return 2;
            }
            pairs = (int)n;
            ++i;
        } else if (strcmp(a, "--seconds") == 0 && value) {
            char* end = nullptr;
            const double s = strtod(value, &end);
            if (end == value || *end || !(s >= 0.001 && s <= 10)) {
                fprintf(stderr, "livermore_bench: --seconds %s: give 0.001 to 10\n", value);
                return 2;
            }
            side_seconds = s;
            ++i;
        } else {
            fprintf(stderr, "livermore_bench: %s: unknown or without its value\n", a);
            print_usage(stderr);
            return 2;
        }
    }

    printf("Loops' kernels (A) against textbook loops of the same formulas (B), single-threaded\n");
    printf("A, Loops' kernel files: %s\n", LOOPS_FLAGS_TEXT);
    printf("B, the reference:       %s\n", REFERENCE_FLAGS_TEXT);
    print_processor();
    print_load("at the start");
    reference_setup();
    const double overhead = overhead_per_call();
    printf(
        "Per figure %d runs of each side in turn (A B A B ...), each about %.3g s; MFLOPS.\n"
        "A is timed as Loops times it (its call overhead, %.2f ns, subtracted).\n"
        "ratio = median A / median B; best ratio = best A / best B.\n\n",
        pairs, side_seconds, overhead * 1e9);
    printf("%4s %6s %5s %9s %7s %10s %10s %10s %10s %7s %7s\n", "part", "kernel", "span", "repeat",
           "passes", "A best", "A median", "B best", "B median", "ratio", "best");
    double worst = 1e9;
    int worst_part = 0, worst_kernel = 0;
    for (int part = 0; part < part_count; ++part) {
        for (int k : kernels) {
            const int n = span_table[part][k];
            const int repeat = base_repeat_table[part][k] * measured_scale[part];
            // Passes for about side_seconds per run, from the shorter of two
            // one-pass trials (the first may pay for cold caches and a
            // processor still raising its clock).
            double rate = 0, seconds = 0, again = 0;
            run_loops(part, k, 1, overhead, &rate, &seconds);
            run_loops(part, k, 1, overhead, &rate, &again);
            seconds = std::min(seconds, again);
            int passes = seconds > 0 ? (int)(side_seconds / seconds) : 1;
            passes = std::max(1, std::min(passes, 1000000));
            const double flops = RunState.flops[part][k] / RunState.passes[part][k] * passes;
            std::vector<double> loops, reference;
            for (int r = 0; r < pairs; ++r) {
                double mflops = 0;
                run_loops(part, k, passes, overhead, &mflops, &seconds);
                loops.push_back(mflops);
                timer_start();
                run_reference(k, n, repeat * passes);
                timer_stop();
                reference.push_back(flops / 1e6 / BenchTimer.elapsed_seconds);
            }
            const double ratio = median(loops) / median(reference);
            if (ratio < worst) {
                worst = ratio;
                worst_part = part + 1;
                worst_kernel = k;
            }
            printf("%4d %6d %5d %9d %7d %10.1f %10.1f %10.1f %10.1f %7.3f %7.3f\n", part + 1, k, n,
                   repeat, passes, best(loops), median(loops), best(reference), median(reference),
                   ratio, best(loops) / best(reference));
            fflush(stdout);
        }
    }
    printf("\nsmallest ratio %.3f (part %d kernel %d)\n", worst, worst_part, worst_kernel);
    print_load("at the end");
    return 0;
}
