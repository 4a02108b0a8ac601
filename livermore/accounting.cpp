/*
 * Counts kernel calls into passes and turns a finished run into a checksum, an operation count, a
 * time less call overhead and a rate. Control enters at end_of_repetition: RunState.repeat calls
 * make a pass, and between passes the overwritten inputs are put back from the copies in
 * KernelData. After the last pass the figures go into RunState under part and kernel, and a result
 * line is printed unless the run is a calibration. What differs between kernels sits in one table
 * indexed by kernel number. The span, repeat, pass counts and start_count must be set before the
 * first call.
 */
#include "livermore/accounting.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "livermore/e_format.h"
#include "livermore/kernel_data.h"
#include "livermore/run_state.h"
#include "livermore/verification.h"
#include "platform/perf_counter.h"
#include "support/format_text.h"
#include "support/rate.h"
#include "support/timer.h"

namespace {

using namespace kd;

// sum + 1*a[0] + 2*a[1] + ... + count*a[count-1], one term at a time.
double weighted(double sum, const double* a, int count) {
    // Rounding depends on the order of the additions, so regrouping them can change the last
    // digits that the accuracy figure compares. With sum 1 and a = {2, 3} the result is 1 + 2 + 6
    // = 9; a count of 0 returns sum unchanged.
    for (int i = 1; i <= count; ++i) sum = sum + (double)i * a[i - 1];
    return sum;
}

// The same with each element the sum of two, added before weighting.
double weighted_pair(double sum, const double* a, const double* b, int count) {
    for (int i = 1; i <= count; ++i) sum = sum + (double)i * (a[i - 1] + b[i - 1]);
    return sum;
}

double checksum_none(int) { return 0.0; }
double checksum_first_n(int n) { return weighted(0.0, x, n); }  // 1, 7
double checksum2(int n) { return weighted(0.0, x, 2 * n); }
double checksum3(int) { return KernelData.q; }
double checksum4(int) { return weighted(0.0, v, 3); }
double checksum_x_from1(int n) { return weighted(0.0, x + 1, n - 1); }  // 5, 11
double checksum6(int n) { return weighted(0.0, w, n); }
// The three arrays are interleaved at each index, which rounds differently from three weighted()
// calls in a row.
double checksum8(int n) {
    double sum = 0.0;
    for (int j = 1; j <= 10 * n; ++j) {
        sum = sum + (double)j * u1[j - 1];
        sum = sum + (double)j * u2[j - 1];
        sum = sum + (double)j * u3[j - 1];
    }
    return sum;
}
double checksum_px15(int n) { return weighted(0.0, px, 15 * n); }  // 9, 10
double checksum12(int n) { return weighted(0.0, x, n - 1); }
// The sum over p seeds the sum over h, whose weights start again at 1. The division truncates to
// whole blocks of 64: n = 60 takes 7 * 64 = 448 elements of h.
double checksum13(int n) { return weighted(weighted(0.0, p, 8 * n), h, 64 * (n / 8)); }
double checksum14(int n) { return weighted(weighted_pair(0.0, vx, xx, n), rh, 67); }
double checksum15(int n) { return weighted_pair(0.0, vy, vs, 7 * n); }
// Sums integer counters instead of an array. k2 and k3 are zeroed between passes, so they do not
// carry over from one pass to the next.
double checksum16(int) {
    const KernelDataRecord& K = KernelData;
    return (double)(K.m16 + K.j5 + K.k2 + K.k3);
}
double checksum17(int n) { return weighted_pair(KernelData.xnm, vxnd, vxne, n); }
double checksum18(int n) { return weighted_pair(0.0, zr, zz, 7 * n); }
double checksum19(int n) { return weighted(KernelData.stb5, b5, n); }
double checksum20(int n) { return weighted(0.0, xx + 1, n); }
double checksum21(int n) { return weighted(0.0, px, 25 * n); }
double checksum22(int n) { return weighted(0.0, w, n); }
double checksum23(int n) { return weighted(0.0, za, 7 * n); }
double checksum24(int) { return (double)KernelData.m24; }

// Operations of one pass as the integer product of the kernel's factors.
int ops_factor_none(int, int) { return 0; }
// These factors multiply in int, so n and repeat must keep the product within 2147483647; the
// conversion to double comes only in pass_operations.
int ops_n(int n, int r) { return n * r; }
int ops_n_minus1(int n, int r) { return (n - 1) * r; }
int ops2(int n, int r) { return (n - 4) * r; }
// The division truncates before the multiplication: n = 1001 gives 996 / 5 = 199, plus 1 is 200,
// times 3 is 600 per repeat.
int ops4(int n, int r) { return 3 * ((n - 5) / 5 + 1) * r; }
// The parentheses matter: n = 64 gives 63 / 2 = 31 and then 64 * 31 = 1984, where multiplying
// first would give 2016.
int ops6(int n, int r) { return n * ((n - 1) / 2) * r; }
int ops8(int n, int r) { return 2 * (n - 1) * r; }
int ops_five_rows(int n, int r) { return 5 * (n - 1) * r; }  // 15, 18, 23
int ops21(int n, int r) { return 625 * n * r; }

void restore_none(int) {}
void restore_x_first_n(int n) {  // 2, 5
    memcpy(x, KernelData.x0, sizeof(double) * n);
}
// Puts back just three elements, 497 apart; the rest of x stays as the pass left it.
void restore4(int) {
    x[5] = KernelData.x0[5];
    x[502] = KernelData.x0[502];
    x[999] = KernelData.x0[999];
}
void restore6(int n) { memcpy(w, KernelData.w0, sizeof(double) * n); }
// px has rows of 25, of which columns 4 to 12 are copied: row 2 restores elements 54 to 62.
void restore10(int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 4; j <= 12; ++j) px[25 * i + j] = KernelData.px0[25 * i + j];
}
void restore13(int n) {
    memcpy(p, KernelData.p0, sizeof(double) * 4 * n);
    memcpy(h, KernelData.h0, sizeof(KernelData.h0));
}
void restore14(int n) {
    for (int i = 0; i < n; ++i) {
        // Bins count from 1, and each entry of ir marks two neighbours: bin 5 restores rh[4] and
        // rh[5]. A bin met twice is merely copied again.
        const int bin = KernelData.ir[i];
        rh[bin - 1] = KernelData.rh0[bin - 1];
        rh[bin] = KernelData.rh0[bin];
    }
}
void restore17(int n) { memcpy(vxne, KernelData.vxne0, sizeof(double) * n); }
// Rows are 101 wide. Row 0 and column 0 are not touched, so the first element copied is 102; n may
// be at most 101, or a row would run into the next.
void restore_rows(double* a, const double* saved, int n) {
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col < n; ++col) a[101 * row + col] = saved[101 * row + col];
}
void restore18(int n) {
    restore_rows(zr, KernelData.zr0, n);
    restore_rows(zu, KernelData.zu0, n);
    restore_rows(zv, KernelData.zv0, n);
    restore_rows(zz, KernelData.zz0, n);
}
void restore21(int n) { memcpy(px, KernelData.px0, sizeof(double) * 25 * n); }
void restore23(int n) { restore_rows(za, KernelData.za0, n); }

