// The Windows forms of the platform readings, run under Wine in CI: what
// each must give whatever machine it runs on.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "platform/aligned_memory.h"
#include "platform/console.h"
#include "platform/file_access.h"
#include "platform/file_publish.h"
#include "platform/local_time.h"
#include "platform/machine_info.h"
#include "platform/os_info.h"
#include "platform/paths.h"
#include "platform/perf_counter.h"
#include "platform/process_run.h"
#include "platform/processors.h"
#include "platform/virtual_memory.h"

TEST(WindowsPlatform, CounterRisesAtItsFrequency) {
    const int64_t frequency = perf_counter_frequency();
    // Asserted before the division below, which needs a frequency other than zero.
    ASSERT_GT(frequency, 1000);
    const int64_t start = perf_counter_now();
    Sleep(20);
    const double seconds = (double)(perf_counter_now() - start) / (double)frequency;
    // Sleep may wake up to a clock tick early, so less than 20 ms is accepted; the upper bound
    // leaves room for a loaded machine.
    EXPECT_GT(seconds, 0.015);
    EXPECT_LT(seconds, 5.0);
}

TEST(WindowsPlatform, CommittedMemoryIsZeroedAndAligned) {
    const size_t bytes = 64u << 20;
    unsigned char* p = static_cast<unsigned char*>(vm_commit(bytes));
    ASSERT_NE(p, nullptr);
    // 65536 is the granularity at which Windows places fresh reservations, far coarser than a
    // page.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 65536, 0u);
    // The OR is zero only when the first, middle and last bytes are all zero.
    EXPECT_EQ(p[0] | p[bytes / 2] | p[bytes - 1], 0);
    // Writing the last byte shows that the block is usable to its end, not just readable.
    p[bytes - 1] = 1;
    vm_release(p, bytes);
    EXPECT_EQ(vm_commit(0), nullptr);
    vm_release(nullptr, bytes);
}

TEST(WindowsPlatform, AlignedBlocksStartOnTheirBoundary) {
    // Sizes just below, at and just above one boundary, so that a size that is no multiple of 16
    // is tried too.
    const size_t sizes[] = {1, 15, 16, 17, 4000};
    for (size_t size : sizes) {
        void* block = aligned_block_allocate(16, size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        // Fills the whole size asked for, so a block that is too short has a chance to show itself
        // before it is freed.
        memset(block, 0xAB, size);
        aligned_block_free(block);
    }
    aligned_block_free(nullptr);
}

TEST(WindowsPlatform, VersionIsTheNtFamily) {
    VersionReading v;
    os_read_version(&v);
    EXPECT_EQ(v.platform_id, (uint32_t)OS_PLATFORM_WIN32_NT);
    EXPECT_GE(v.major, 6u);
    EXPECT_GT(v.build, 0u);
    ProcessorReading p;
    os_read_processor(&p);
    EXPECT_EQ(p.architecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_GE(p.processor_count, 1);
}

TEST(WindowsPlatform, MemoryReadingsAreOrdered) {
    MemoryReading m;
    os_read_memory(&m);
    EXPECT_GT(m.total_phys, 64ull << 20);
    EXPECT_LE(m.avail_phys, m.total_phys);
    // 4 GiB does not fit in 32 bits, so this also fails if the reading is cut to a 32-bit value.
    EXPECT_GE(m.total_virtual, 1ull << 32);
    EXPECT_LE(m.avail_virtual, m.total_virtual);
}

TEST(WindowsPlatform, AffinityAndTimesCoverTheProcessors) {
    ProcessorSet set;
    processors_read_affinity(&set);
    ASSERT_GE(set.count, 1);
    EXPECT_EQ(processors_cgroup_quota(""), 0);  // no control groups on Windows
    ProcessorTimes times;
    processors_read_times(set, &times);
    ASSERT_EQ(times.valid, 1);
    EXPECT_EQ(times.cpus, set.count);
    EXPECT_GE(times.busy_seconds, 0.0);
    // Busy time is a part of the total over the same processors, so it can equal the total but not
    // pass it.
    EXPECT_LE(times.busy_seconds, times.total_seconds);
    EXPECT_GE(times.own_seconds, 0.0);
    EXPECT_GT(times.tick_seconds, 0.0);
}

// Each cache level the machine lists spans at least one and at most one
// per processor of the set; one processor reaches one of each.
TEST(WindowsPlatform, CacheSharingOfTheProcessorsAllowed) {
    ProcessorSet set;
    processors_read_affinity(&set);
    MachineReading machine;
    // Read first: the sharing call below is given this same record, and both loops run over the
    // cache count in it.
    machine_read(&machine);
    machine_read_cache_sharing("", set, &machine);
    for (int c = 0; c < machine.cache_count; ++c) {
        EXPECT_GE(machine.caches[c].instances, 1) << machine.caches[c].level;
        EXPECT_LE(machine.caches[c].instances, set.count) << machine.caches[c].level;
    }
    ProcessorSet one;
    memset(&one, 0, sizeof(one));
    // Copies only the lowest processor of the set: the loop ends once the count is 1. With
    // processors 2 and 3 allowed, just 2 is taken.
    for (int i = 0; i < processor_set_size && one.count == 0; ++i)
        if (set.member[i]) one.member[i] = 1, one.count = 1;
    // The same record is passed again, so the counts for the full set must be replaced by those
    // for one processor.
    machine_read_cache_sharing("", one, &machine);
    for (int c = 0; c < machine.cache_count; ++c)
        EXPECT_EQ(machine.caches[c].instances, 1) << machine.caches[c].level;
}

TEST(WindowsPlatform, UtcOffsetAndCalendarTexts) {
    // Starts outside the accepted range (14 hours are 50400 seconds), so an offset that was never
    // written fails the check.
    int64_t offset = 99999;
    ASSERT_EQ(local_time_utc_offset(local_time_now(), &offset), 1);
    EXPECT_LE(offset < 0 ? -offset : offset, 14 * 3600);
    struct tm parts;
    ASSERT_EQ(local_time_utc_parts(86400 + 3661, &parts), 1);  // 1970-01-02 01:01:01
    EXPECT_EQ(parts.tm_year, 70);
    EXPECT_EQ(parts.tm_mday, 2);
    EXPECT_EQ(parts.tm_hour, 1);
    EXPECT_EQ(parts.tm_sec, 1);
    char text[32];
    ASSERT_EQ(local_time_ctime_text(local_time_now(), text, sizeof(text)), 1);
    // The ctime form has 24 characters and a line end; with the terminating null it needs 26
    // bytes, which 32 hold and 10 do not.
    EXPECT_EQ(strlen(text), 25u);
    EXPECT_EQ(text[24], '\n');
    EXPECT_EQ(local_time_ctime_text(0, text, 10), 0);  // too small
}

// Gives each test a path in the temporary folder with no file there yet. The process id keeps runs
// at the same time apart, and the delete in SetUp clears what an earlier process with the same id
// may have left.
class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof(folder), folder), 0u);
        path = std::string(folder) + "platform_windows_test_" +
               std::to_string(GetCurrentProcessId()) + ".txt";
        DeleteFileA(path.c_str());
    }
    void TearDown() override { DeleteFileA(path.c_str()); }
    std::string path;
};

