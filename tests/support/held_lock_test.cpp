/*
 * Checks that held_lock_take takes a free file silently and, while another handle holds it, prints
 * one line and blocks until that handle is closed. The fixture points stdout at a pipe, and
 * console_text reads its other end. Both tests finish by trying the lock through a further handle,
 * where 0 shows that it is held.
 */
#include "support/held_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "in_temporary_folder.h"
#include "platform/file_access.h"

namespace {

// The console as a pipe, so a test reads what held_lock_take prints while
// it still waits.
class HeldLock : public InTemporaryFolder {
protected:
    void SetUp() override {
        InTemporaryFolder::SetUp();
        // Text still buffered from before would otherwise land in the pipe and be read as the
        // test's own.
        fflush(stdout);
        ASSERT_EQ(pipe(console), 0);
        saved_stdout = dup(STDOUT_FILENO);
        ASSERT_GE(saved_stdout, 0);
        ASSERT_EQ(dup2(console[1], STDOUT_FILENO), STDOUT_FILENO);
    }
    void TearDown() override {
        fflush(stdout);
        dup2(saved_stdout, STDOUT_FILENO);
        close(saved_stdout);
        close(console[0]);
        close(console[1]);
        InTemporaryFolder::TearDown();
    }
    // What reached the console within `milliseconds`, "" when nothing did.
    std::string console_text(int milliseconds) {
        pollfd ready = {console[0], POLLIN, 0};
        // The write end stays open here, so a read from an empty pipe would block instead of
        // ending.
        if (poll(&ready, 1, milliseconds) != 1) return "";
        char text[256];
        const ssize_t got = read(console[0], text, sizeof(text));
        return got > 0 ? std::string(text, (size_t)got) : "";
    }
    int console[2] = {-1, -1};
    int saved_stdout = -1;
};

TEST_F(HeldLock, FreeFileIsTakenWithoutAWord) {
    FILE* file = fopen("LOG.txt", "a+");
    ASSERT_NE(file, nullptr);
    held_lock_take(file, "LOG.txt");
    // Stdout is buffered, so an unwanted message would stay unseen without this.
    fflush(stdout);
    EXPECT_EQ(console_text(0), "");
    FILE* other = fopen("LOG.txt", "a+");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(file_lock_exclusive(other, 0), 0);
    fclose(other);
    fclose(file);
}

TEST_F(HeldLock, HeldFileIsWaitedForAndSaidOnce) {
    FILE* holder = fopen("results.jsonl", "a+");
    FILE* waiter = fopen("results.jsonl", "a+");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(waiter, nullptr);
    ASSERT_EQ(file_lock_exclusive(holder, 1), 1);
    std::atomic<int> taken(0);
    std::thread run([&] {
        // Nothing here flushes stdout until the join, so the waiting line must be flushed by
        // held_lock_take itself.
        held_lock_take(waiter, "results.jsonl");
        taken = 1;
    });
    // The line comes while the other run holds the file, and the wait goes on.
    EXPECT_EQ(console_text(30000), "Waiting for another run that is writing results.jsonl\n");
    EXPECT_EQ(taken.load(), 0);
    // This lets the waiter go on; joining first would hang.
    fclose(holder);
    run.join();
    EXPECT_EQ(taken.load(), 1);
    fflush(stdout);
    EXPECT_EQ(console_text(0), "");
    FILE* other = fopen("results.jsonl", "a+");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(file_lock_exclusive(other, 0), 0);
    fclose(other);
    fclose(waiter);
}

}  // namespace
