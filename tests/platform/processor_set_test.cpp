// The affinity reading, built for both systems: whatever the system, the
// set holds at least one processor and its count is its number of members.
#include <gtest/gtest.h>

#include "platform/processors.h"

TEST(Processors, AffinityCountsItsMembers) {
    ProcessorSet set;
    processors_read_affinity(&set);
    EXPECT_GE(set.count, 1);
    int members = 0;
    for (int i = 0; i < processor_set_size; ++i) members += set.member[i];
    EXPECT_EQ(members, set.count);
}