// Two handles on one file in one process stand for two programs: the lock belongs to the handle,
// so the second is refused until the first is closed. The order of the steps matters, since each
// expected last byte depends on the writes before it.
TEST_F(WindowsFiles, AppendsLocksAndReadsTheLastByte) {
    FILE* first = file_open_append(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(file_last_byte(first), -1);  // empty
    EXPECT_EQ(file_lock_exclusive(first, 0), 1);
    FILE* second = file_open_append(path.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(file_lock_exclusive(second, 0), 0);  // held by the first handle
    fputs("one\n", first);
    // The text sits in the stream's buffer until it is flushed; only then is it in the file for
    // the last byte to be read.
    fflush(first);
    EXPECT_EQ(file_last_byte(first), '\n');
    fclose(first);
    EXPECT_EQ(file_lock_exclusive(second, 0), 1);  // free once the first is closed
    fputs("two", second);
    fflush(second);
    EXPECT_EQ(file_last_byte(second), 'o');
    fclose(second);
    // Appended as written: no line end is turned into CR LF.
    FILE* back = fopen(path.c_str(), "rb");
    ASSERT_NE(back, nullptr);
    char text[16] = {0};
    // 4 and 3 bytes make 7; a CR added to the line end would make 8. Reading one less than the
    // buffer holds keeps the terminating null.
    EXPECT_EQ(fread(text, 1, sizeof(text) - 1, back), 7u);
    fclose(back);
    EXPECT_STREQ(text, "one\ntwo");
}

TEST_F(WindowsFiles, RefusesASymbolicLink) {
    const std::string target = path + ".target";
    FILE* made = fopen(target.c_str(), "wb");
    ASSERT_NE(made, nullptr);
    fclose(made);
    // Creating a link can need a privilege that the account lacks, so failure here skips the test.
    // The target is deleted on each way out, because TearDown removes only the link's own path.
    if (!CreateSymbolicLinkA(path.c_str(), target.c_str(), 0)) {
        DeleteFileA(target.c_str());
        GTEST_SKIP() << "no symbolic links here (error " << GetLastError() << ")";
    }
    // These are the attributes of the link itself, not of its target.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        DeleteFileA(path.c_str());
        DeleteFileA(target.c_str());
        GTEST_SKIP() << "the link is not reported as a reparse point (Wine)";
    }
    // Cleared first, so that the value checked below comes from this call and not from an earlier
    // one.
    errno = 0;
    EXPECT_EQ(file_open_append(path.c_str()), nullptr);
    EXPECT_EQ(errno, EACCES);
    DeleteFileA(target.c_str());
}

// What the report reads and the logs are appended to: a file on a disk
// only, never a device (NUL opens like a file) or a folder.
TEST_F(WindowsFiles, OnlyFilesOnADiskAreTaken) {
    FILE* made = fopen(path.c_str(), "wb");
    ASSERT_NE(made, nullptr);
    fputs("12345", made);
    fclose(made);
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof(folder), folder), 0u);
    const std::string missing = path + ".missing";
    struct Case {
        std::string path;
        int opened;  // 1, file_not_regular, or -1 (ENOENT)
        int exists;
    };
    const Case cases[] = {{path, 1, 1},
                          {"NUL", file_not_regular, 1},
                          {folder, file_not_regular, 1},
                          {missing, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        long long size = -1;
        errno = 0;
        const int fd = file_open_regular(c.path.c_str(), &size);
        if (c.opened == 1) {
            ASSERT_GE(fd, 0);
            EXPECT_EQ(size, 5);
            char text[8] = {0};
            EXPECT_EQ(file_read(fd, text, sizeof(text)), 5);
            // The first read asked for 8 bytes and got the 5 there are; the next gives 0, the end
            // of the file, and leaves the text as it was.
            EXPECT_EQ(file_read(fd, text, sizeof(text)), 0);
            EXPECT_STREQ(text, "12345");
            file_close(fd);
        } else {
            EXPECT_EQ(fd, c.opened);
            // errno is checked only for the missing file; a device or folder is told by the return
            // value alone.
            if (c.opened == -1) {
                EXPECT_EQ(errno, ENOENT);
            }
        }
        int exists = -1;
        // A zero result has two meanings, which the second value separates: NUL gives 0 and
        // exists, the missing path gives 0 and does not.
        EXPECT_EQ(file_is_regular(c.path.c_str(), &exists), c.opened == 1 ? 1 : 0);
        EXPECT_EQ(exists, c.exists);
    }
    errno = 0;
    EXPECT_EQ(file_open_append("NUL"), nullptr);
    EXPECT_EQ(errno, file_error_not_regular);
    EXPECT_STREQ(file_error_text(errno), "not a regular file");
}