// What the bookkeeping does for each kernel: its checksum, the integer
// factors of one pass's operation count, and the inputs it overwrites that
// must be put back before the next pass.
struct KernelAccountingRecord {
    double (*checksum)(int n);
    int (*ops_factor)(int n, int repeat);
    void (*restore)(int n);
};

// The position is the kernel number, so a row must not be moved or left out.
const KernelAccountingRecord accounting_table[kernel_slots] = {
    {checksum_none, ops_factor_none, restore_none},       // 0: overhead measurement
    {checksum_first_n, ops_n, restore_none},              // 1
    {checksum2, ops2, restore_x_first_n},                 // 2
    {checksum3, ops_n, restore_none},                     // 3
    {checksum4, ops4, restore4},                          // 4
    {checksum_x_from1, ops_n_minus1, restore_x_first_n},  // 5
    {checksum6, ops6, restore6},                          // 6
    {checksum_first_n, ops_n, restore_none},              // 7
    {checksum8, ops8, restore_none},                      // 8
    {checksum_px15, ops_n, restore_none},                 // 9
    {checksum_px15, ops_n, restore10},                    // 10
    {checksum_x_from1, ops_n_minus1, restore_none},       // 11
    {checksum12, ops_n, restore_none},                    // 12
    {checksum13, ops_n, restore13},                       // 13
    {checksum14, ops_n, restore14},                       // 14
    {checksum15, ops_five_rows, restore_none},            // 15
    {checksum16, ops_factor_none, restore_none},          // 16: counts its own operations
    {checksum17, ops_n, restore17},                       // 17
    {checksum18, ops_five_rows, restore18},               // 18
    {checksum19, ops_n, restore_none},                    // 19
    {checksum20, ops_n, restore_none},                    // 20
    {checksum21, ops21, restore21},                       // 21
    {checksum22, ops_n, restore_none},                    // 22
    {checksum23, ops_five_rows, restore23},               // 23
    {checksum24, ops_n_minus1, restore_none},             // 24
};

