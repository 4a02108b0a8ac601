// The version text each build writes into its log title is one that
// suite-report knows: the reader matches titles by memory_test/log_texts.h.
#include "memory_test/log_texts.h"

#include <gtest/gtest.h>

#include "memory_test/state.h"

TEST(MemoryLogTexts, BuildVersionIsOneTheReportReads) {
    EXPECT_STREQ(memory_test_version_text,
                 memory_test_has_team ? memory_omp_version_text : memory_version_text);
}
