// A fresh folder under /tmp standing for a file system's root, with files
// written below it: the sysfs, procfs and cgroup readers take such a root so
// that a test can give them any machine's files.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

class SampleTree : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override {
        char pattern[] = "/tmp/sample_tree.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Writes `text` to root + path, making the folders on the way.
    void write(const std::string& path, const std::string& text) {
        std::string full = root + path;
        for (size_t slash = full.find('/', root.size() + 1); slash != std::string::npos;
             slash = full.find('/', slash + 1))
            mkdir(full.substr(0, slash).c_str(), 0755);
        FILE* f = fopen(full.c_str(), "w");
        ASSERT_NE(f, nullptr) << full;
        fputs(text.c_str(), f);
        fclose(f);
    }
};