// Everything after the last call of a pass: kept out of end_of_repetition so
// that its common path stays an increment and a compare.
int pass_ended(int kernel) {
    RunStateRecord& S = RunState;
    const int p = S.part;
    const int n = S.span;
    ++S.pass_count;
    const bool last = S.pass_count == S.passes[p][kernel];

    // The checksum reads the live arrays, so it has to come before the restore further down
    // overwrites them.
    if (last || S.check_every_pass) {
        S.checksum[p][kernel] = accounting_table[kernel].checksum(n);
        if (S.check_every_pass) verify_pass(kernel);
    }
    if (last) {
        const double ops = pass_operations(kernel, n, S.repeat, S.flops_per_iteration);
        S.pass_count = 0;
        const int64_t now = perf_counter_now();
        // start_count is not moved here between passes, so the interval spans all passes, the
        // restores between them and the checksum above.
        const double secs = timer_seconds(now - S.start_count, perf_counter_frequency());
        S.last_seconds = secs;
        // Overhead is charged per call, not per pass: 10 passes of 50 repeats are 500 calls.
        const double calls = (double)S.passes[p][kernel] * (double)S.repeat;
        // The calibration judges a time the overhead made zero or negative
        // itself (judge_trial); a measured run's time is a result.
        if (S.phase > 0) {
            const KernelTime time = kernel_time(secs, calls, S.overhead_per_call);
            S.seconds[p][kernel] = time.seconds;
            S.overhead_subtracted[p][kernel] = time.overhead_subtracted;
        } else {
            S.seconds[p][kernel] = secs - calls * S.overhead_per_call;
        }
        // ops covers one pass, so it is scaled by the number of passes.
        S.flops[p][kernel] = S.passes[p][kernel] * ops;
        // No rate over a time that is not positive (support/rate.h).
        S.mflops[p][kernel] = rate_over(S.flops[p][kernel] / 1.0e6, S.seconds[p][kernel]);
        if (S.phase > 0) {
            // Needs the checksum stored above, and must run before the line is built because that
            // prints the digits.
            compute_accuracy(kernel);
            const std::string line = result_line_text(
                kernel, S.base_repeat[p][kernel], S.passes[p][kernel], S.ops_per_iteration[kernel],
                S.flops[p][kernel], S.seconds[p][kernel], S.mflops[p][kernel],
                S.span_used[p][kernel], S.checksum[p][kernel], S.accuracy_digits[p][kernel]);
            fputs(line.c_str(), stdout);
            if (!S.overhead_subtracted[p][kernel])
                fputs(overhead_kept_text(kernel).c_str(), stdout);
            if (S.reliability_mode && S.error_count != 0)
                printf(" ERRORS have occurred - see log file\n");
            fflush(stdout);
        }
        return 0;
    }
    // Another pass follows: give it the inputs the first pass saw.
    S.call_count = 0;
    accounting_table[kernel].restore(n);
    KernelDataRecord& K = KernelData;
    K.stb5 = K.stb5_saved;
    // Kernel 16's operation count is read from these after the last pass and multiplied by the
    // passes, so they must hold one pass's steps only.
    K.k2 = 0;
    K.k3 = 0;
    xx[0] = K.xx_first_saved;
    return 0;
}

}  // namespace

