#include "support/log_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "in_temporary_folder.h"
#include "platform/file_access.h"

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

namespace {

// The logs opened by name, in a temporary folder.
class LogOpen : public InTemporaryFolder {
protected:
    std::string read_all(const char* name) {
        std::string text;
        FILE* f = fopen(name, "rb");
        if (f == nullptr) return text;
        int c;
        while ((c = fgetc(f)) != EOF) text += (char)c;
        fclose(f);
        return text;
    }
    void write_all(const char* name, const char* text) {
        FILE* f = fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }
};

}  // namespace

TEST_F(LogOpen, NewBlockStartsOnALineOfItsOwn) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {nullptr, "BLOCK\n"},                   // no log yet
        {"", "BLOCK\n"},                        // empty log
        {"old block\n", "old block\nBLOCK\n"},  // earlier block intact
        {"old block", "old block\nBLOCK\n"},    // last line cut short
        {"old\r\n", "old\r\nBLOCK\n"},
    };
    for (const Case& c : cases) {
        remove("LOG.txt");
        if (c.before != nullptr) write_all("LOG.txt", c.before);
        FILE* log = log_open("LOG.txt");
        ASSERT_NE(log, nullptr);
        fputs("BLOCK\n", log);
        EXPECT_EQ(log_close_checked(log), 1);
        EXPECT_EQ(read_all("LOG.txt"), c.after) << (c.before ? c.before : "(none)");
    }
}

TEST_F(LogOpen, LogIsHeldUntilClosed) {
    FILE* log = log_open("LOG.txt");
    ASSERT_NE(log, nullptr);
    FILE* other = fopen("LOG.txt", "a+");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(file_lock_exclusive(other, 0), 0);
    EXPECT_EQ(log_close_checked(log), 1);
    EXPECT_EQ(file_lock_exclusive(other, 0), 1);
    fclose(other);
}

TEST_F(LogOpen, PlantedLinkInStickyFolderIsRefusedOwnLinkFollowed) {
    // Our own link is followed, even in a sticky world-writable folder.
    ASSERT_EQ(chmod(".", 01777), 0);
    ASSERT_EQ(mkdir("results", 0755), 0);
    ASSERT_EQ(symlink("results/target.txt", "LOG.txt"), 0);
    FILE* log = log_open("LOG.txt");
    ASSERT_NE(log, nullptr);
    fputs("BLOCK\n", log);
    EXPECT_EQ(log_close_checked(log), 1);
    EXPECT_EQ(read_all("results/target.txt"), "BLOCK\n");

    // The same link owned by another user (only root can make one here).
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
    ASSERT_EQ(lchown("LOG.txt", 65534, 65534), 0);
    errno = 0;
    EXPECT_EQ(log_open("LOG.txt"), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(read_all("results/target.txt"), "BLOCK\n");
}

// A socket named LOG.txt in the working directory.
int bind_socket() {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof(address.sun_path), "LOG.txt");
    const int bound = bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address));
    close(fd);
    return bound;
}

// What is not a regular file is refused at once, with the reason in words:
// a FIFO would hold the run (and the log's lock) until someone reads it, a
// device would swallow the block.
TEST_F(LogOpen, OnlyARegularFileIsALog) {
    struct Case {
        const char* what;
        int (*make)();
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", [] { return mkfifo("LOG.txt", 0666); }, file_error_not_regular,
         "not a regular file"},
        {"a device", [] { return symlink("/dev/null", "LOG.txt"); }, file_error_not_regular,
         "not a regular file"},
        {"a socket", bind_socket, file_error_not_regular, "not a regular file"},
        {"a directory", [] { return mkdir("LOG.txt", 0755); }, EISDIR, "Is a directory"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.make(), 0) << c.what;
        errno = 0;
        EXPECT_EQ(log_open("LOG.txt"), nullptr) << c.what;
        const int error = errno;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(log_open_failure_text("/x/LOG.txt", error),
                  std::string("/x/LOG.txt: ") + c.reason)
            << c.what;
        struct stat status;
        if (lstat("LOG.txt", &status) == 0 && S_ISDIR(status.st_mode))
            rmdir("LOG.txt");
        else
            remove("LOG.txt");
    }
}
