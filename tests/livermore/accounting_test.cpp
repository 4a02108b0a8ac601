#include "livermore/accounting.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <cmath>

#include "livermore/kernel_data.h"
#include "livermore/kernels.h"
#include "livermore/report.h"
#include "test_support.h"

// The last pass's checksum must not depend on how many passes ran before it:
// the restore gives every pass the inputs the first one saw. Kernels that
// feed on their own results (4, 10, 13, 14, 16, 17, 18, 19, 21, 23) would
// drift without it; the others must not be disturbed by it.
TEST(Accounting, LastPassChecksumIsIndependentOfThePassCount) {
    for (int part : {2, 0}) {
        double single[25];
        fresh_run(part, 4);
        loops_serial::run_kernels();
        for (int k = 1; k <= kernel_count; ++k) single[k] = RunState.checksum[part][k];

        fresh_run(part, 4);
        for (int k = 1; k <= kernel_count; ++k) RunState.passes[part][k] = 3;
        loops_serial::run_kernels();
        for (int k = 1; k <= kernel_count; ++k) {
            EXPECT_EQ(RunState.checksum[part][k], single[k])
                << "part " << part + 1 << " kernel " << k;
            EXPECT_EQ(RunState.pass_count, 0);
        }
    }
}

// Reliability mode checksums and verifies every pass; with the restore, every
// pass reproduces the first, and at the measured scale the first agrees with
// the tables (part 3 includes three kernels that agree by the reference text).
TEST(Accounting, ReliabilityModeChecksEveryPass) {
    struct Case {
        int repeat_scale;
        bool as_tables;
    };
    for (const Case c : {Case{1600, true}, Case{16, false}}) {
        fresh_run(2, c.repeat_scale);
        RunState.log_file = tmpfile();
        RunState.check_every_pass = 1;
        RunState.reliability_mode = 1;
        for (int k = 1; k <= kernel_count; ++k) RunState.passes[2][k] = 3;
        loops_serial::run_kernels();
        const std::string log = file_text(RunState.log_file);
        fclose(RunState.log_file);
        EXPECT_EQ(RunState.error_count, 0) << log;
        EXPECT_EQ(RunState.non_standard_seen, c.as_tables ? 0 : 1);
        if (c.as_tables) {
            EXPECT_EQ(log, "");
        } else {
            // Kernels that feed on their own results differ from the tables at
            // another repeat count, once each, on their first pass only.
            EXPECT_NE(log.find(" Section 3 Test 21 pass     1 Non-standard result was "),
                      std::string::npos)
                << log;
            EXPECT_EQ(log.find("pass     2"), std::string::npos) << log;
        }
    }
}

TEST(Accounting, OnlyTheLastPassIsChecksummedInNormalMode) {
    fresh_run(2, 1);
    RunState.passes[2][1] = 2;
    RunState.checksum[2][1] = 0.0;
    kernel_setup(1);
    RunState.repeat = 3;
    for (int call = 0; call < 3; ++call) end_of_repetition(1);  // first pass ends
    EXPECT_EQ(RunState.checksum[2][1], 0.0);
    EXPECT_EQ(RunState.call_count, 0);  // reset for the next pass
    EXPECT_EQ(RunState.pass_count, 1);
    for (int call = 0; call < 3; ++call) end_of_repetition(1);
    EXPECT_NE(RunState.checksum[2][1], 0.0);
    EXPECT_EQ(RunState.call_count, 3);  // the caller's loop ends
    EXPECT_EQ(RunState.pass_count, 0);
}

TEST(Accounting, RestoreResetsTheCommonStateBetweenPasses) {
    fresh_run(0, 1);
    RunState.passes[0][16] = 2;
    kernel_setup(16);
    RunState.repeat = 1;
    KernelData.k2 = 11;
    KernelData.k3 = 12;
    KernelData.stb5 = 99.0;
    kd::xx[0] = 98.0;
    end_of_repetition(16);  // end of the first of two passes
    EXPECT_EQ(KernelData.k2, 0);
    EXPECT_EQ(KernelData.k3, 0);
    EXPECT_EQ(KernelData.stb5, KernelData.stb5_saved);
    EXPECT_EQ(kd::xx[0], KernelData.xx_first_saved);
}