int end_of_repetition(int kernel) {
    // With a repeat of 3, two calls return here at once and the third ends the pass.
    if (++RunState.call_count < RunState.repeat) return 0;
    return pass_ended(kernel);
}

// Gives the operations of one pass. For kernel 16, k2 = 100 and k3 = 20 give 2 * (100 + 100) =
// 400, whatever n and repeat are; its table factor of 0 is not used.
double pass_operations(int kernel, int n, int repeat, double flops_per_iteration) {
    if (kernel == 16) {
        // Kernel 16 counts what its search did: k2 steps, k3 of them long.
        return (double)(2 * (KernelData.k2 + 5 * KernelData.k3));
    }
    return (double)accounting_table[kernel].ops_factor(n, repeat) * flops_per_iteration;
}

double kernel_checksum(int kernel, int n) { return accounting_table[kernel].checksum(n); }

int accuracy_digits_of(double reference, double checksum) {
    if (reference * checksum < 0.0) return 0;
    // Equality is settled first because it would lead to log10(0), or to 0 / 0 when both values
    // are zero.
    if (reference == checksum) return 16;
    const double a = fabs(reference);
    const double c = fabs(checksum);
    const double smaller = a < c ? a : c;
    const double larger = a < c ? c : a;
    // Counts agreeing decimal digits, rounded to the nearest: 1000 against 999 gives 1 - 0.999 =
    // 0.001, whose logarithm is -3, so 3 digits. If just one value is zero the ratio is 0 and so
    // is the result.
    return (int)(fabs(log10(fabs(1.0 - smaller / larger))) + 0.5);
}

// reference_checksum is a single value, not one per kernel, so it must already be the one for this
// kernel and span.
void compute_accuracy(int kernel) {
    RunStateRecord& S = RunState;
    S.accuracy_digits[S.part][kernel] =
        accuracy_digits_of(S.reference_checksum, S.checksum[S.part][kernel]);
}

// 0.5 s over 1000 calls at 0.0001 s each becomes 0.4 s. At 0.001 s each the correction would leave
// -0.5 s, so the measured 0.5 s is returned with the flag false.
KernelTime kernel_time(double measured_seconds, double calls, double overhead_per_call) {
    const double corrected = measured_seconds - calls * overhead_per_call;
    if (corrected > 0.0) return {corrected, true};
    return {measured_seconds, false};
}

std::string overhead_kept_text(int kernel) {
    return format_text(" Loop %2d overhead not subtracted: the estimate exceeds its time\n",
                       kernel);
}

std::string result_line_text(int kernel, int base_repeat, int passes, int ops, double flops,
                             double seconds, double mflops, int span, double checksum, int digits) {
    char line[200];
    // The strings behind the c_str() pointers are temporaries that live until this statement ends,
    // so the formatting must stay in one expression. A line too long for the buffer is cut, not
    // overrun.
    snprintf(line, sizeof(line), "%2d %3d x%4d %2d %s %5.2f%s %4d %s %2d\n", kernel, base_repeat,
             passes, ops, e_text(flops, 13, 6).c_str(), seconds,
             rate_field("%8.2f", 8, mflops).c_str(), span, e_text(checksum, 22, 15).c_str(),
             digits);
    return line;
}
