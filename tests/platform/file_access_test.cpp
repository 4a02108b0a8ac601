/*
 * Checks the decision to refuse a symbolic link, the exclusive file lock and the reading of a
 * file's last byte. The link decision takes plain owner ids and a folder mode, so its cases run
 * from a table without real links or other users. The other two work on temporary files opened by
 * path.
 */
#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct LinkCase {
    const char* what;
    unsigned link_uid, folder_uid, folder_mode, our_uid;
    int refused;
};

// The folder modes that matter: /tmp (sticky, world-writable), a shared but
// not sticky folder, a private one.
const unsigned tmp_mode = S_IFDIR | 01777;
const unsigned shared_mode = S_IFDIR | 0777;
const unsigned sticky_group_mode = S_IFDIR | 01775;

// Refusal needs everything at once: a sticky folder, writable by others, and a link owner who is
// neither us nor the folder's owner. Each accepted row breaks one of these conditions.
const LinkCase link_cases[] = {
    {"another user's link in /tmp", 1000, 0, tmp_mode, 0, 1},
    {"another user's link in /tmp, run as a third user", 1000, 0, tmp_mode, 1001, 1},
    {"our own link in /tmp", 1000, 0, tmp_mode, 1000, 0},
    {"the folder owner's link in /tmp", 0, 0, tmp_mode, 1000, 0},
    {"a link in a sticky folder owned by the link's owner", 1000, 1000, tmp_mode, 0, 0},
    {"another user's link in a world-writable folder without sticky bit", 1000, 0, shared_mode, 0,
     0},
    {"another user's link in a sticky folder only the group can write", 1000, 0, sticky_group_mode,
     0, 0},
};

}  // namespace

TEST(FileAccess, LinksRefusedAsProtectedSymlinksWould) {
    for (const LinkCase& c : link_cases)
        EXPECT_EQ(file_link_is_refused(c.link_uid, c.folder_uid, c.folder_mode, c.our_uid),
                  c.refused)
            << c.what;
}

TEST(FileAccess, LockIsExclusiveUntilClosed) {
    char path[] = "/tmp/file_access_lock_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Two separate opens of one file, so the locks can conflict within a single process.
    FILE* first = file_open_append(path);
    FILE* second = file_open_append(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(file_lock_exclusive(first, 0), 1);
    EXPECT_EQ(file_lock_exclusive(second, 0), 0);
    fclose(first);
    EXPECT_EQ(file_lock_exclusive(second, 0), 1);
    fclose(second);
    remove(path);
}

TEST(FileAccess, LastByteOfTheFile) {
    char path[] = "/tmp/file_access_last_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* log = file_open_append(path);
    ASSERT_NE(log, nullptr);
    // -1 lies outside the byte range 0 to 255, so an empty file cannot be confused with content.
    EXPECT_EQ(file_last_byte(log), -1);  // empty
    fputs("a line\nno newline", log);
    fflush(log);
    EXPECT_EQ(file_last_byte(log), 'e');
    fclose(log);
    remove(path);
}