TEST(Accounting, TimesRatesAndOverhead) {
    fresh_run(1, 8);
    RunState.passes[1][7] = 3;
    RunState.overhead_per_call = 1.0e-9;
    loops_serial::run_kernel(7);
    const double calls = 3.0 * RunState.repeat;
    EXPECT_EQ(RunState.seconds[1][7], RunState.last_seconds - calls * 1.0e-9);
    EXPECT_EQ(RunState.flops[1][7], 3 * pass_operations(7, 101, RunState.repeat, 16.0));
    EXPECT_EQ(RunState.mflops[1][7], RunState.flops[1][7] / 1.0e6 / RunState.seconds[1][7]);
    EXPECT_GT(RunState.last_seconds, 0.0);
}

// On a busy machine the overhead samples can be lengthened while a kernel
// runs undisturbed: the estimate then exceeds what a call of a light kernel
// (part 3's kernel 12 spends a quarter of its time in the bookkeeping) really
// costs, and the subtraction leaves a negative time, a negative rate, and a
// geometric mean of NaN, which the run record cannot hold.
TEST(Accounting, OverheadAsLongAsTheTimeLeavesTheWholeTime) {
    struct Case {
        const char* what;
        double overhead_per_call;
        double seconds;
        bool subtracted;
    };
    // 0.5 s measured over 10^8 calls.
    const Case cases[] = {
        {"a usual overhead is subtracted", 1.0e-9, 0.4, true},
        {"an overhead taking all of the time", 5.0e-9, 0.5, false},
        {"an overhead beyond the time", 6.0e-9, 0.5, false},
        {"no overhead", 0.0, 0.5, true},
    };
    for (const Case& c : cases) {
        const KernelTime time = kernel_time(0.5, 1.0e8, c.overhead_per_call);
        EXPECT_DOUBLE_EQ(time.seconds, c.seconds) << c.what;
        EXPECT_EQ(time.overhead_subtracted, c.subtracted) << c.what;
    }
}

TEST(Accounting, MeasuredRunRatesStayPositiveWhenTheOverheadIsTooLong) {
    fresh_run(2, measured_scale[2]);
    RunState.phase = 1;                // a measured run: the result line is printed
    RunState.overhead_per_call = 1.0;  // far longer than any call
    loops_serial::run_kernel(12);
    EXPECT_FALSE(RunState.overhead_subtracted[2][12]);
    EXPECT_EQ(RunState.seconds[2][12], RunState.last_seconds);
    EXPECT_GT(RunState.mflops[2][12], 0.0);
    EXPECT_TRUE(std::isfinite(RunState.mflops[2][12]));

    double rates[kernel_slots];
    int spans[kernel_slots];
    for (int k = 0; k < kernel_slots; ++k) {
        rates[k] = 100.0;
        spans[k] = 27;
    }
    rates[12] = RunState.mflops[2][12];
    const Ratings r = part_ratings(rates, spans);
    for (double rating : {r.maximum, r.average, r.geometric, r.harmonic, r.minimum})
        EXPECT_TRUE(std::isfinite(rating) && rating > 0.0) << rating;

    // In a calibration trial the negative time stays: judge_trial takes it
    // for a bad trial and repeats it.
    RunState.phase = -5;
    loops_serial::run_kernel(12);
    EXPECT_LT(RunState.seconds[2][12], 0.0);
}

