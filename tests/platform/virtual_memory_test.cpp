/*
 * Checks that committed memory arrives page-aligned, zeroed and writable, and that a request
 * beyond the address-space limit returns null instead of ending the process.
 */
#include "platform/virtual_memory.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <sys/resource.h>

TEST(VirtualMemory, CommitsZeroedWritableMemory) {
    const size_t bytes = 8u << 20;
    unsigned char* p = static_cast<unsigned char*>(vm_commit(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[bytes - 1], 0);
    // The first and last bytes are written, so a mapping shorter than the requested size would
    // show up here.
    p[0] = 1;
    p[bytes - 1] = 2;
    vm_release(p, bytes);
    vm_release(nullptr, bytes);  // ignored
    EXPECT_EQ(vm_commit(0), nullptr);
}

static void commit_under_a_limit() {
    struct rlimit limit;
    // The limit of 256 MiB is a quarter of the 1 GiB requested below, so the commit cannot fit.
    // The exit code carries the outcome to the parent.
    limit.rlim_cur = limit.rlim_max = 256u << 20;
    setrlimit(RLIMIT_AS, &limit);
    void* p = vm_commit(1024u << 20);
    exit(p == nullptr ? 0 : 1);
}

TEST(VirtualMemory, FailsCleanlyWhenTheAddressSpaceIsLimited) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves its shadow memory beyond any small address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer reserves its shadow memory beyond any small address-space limit";
#endif
#endif
    // In a child, so the limit does not reach the other tests.
    EXPECT_EXIT(commit_under_a_limit(), ::testing::ExitedWithCode(0), "");
}
