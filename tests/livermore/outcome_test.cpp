/*
 * Passes a run's counts through loops_outcome once, then has the console, log and record functions
 * each word that same outcome. The expected texts are compared in full, including leading spaces
 * and line ends, which differ between the three. A refusal message, when given, takes the place of
 * the record's verdict.
 */
#include "livermore/outcome.h"

#include <gtest/gtest.h>

// Each kind of run, decided once, and the three texts said of it: the
// console's closing line, the log's lines and the record's verdict.
TEST(Outcome, OneDecisionThreeTexts) {
    struct Case {
        bool reliability;
        int differences, errors;
        bool non_standard;
        LoopsOutcomeKind kind;
        const char* console;
        const char* log;
        const char* record;
    };
    // Only the console text changes with the count, "1 non-standard result" but "72 non-standard
    // results"; the record keeps the plural for both. For a non-standard or failed run the log
    // gets just an empty line. In the last row neither the 5 differences nor the 8 errors appear
    // in any text.
    const Case cases[] = {
        {false, 0, 0, false, loops_outcome_as_expected, " Numeric results were as expected\n",
         " Numeric results were as expected\n\n", "Numeric results were as expected"},
        {false, 1, 0, false, loops_outcome_non_standard, " 1 non-standard result - see log file\n",
         "\n", "1 Non-standard results"},
        {false, 72, 0, false, loops_outcome_non_standard,
         " 72 non-standard results - see log file\n", "\n", "72 Non-standard results"},
        // A normal run's verdict is its checksums alone.
        {false, 0, 3, true, loops_outcome_as_expected, " Numeric results were as expected\n",
         " Numeric results were as expected\n\n", "Numeric results were as expected"},
        {true, 0, 0, false, loops_outcome_as_expected, " Numeric results were as expected\n",
         " Numeric results were as expected\n\n", "Numeric results were as expected"},
        {true, 0, 0, true, loops_outcome_consistent,
         " Numeric results were consistent with first\n",
         "\n Numeric results were consistent with first\n\n",
         "Numeric results were consistent with first"},
        // Errors outweigh a non-standard first pass, on every side.
        {true, 5, 8, true, loops_outcome_errors, " ERRORS have occurred - see log file\n", "\n",
         "ERRORS"},
    };
    for (const Case& c : cases) {
        const LoopsOutcome outcome =
            loops_outcome(c.reliability, c.differences, c.errors, c.non_standard);
        SCOPED_TRACE(c.record);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(loops_console_verdict(outcome), c.console);
        EXPECT_EQ(loops_log_verdict(outcome), c.log);
        // A null refusal means the run took place, so the record words the outcome itself.
        EXPECT_EQ(loops_record_verdict(outcome, nullptr), c.record);
    }
}

TEST(Outcome, RefusalIsTheRecordsVerdict) {
    const LoopsOutcome outcome = loops_outcome(false, 0, 0, false);
    // The outcome alone would read as expected, yet the refusal wins. Its leading space and two
    // trailing newlines are removed for the record.
    EXPECT_EQ(loops_record_verdict(outcome, " Cannot run SSE2 Instructions Not Available\n\n"),
              "Cannot run SSE2 Instructions Not Available");
}
