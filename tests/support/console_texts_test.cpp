// The shared rules of what a program says on the console: which arguments
// ask for help or the version, where the key prompt goes, and the texts for
// a log that could not be opened or was appended to.
#include <errno.h>
#include <gtest/gtest.h>

#include "support/key_prompt.h"
#include "support/log_file.h"
#include "support/program_info.h"

TEST(InfoRequest, OnlyTheExactWordsCount) {
    struct Case {
        std::vector<const char*> args;  // after the program name
        InfoRequest expected;
    };
    const Case cases[] = {
        {{}, INFO_REQUEST_NONE},
        {{"--help"}, INFO_REQUEST_HELP},
        {{"-h"}, INFO_REQUEST_HELP},
        {{"--version"}, INFO_REQUEST_VERSION},
        // Anywhere on the line; the first such word decides.
        {{"W", "1000", "--help"}, INFO_REQUEST_HELP},
        {{"Auto", "--version", "-h"}, INFO_REQUEST_VERSION},
        // Everything else keeps the meaning the program gives it.
        {{"-help"}, INFO_REQUEST_NONE},
        {{"--HELP"}, INFO_REQUEST_NONE},
        {{"-H"}, INFO_REQUEST_NONE},
        {{"-v"}, INFO_REQUEST_NONE},
        {{"--help=1"}, INFO_REQUEST_NONE},
        {{"Auto,--help"}, INFO_REQUEST_NONE},
        {{"help"}, INFO_REQUEST_NONE},
        {{"x", "10"}, INFO_REQUEST_NONE},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"Program"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(info_request((int)argv.size(), argv.data()), c.expected)
            << "with " << c.args.size() << " arguments, first "
            << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

TEST(InfoRequest, VersionTextNamesProgramSuiteVersionAndCompiler) {
    EXPECT_EQ(version_text("Loops", "1.2.3", "GCC 12.2.0 x86-64 SSE2"),
              "Loops (PC benchmark suite) 1.2.3\nGCC 12.2.0 x86-64 SSE2\n");
}

TEST(KeyPrompt, PromptOnlyWhereAKeyCanComeAndTheUserSeesIt) {
    struct Case {
        int in, out, err;
        KeyPromptPlan expected;
    };
    const Case cases[] = {
        {0, 0, 0, KEY_PROMPT_NO_WAIT},    // cron, CI, < /dev/null
        {0, 1, 1, KEY_PROMPT_NO_WAIT},    // a pipe into the program, output on the terminal
        {1, 1, 1, KEY_PROMPT_ON_STDOUT},  // a terminal
        {1, 1, 0, KEY_PROMPT_ON_STDOUT},  // 2>errors.txt
        {1, 0, 1, KEY_PROMPT_ON_STDERR},  // Prog | tail -3: the prompt on the terminal
        {1, 0, 0, KEY_PROMPT_NO_WAIT},    // both outputs in files: nobody sees a prompt
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_prompt_plan(c.in, c.out, c.err), c.expected)
            << "stdin " << c.in << " stdout " << c.out << " stderr " << c.err;
}

TEST(LogTexts, ReasonAndPathLines) {
    EXPECT_EQ(log_open_failure_text("/proc/CPULog.txt", EACCES),
              "/proc/CPULog.txt: Permission denied");
    EXPECT_EQ(log_open_failure_text("/tmp/x/LLloops.txt", EISDIR),
              "/tmp/x/LLloops.txt: Is a directory");
    EXPECT_EQ(log_appended_text("/home/ann/results/XferMBPS.txt"),
              " Results appended to /home/ann/results/XferMBPS.txt\n");
}
