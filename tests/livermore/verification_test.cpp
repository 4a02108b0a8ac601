#include "livermore/verification.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include "test_support.h"

namespace {

// A run state with a scratch log. The outcome's key wait must not stop the
// test, so standard input is not a terminal here.
class Verification : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
        fresh_run(0, 1);
        RunState.log_file = tmpfile();
        ASSERT_NE(RunState.log_file, nullptr);
    }
    void TearDown() override { fclose(RunState.log_file); }
    std::string log() { return file_text(RunState.log_file); }

    // Runs verify_pass for `passes` passes of kernel k with these checksums.
    void passes(int part, int k, const double* values, int count) {
        RunState.part = part;
        for (int pass = 1; pass <= count; ++pass) {
            RunState.pass_count = pass;
            RunState.checksum[part][k] = values[pass - 1];
            verify_pass(k);
        }
    }
    // The driver's close of each kind of run: the outcome decided once from
    // the run state, then its lines written.
    void close_reliability_run() {
        reliability_outcome(
            loops_outcome(true, 0, RunState.error_count, RunState.non_standard_seen != 0));
    }
    void close_normal_run() { verify_all(loops_outcome(false, count_differences(), 0, false)); }
};

// The checksum's text is the e-format writer's at 22.15 (its cases are in
// e_format_test.cpp).
TEST_F(Verification, TextsHaveThreeExponentDigits) {
    EXPECT_EQ(checksum_text(51146.52693224671), "5.114652693224671e+004");
    EXPECT_EQ(checksum_text(-0.5), "-5.000000000000000e-001");
}

TEST_F(Verification, ChecksumAgreesWithExpectedOrReferenceText) {
    // Part 1 kernel 3: the two tables differ in the 16th digit.
    EXPECT_TRUE(checksum_agrees(10.00742883066364, 0, 3));
    EXPECT_TRUE(checksum_agrees(10.00742883066363, 0, 3));
    EXPECT_FALSE(checksum_agrees(10.00742883066362, 0, 3));
    // Beyond the 16th significant digit the texts are the same.
    const double next_up = nextafter(51146.52693224671, 1e300);
    EXPECT_NE(next_up, 51146.52693224671);
    EXPECT_TRUE(checksum_agrees(next_up, 0, 1));
    EXPECT_FALSE(checksum_agrees(-51146.52693224671, 0, 1));
}

// Of the 22 entries where the tables differ, only the seven whose expected
// text no correctly rounding library gives agree by the reference text; at
// the other fifteen a result equal to the reference text is one digit off.
TEST_F(Verification, ReferenceTextAgreesOnlyForTheSevenEntries) {
    int seven[3][25] = {};
    seven[0][3] = seven[0][21] = seven[0][22] = 1;
    seven[1][22] = 1;
    seven[2][2] = seven[2][9] = seven[2][19] = 1;
    int differing = 0;
    for (int p = 0; p < part_count; ++p) {
        for (int k = 1; k <= kernel_count; ++k) {
            const double reference = reference_table[p][k];
            EXPECT_TRUE(checksum_agrees(expected_checksum[p][k], p, k));
            EXPECT_EQ(reference_text_accepted(p, k), seven[p][k]) << p + 1 << " " << k;
            if (checksum_text(reference) == checksum_text(expected_checksum[p][k])) continue;
            ++differing;
            EXPECT_EQ(checksum_agrees(reference, p, k), seven[p][k] == 1)
                << "part " << p + 1 << " kernel " << k << " " << checksum_text(reference);
        }
    }
    EXPECT_EQ(differing, 22);
}

// In a reliability run the first pass follows the same rule: part 1 kernel
// 8's reference text is non-standard, kernel 21's is accepted.
TEST_F(Verification, FirstPassAgreesByReferenceTextOnlyForTheSeven) {
    const double kernel8[2] = {reference_table[0][8], reference_table[0][8]};
    passes(0, 8, kernel8, 2);
    EXPECT_EQ(log(),
              " Section 1 Test  8 pass     1 Non-standard result was "
              "1.501268005625798e+005 expected 1.501268005625795e+005\n");
    EXPECT_EQ(RunState.non_standard_seen, 1);
    RunState.non_standard_seen = 0;
    const std::string before = log();
    const double kernel21[2] = {reference_table[0][21], reference_table[0][21]};
    passes(0, 21, kernel21, 2);
    EXPECT_EQ(log(), before);
    EXPECT_EQ(RunState.non_standard_seen, 0);
    EXPECT_EQ(RunState.error_count, 0);
}

