// The bookkeeping after every repetition of a kernel: pass counting,
// restoring overwritten inputs, checksums, timing, rates and the result line.
#pragma once
#include <cstdint>
#include <string>

// Called after every execution of a kernel body (kernel 1 to 24, or 0 for
// the driver's overhead measurement). Leaves call_count equal to repeat when
// the kernel's last pass is done, and resets it to 0 between passes.
int end_of_repetition(int kernel);
// Sets accuracy_digits[part][kernel] from the checksum and reference_checksum.
void compute_accuracy(int kernel);

// Pure parts, for tests.
// Digits in which `checksum` agrees with `reference`: 0 for opposite signs,
// 16 when equal, else the rounded magnitude of log10 |1 - smaller / larger|.
int accuracy_digits_of(double reference, double checksum);
// The kernel's checksum over the current KernelData, for span n.
double kernel_checksum(int kernel, int n);
// Floating-point operations of one pass of `repeat` executions.
double pass_operations(int kernel, int n, int repeat, double flops_per_iteration);
// A kernel's time from its measured seconds over `calls` calls of
// end_of_repetition: the measured time less calls x overhead_per_call. When
// that leaves nothing (an overhead estimate lengthened on a busy machine, a
// kernel barely slower than the bookkeeping), the time cannot be corrected:
// the whole measured time stands, overhead_subtracted false. It includes the
// bookkeeping, so the rate from it errs on the low side, and it stays
// positive, so every rating over it is defined, unless the measured time
// itself read 0 (a clock that did not advance over a calibrated run): that
// kernel's rate is then not measured (NaN, support/rate.h).
struct KernelTime {
    double seconds;
    bool overhead_subtracted;
};
KernelTime kernel_time(double measured_seconds, double calls, double overhead_per_call);
// The console note after the result line of a kernel whose time kept its
// overhead, newline included.
std::string overhead_kept_text(int kernel);
// The console line of one kernel's result, newline included; a rate that
// was not measured (NaN) shows as "-" in its 8 columns, and a rate wider
// than them (100000 MFLOPS or more) gets a blank before it.
std::string result_line_text(int kernel, int base_repeat, int passes, int ops, double flops,
                             double seconds, double mflops, int span, double checksum, int digits);