// A folder of our own in the temporary folder, removed with what is in it.
class WindowsPublish : public ::testing::Test {
protected:
    void SetUp() override {
        char temporary[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof(temporary), temporary), 0u);
        ASSERT_EQ(
            folder_create_private(temporary, "platform_windows_test_", folder, sizeof(folder)), 1);
    }
    void TearDown() override {
        folder_remove_private(folder);
        // Looks the folder up after the removal, so a test that leaves something the removal
        // cannot delete fails here.
        EXPECT_EQ(GetFileAttributesA(folder), INVALID_FILE_ATTRIBUTES);
    }
    std::string in(const char* name) const { return std::string(folder) + "\\" + name; }
    // A file that cannot be opened gives a marker text, so that it is not taken for an empty file.
    // Binary mode keeps the bytes as written.
    static std::string contents(const std::string& path) {
        std::string text;
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr) return "(none)";
        char buffer[256];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
        fclose(file);
        return text;
    }
    char folder[MAX_PATH] = {0};
};

TEST_F(WindowsPublish, NewFilesReplacedInPlace) {
    const std::string page = in("page.html");
    ASSERT_EQ(file_write_new(page.c_str(), "old", 3), 1);
    errno = 0;
    EXPECT_EQ(file_write_new(page.c_str(), "again", 5), 0);  // never over a file
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contents(page), "old");
    // Written beside and renamed over the old one, by either separator.
    EXPECT_EQ(file_write_replacing(page.c_str(), "new page", 8), 1);
    EXPECT_EQ(contents(page), "new page");
    const std::string slashed = std::string(folder) + "/page.html";
    EXPECT_EQ(file_write_replacing(slashed.c_str(), "third", 5), 1);
    EXPECT_EQ(contents(page), "third");
    const std::string picture = in("made.svg");
    ASSERT_EQ(file_write_new(picture.c_str(), "svg", 3), 1);
    // A move, not a copy: the page takes the picture's bytes and the picture's own name is gone
    // afterwards.
    EXPECT_EQ(file_put_in_place(picture.c_str(), page.c_str()), 1);
    EXPECT_EQ(contents(page), "svg");
    EXPECT_EQ(contents(picture), "(none)");
    // Only the page is left: no temporary file stays behind.
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(in("*").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    int files = 0;
    do {
        // The listing also holds the folder's "." and ".." entries, which are folders and so are
        // not counted.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            EXPECT_STREQ(entry.cFileName, "page.html");
            ++files;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    EXPECT_EQ(files, 1);
}

TEST_F(WindowsPublish, FoldersAndRemoval) {
    const std::string sub = in("pictures");
    EXPECT_EQ(folder_make(sub.c_str()), 1);
    EXPECT_EQ(folder_make(sub.c_str()), 1);  // already a folder
    const std::string file = in("file");
    ASSERT_EQ(file_write_new(file.c_str(), "x", 1), 1);
    errno = 0;
    // An existing folder counts as success, but a file of that name cannot serve as one and is
    // refused.
    EXPECT_EQ(folder_make(file.c_str()), 0);
    EXPECT_EQ(errno, ENOTDIR);
    errno = 0;
    EXPECT_EQ(file_remove(sub.c_str()), 0);  // a folder is not removed
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(file_remove(file.c_str()), 1);
    EXPECT_EQ(file_remove(file.c_str()), 1);  // nothing there: nothing to do
    errno = 0;
    EXPECT_EQ(file_write_replacing(sub.c_str(), "new", 3), 0);  // into a folder: refused
    // The refused write must leave the folder standing, not replace it with a file.
    EXPECT_EQ(GetFileAttributesA(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryA(sub.c_str());
}

// The result is the command's own exit status when it ran, such as 3 for "exit 3". Negative values
// tell failures to run it: -2 here when the output file exists already, -1 when the program is not
// found, with errno giving the reason.
TEST_F(WindowsPublish, ProcessRunStatusOutputAndFolder) {
    struct Case {
        const char* what;
        const char* command;
        int status;
    };
    const Case cases[] = {{"success", "echo text", 0}, {"exit status", "exit 3", 3}};
    for (const Case& c : cases) {
        // A name of its own each: a file removed may keep its name a while.
        const std::string output = in(c.what);
        // The list starts with the program and ends with a null pointer, which marks its length.
        const char* const args[] = {"cmd.exe", "/c", c.command, nullptr};
        EXPECT_EQ(process_run(folder, args, output.c_str()), c.status) << c.what;
    }
    // Run in the folder given, its output in the new file.
    const std::string output = in("output");
    const char* const cd[] = {"cmd.exe", "/c", "cd", nullptr};
    ASSERT_EQ(process_run(folder, cd, output.c_str()), 0);
    const std::string text = contents(output);
    // cd without a folder prints the current one. Only the name's prefix is looked for, since the
    // rest of the path may be spelled another way.
    EXPECT_NE(text.find("platform_windows_test_"), std::string::npos) << text;
    // The output file must be new.
    errno = 0;
    EXPECT_EQ(process_run(folder, cd, output.c_str()), -2);
    EXPECT_EQ(errno, EEXIST);
    const char* const missing[] = {"no-such-program-anywhere", nullptr};
    errno = 0;
    EXPECT_EQ(process_run(folder, missing, in("missing").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(WindowsPlatform, PathsAreAbsolute) {
    const std::string full = path_in_working_directory("LLloops.txt");
    ASSERT_GT(full.size(), 3u);
    EXPECT_EQ(full[1], ':');
    // 12 characters are the separator and the 11 of the file name.
    EXPECT_EQ(full.substr(full.size() - 12), "\\LLloops.txt");
    // A path that is already absolute comes back unchanged, not joined to the working directory.
    EXPECT_EQ(path_in_working_directory("C:\\runs\\x.txt"), "C:\\runs\\x.txt");
}

TEST(WindowsPlatform, NoKeyIsReadWithoutAConsole) {
    // CTest gives the test a pipe, not a console: nothing waits or reads.
    if (console_stdin_is_terminal()) GTEST_SKIP() << "run from a console";
    unsigned char bytes[8];
    // Zero keys and no Escape must come back without blocking; a call that waited for input would
    // hang the test here.
    EXPECT_EQ(console_poll_keys(bytes, 8), 0);
    EXPECT_EQ(console_escape_pressed(), 0);
    console_wait_key();  // returns at once
    console_end_escape_polling();
}
