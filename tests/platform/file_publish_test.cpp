/*
 * Exercises file creation, replacement, removal and process launching on real files, each test
 * inside its own private folder. The recurring setup plants a link under the output name, then
 * checks through lstat, access and the file contents that the link's target was neither changed
 * nor created. Folder supplies the paths and cleans up, and contents() reads the results back.
 */
#include "platform/file_publish.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/process_run.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// care about existence check it separately.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A private folder of the test, removed at the end.
struct Folder {
    char path[256];
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. A failure is recorded, but the test body still runs.
    Folder() { EXPECT_EQ(folder_create_private("/tmp", "file_publish_", path, sizeof(path)), 1); }
    ~Folder() { folder_remove_private(path); }
    std::string operator/(const char* name) const { return std::string(path) + "/" + name; }
};

}  // namespace

TEST(FilePublish, PrivateFolderOnlyWeMayEnter) {
    Folder folder;
    struct stat info;
    // lstat describes the name itself; stat would follow a link and report on its target.
    ASSERT_EQ(lstat(folder.path, &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Whatever has the name already, a new file is refused and the thing there
// left alone; a replacing write puts a file in its place and never writes
// through a link.
TEST(FilePublish, PlantedNamesNeverFollowed) {
    struct Case {
        const char* what;
        int link;           // a link named like the output (else a plain file)
        int target_exists;  // the link's target
    };
    const Case cases[] = {
        {"a link to an existing file", 1, 1},
        {"a dangling link", 1, 0},
        {"a plain file", 0, 0},
    };
    for (const Case& c : cases) {
        Folder folder;
        const std::string out = folder / "out.svg";
        const std::string target = folder / "target";
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the next step.
        if (c.target_exists) std::ofstream(target) << "target";
        if (c.link)
            ASSERT_EQ(symlink(target.c_str(), out.c_str()), 0);
        else
            std::ofstream(out) << "old";

        // Cleared first, so that EEXIST below must come from this call.
        errno = 0;
        EXPECT_EQ(file_create_new(out.c_str()), -1) << c.what;
        EXPECT_EQ(errno, EEXIST) << c.what;
        EXPECT_EQ(file_write_new(out.c_str(), "new", 3), 0) << c.what;

        EXPECT_EQ(file_write_replacing(out.c_str(), "new", 3), 1) << c.what;
        struct stat info;
        ASSERT_EQ(lstat(out.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.what;
        EXPECT_EQ(contents(out), "new") << c.what;
        // For the dangling link this is the real check: a write through it would have created the
        // target. access must agree with target_exists in every case.
        EXPECT_EQ(access(target.c_str(), F_OK) == 0, c.target_exists != 0) << c.what;
        if (c.target_exists) {
            EXPECT_EQ(contents(target), "target") << c.what;
        }
    }
}

TEST(FilePublish, PutInPlaceReplacesALinkAndRemoveTakesTheLinkOnly) {
    Folder folder;
    const std::string made = folder / "made";
    const std::string out = folder / "out.png";
    const std::string target = folder / "target";
    std::ofstream(target) << "target";
    ASSERT_EQ(file_write_new(made.c_str(), "png", 3), 1);
    ASSERT_EQ(symlink(target.c_str(), out.c_str()), 0);
    EXPECT_EQ(file_put_in_place(made.c_str(), out.c_str()), 1);
    EXPECT_EQ(contents(out), "png");
    EXPECT_EQ(contents(target), "target");

    const std::string link = folder / "old.err";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(file_remove(link.c_str()), 1);
    // access follows links, but the target still exists, so a failure here means that the link
    // itself is gone.
    EXPECT_NE(access(link.c_str(), F_OK), 0);
    EXPECT_EQ(contents(target), "target");
    EXPECT_EQ(file_remove(link.c_str()), 1);  // nothing there: nothing to do
}

TEST(FilePublish, ReplacingWriteThatFailsLeavesTheFileAsItWas) {
    Folder folder;
    const std::string out = folder / "page.html";
    std::ofstream(out) << "old page";
    // The folder loses its write permission while page.html keeps its own. Writing into the
    // existing file would still succeed, so the EACCES below shows that replacing needs a new
    // entry in the folder.
    ASSERT_EQ(chmod(folder.path, 0500), 0);
    // root may write into any folder: the failure cannot be made there.
    if (geteuid() != 0) {
        EXPECT_EQ(file_write_replacing(out.c_str(), "new", 3), 0);
        EXPECT_EQ(errno, EACCES);
    }
    // Write permission has to return before Folder's destructor removes the folder.
    ASSERT_EQ(chmod(folder.path, 0700), 0);
    EXPECT_EQ(contents(out), "old page");
    // Into a folder: refused, the folder is left.
    const std::string sub = folder / "sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    EXPECT_EQ(file_write_replacing(sub.c_str(), "new", 3), 0);
    struct stat info;
    ASSERT_EQ(lstat(sub.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    rmdir(sub.c_str());
}

TEST(ProcessRun, StatusOutputAndFolder) {
    struct Case {
        const char* what;
        const char* script;
        int status;
        const char* output;
    };
    // Standard output and standard error share one file, in the order written. A signal is
    // reported as 128 plus its number, so SIGTERM (15) gives 143. The cat case ends at once only
    // if the child does not inherit the test's own input.
    const Case cases[] = {
        {"success, in the folder given", "pwd -P; echo err >&2", 0, "/\nerr\n"},
        {"exit status", "exit 3", 3, ""},
        {"ended by a signal", "kill -TERM $$", 128 + 15, ""},
        {"standard input is empty", "cat; echo end", 0, "end\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, since process_run refuses an output name that already
        // exists.
        Folder folder;
        const std::string output = folder / "output";
        const char* const args[] = {"sh", "-c", c.script, nullptr};
        EXPECT_EQ(process_run("/", args, output.c_str()), c.status) << c.what;
        EXPECT_EQ(contents(output), c.output) << c.what;
    }
    Folder folder;
    const std::string output = folder / "output";
    const char* const missing[] = {"no-such-program-anywhere", nullptr};
    errno = 0;
    // -1 means that the program could not be started, while -2 further down means that the output
    // file could not be created. Both lie outside the range of exit statuses.
    EXPECT_EQ(process_run("/", missing, output.c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    // The output is a new file: a link under its name is not followed.
    const char* const echo[] = {"echo", "text", nullptr};
    const std::string target = folder / "target";
    const std::string link = folder / "link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    errno = 0;
    EXPECT_EQ(process_run("/", echo, link.c_str()), -2);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_NE(access(target.c_str(), F_OK), 0);
}
