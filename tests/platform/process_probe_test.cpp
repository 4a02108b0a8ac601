#include "platform/process_probe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

namespace {
void returns() {}
void exits_with_failure() { exit(1); }  // as an OpenMP run time does on failure
void is_killed() { raise(SIGKILL); }
}  // namespace

TEST(ProcessProbe, TellsWhetherTheProbeSurvived) {
    EXPECT_EQ(process_probe(returns), 1);
    EXPECT_EQ(process_probe(exits_with_failure), 0);
    EXPECT_EQ(process_probe(is_killed), 0);
}