TEST_F(Verification, ConsistentNonStandardFirstPass) {
    const double values[4] = {1.0, 1.0, 1.0, 1.0};
    passes(0, 5, values, 4);
    EXPECT_EQ(log(),
              " Section 1 Test  5 pass     1 Non-standard result was "
              "1.000000000000000e+000 expected 4.548871642387267e+003\n");
    EXPECT_EQ(RunState.non_standard_seen, 1);
    EXPECT_EQ(RunState.error_count, 0);
    const std::string before = log();
    close_reliability_run();
    EXPECT_EQ(log(), before + "\n Numeric results were consistent with first\n\n");
}

TEST_F(Verification, LaterPassesThatDifferAreCountedAndAtMostFiveWritten) {
    double values[9];
    values[0] = expected_checksum[1][7];
    for (int i = 1; i < 9; ++i) values[i] = 700.0 + i;
    passes(1, 7, values, 9);
    EXPECT_EQ(RunState.error_count, 8);
    EXPECT_EQ(RunState.loop_errors, 8);
    std::string expected = " ERRORS - maximum of 5 reported per loop\n";
    char line[200];
    for (int pass = 2; pass <= 6; ++pass) {
        snprintf(line, sizeof(line),
                 " Section 2 Test  7 pass %5d Different result was %s expected "
                 "6.345586315784055e+002\n",
                 pass, checksum_text(700.0 + pass - 1).c_str());
        expected += line;
    }
    EXPECT_EQ(log(), expected);

    // The next kernel starts its own count of five; the header stays single.
    values[0] = expected_checksum[1][8];
    passes(1, 8, values, 3);
    EXPECT_EQ(RunState.error_count, 10);
    EXPECT_EQ(RunState.loop_errors, 2);
    const std::string all = log();
    EXPECT_EQ(all.find("ERRORS - maximum"), all.rfind("ERRORS - maximum"));

    testing::internal::CaptureStdout();
    close_reliability_run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n ERRORS have occurred - see log file\n");
    EXPECT_EQ(log().back(), '\n');
    EXPECT_EQ(log().size(), all.size() + 1);
}

TEST_F(Verification, FirstPassMatchingTheReferenceTextIsReproducedLater) {
    // Part 3 kernel 9: the expected text cannot be produced by a correctly
    // rounding library; the reference text is what a correct run gives.
    const double values[3] = {2623.96846087425, 2623.96846087425, 2623.96846087425};
    passes(2, 9, values, 3);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(RunState.error_count, 0);
    EXPECT_EQ(RunState.non_standard_seen, 0);
    close_reliability_run();
    EXPECT_EQ(log(), " Numeric results were as expected\n\n");
}

TEST_F(Verification, VerifyAllReportsEachDifference) {
    // What a correct run gives: the reference text at the seven entries
    // that agree by it, the expected text everywhere else.
    for (int p = 0; p < 3; ++p)
        for (int k = 1; k <= 24; ++k)
            RunState.checksum[p][k] =
                reference_text_accepted(p, k) ? reference_table[p][k] : expected_checksum[p][k];
    close_normal_run();
    EXPECT_EQ(log(), " Numeric results were as expected\n\n");

    for (int p = 0; p < 3; ++p)
        for (int k = 1; k <= 24; ++k) RunState.checksum[p][k] = expected_checksum[p][k];
    RunState.checksum[1][7] = 1.0;
    RunState.checksum[2][24] = -13.0;
    close_normal_run();
    EXPECT_EQ(log(),
              " Numeric results were as expected\n\n"
              " Section 2 Test  7 Non-standard result was 1.000000000000000e+000 "
              "expected 6.345586315784055e+002\n"
              " Section 3 Test 24 Non-standard result was -1.300000000000000e+001 "
              "expected 1.300000000000000e+001\n"
              "\n");
}

}  // namespace