TEST(Accounting, OperationsOfOnePass) {
    struct Case {
        int kernel, n, repeat;
        double flops_per_iteration, operations;
    };
    const Case cases[] = {
        {1, 1001, 1400, 5, 1001.0 * 1400 * 5},
        {2, 101, 10, 4, 97.0 * 10 * 4},
        {4, 27, 1, 2, 3.0 * 5 * 2},        // inner loop j = 4, 9, 14, 19, 24
        {4, 1001, 1, 2, 3.0 * 200 * 2},    // j = 4 .. 999: 200 terms
        {6, 64, 3, 2, 64.0 * 31 * 3 * 2},  // (n - 1) / 2 truncated
        {8, 100, 2, 36, 2.0 * 99 * 2 * 36},
        {15, 101, 1, 33, 5.0 * 100 * 33},
        {21, 101, 7, 2, 625.0 * 101 * 7 * 2},
        {24, 1001, 5, 1, 1000.0 * 5},
        {0, 50, 1000, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pass_operations(c.kernel, c.n, c.repeat, c.flops_per_iteration), c.operations)
            << c.kernel;
    KernelData.k2 = 75;
    KernelData.k3 = 38;
    EXPECT_EQ(pass_operations(16, 75, 1000, 10.0), 2.0 * (75 + 5 * 38));  // its own counts only
}

TEST(Accounting, AccuracyDigits) {
    struct Case {
        double reference, checksum;
        int digits;
    };
    const Case cases[] = {
        {5.0, 5.0, 16},
        {0.0, 0.0, 16},
        {2.5, -2.5, 0},
        {-1.0, 1.0e-20, 0},
        {1.0, 1.0 + 4.0e-16, 15},  // |log10(4e-16)| = 15.4
        {1.0, 1.0 + 2.0e-15, 15},  // 14.7 rounds to 15
        {1.0, 1.0 + 5.0e-15, 14},
        {-3.0, -3.003, 3},
        {1.0e10, 1.0e10 * (1 + 1e-8), 8},
        {4.0, 0.0, 0},  // no common digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(accuracy_digits_of(c.reference, c.checksum), c.digits)
            << c.reference << " " << c.checksum;
}

TEST(Accounting, OverheadPseudoKernelPassesThroughSilently) {
    fresh_run(0, 1);
    RunState.phase = -5;
    RunState.repeat = 10;
    RunState.call_count = 0;
    RunState.pass_count = 0;
    testing::internal::CaptureStdout();
    do {
        end_of_repetition(0);
    } while (RunState.call_count < RunState.repeat);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(RunState.call_count, 10);
    EXPECT_EQ(RunState.pass_count, 0);
    EXPECT_EQ(RunState.checksum[0][0], 0.0);
    EXPECT_EQ(RunState.flops[0][0], 0.0);
}

TEST(Accounting, ResultLineLayout) {
    // A positive value fills "%13.6e" and "%22.15e" with a three-digit
    // exponent, so the fields line up under the header's dash groups.
    EXPECT_EQ(
        result_line_text(1, 7, 962, 5, 6.740734e9, 0.86, 7810.43, 1001, 51146.52693224671, 16),
        " 1   7 x 962  5 6.740734e+009  0.86 7810.43 1001 5.114652693224671e+004 16\n");
    EXPECT_EQ(
        result_line_text(12, 48, 1106, 1, 2.6544e9, 1.09, 2440.15, 26, 1.943435981130448e-06, 15),
        "12  48 x1106  1 2.654400e+009  1.09 2440.15   26 1.943435981130448e-006 15\n");
    const char* header =
        "------------ -- ------------- ----- ------- ---- ---------------------- --\n";
    EXPECT_EQ(result_line_text(1, 7, 962, 5, 6.7e9, 0.86, 7810.43, 1001, 5.1e4, 16).size(),
              strlen(header));
    // A rate that was not measured (its time read 0): "-" in its columns.
    EXPECT_EQ(result_line_text(1, 7, 962, 5, 6.740734e9, 0.0, NAN, 1001, 51146.52693224671, 16),
              " 1   7 x 962  5 6.740734e+009  0.00       - 1001 5.114652693224671e+004 16\n");
}

// The rate follows the seconds without a blank while it fits its 8
// columns; a wider one gets a blank before it, and the line grows.
TEST(Accounting, ResultLineRatesWiderThanTheirColumns) {
    struct Case {
        double mflops;
        const char* middle;  // from the seconds to the span
    };
    const Case cases[] = {
        {21326.45, " 1.0321326.45 1001 "},
        {1.0e6, " 1.03 1000000.00 1001 "},
        {1.0e7, " 1.03 10000000.00 1001 "},
        {1.0e8, " 1.03 100000000.00 1001 "},
    };
    for (const Case& c : cases) {
        const std::string line =
            result_line_text(1, 7, 962, 5, 6.740734e9, 1.03, c.mflops, 1001, 5.1e4, 16);
        EXPECT_NE(line.find(c.middle), std::string::npos) << line;
    }
}

TEST(Accounting, ResultLinesOnlyWhenMeasuringAndErrorsNoteAfterThem) {
    fresh_run(2, 1);
    RunState.phase = 0;
    testing::internal::CaptureStdout();
    loops_serial::run_kernel(12);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    RunState.phase = 1;
    RunState.reliability_mode = 1;
    RunState.error_count = 1;
    testing::internal::CaptureStdout();
    loops_serial::run_kernel(12);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, 3), "12 ");
    EXPECT_EQ(out.find("\n ERRORS have occurred - see log file\n"), out.size() - 38) << out;
}
