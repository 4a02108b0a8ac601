/*
 * Hashes byte strings through the begin, add and end calls and compares the hex digests with known
 * answers: fixed digests for texts held in memory, and what the sha256sum command prints for files
 * on disk. One helper produces our digest from pieces of a chosen size, the other runs the
 * command. When the command gives nothing, the comparisons with it are skipped rather than failed.
 */
#include "support/sha256.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "in_temporary_folder.h"

namespace {

// The piece size must be above zero, or the loop never advances. The last piece is cut to what is
// left: 100003 bytes by 4096 make 24 full pieces and one of 1699. Empty input makes no add call at
// all.
std::string hex_of(const std::string& bytes, size_t piece) {
    Sha256 hash;
    sha256_begin(&hash);
    for (size_t at = 0; at < bytes.size(); at += piece)
        sha256_add(&hash, bytes.data() + at, std::min(piece, bytes.size() - at));
    char out[65];
    sha256_end_hex(&hash, out);
    return out;
}

// What sha256sum prints first for `path`, "" when it cannot be run.
std::string sha256sum_of(const std::string& path) {
    FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
    if (pipe == nullptr) return "";
    char line[256] = "";
    // popen succeeds even when the shell finds no such command, so a missing line is what tells
    // that case.
    if (fgets(line, sizeof(line), pipe) == nullptr) line[0] = '\0';
    pclose(pipe);
    return std::string(line).substr(0, 64);
}

TEST(Sha256, TheStandardVectors) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Added whole and in pieces that end inside, at and across the blocks.
    for (const Case& c : cases)
        for (size_t piece :
             {(size_t)1, (size_t)3, (size_t)63, (size_t)64, (size_t)65, (size_t)1000001})
            EXPECT_EQ(hex_of(c.text, piece), c.digest) << c.text.size() << " in " << piece;
}

class Sha256File : public InTemporaryFolder {};

TEST_F(Sha256File, AgreesWithSha256sum) {
    // Lengths round the padding's edges: the length field fits the last
    // block (55), just does not (56), and whole blocks.
    for (size_t length : {(size_t)55, (size_t)56, (size_t)63, (size_t)64, (size_t)119, (size_t)120,
                          (size_t)128, (size_t)100003}) {
        std::string bytes;
        // 131 is odd, so the low byte takes all 256 values before it repeats; length 55 starts 55,
        // 186, 61.
        for (size_t i = 0; i < length; ++i) bytes += (char)((i * 131 + length) & 0xFF);
        FILE* f = fopen("sample.bin", "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        // Closed before the command runs, so that no byte is still in this process's buffer.
        ASSERT_EQ(fclose(f), 0);
        const std::string expected = sha256sum_of(folder + "/sample.bin");
        if (expected.empty()) GTEST_SKIP() << "sha256sum did not run";
        EXPECT_EQ(hex_of(bytes, 4096), expected) << length;
    }
}

TEST(Sha256, OwnExecutableAsSha256sumGivesIt) {
    char out[65];
    ASSERT_EQ(sha256_of_own_executable(out), 1);
    // This process's file: /proc/self in the command would be sha256sum's.
    const std::string expected = sha256sum_of("/proc/" + std::to_string(getpid()) + "/exe");
    if (expected.empty()) GTEST_SKIP() << "sha256sum did not run";
    EXPECT_EQ(out, expected);
}

}  // namespace
