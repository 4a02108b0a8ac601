#include "support/log_file.h"

#include <gtest/gtest.h>

TEST(LogFile, CloseReportsWhetherEveryWriteSucceeded) {
    FILE* good = tmpfile();
    ASSERT_NE(good, nullptr);
    fprintf(good, "a line\n");
    EXPECT_EQ(log_close_checked(good), 1);

    // /dev/full takes the open and refuses every write, as a full disk does.
    FILE* full = fopen("/dev/full", "a+");
    ASSERT_NE(full, nullptr);
    fprintf(full, "a line that cannot be stored\n");
    EXPECT_EQ(log_close_checked(full), 0);

    EXPECT_EQ(log_close_checked(nullptr), 0);
}
