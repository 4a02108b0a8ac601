#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Runs `child` with a fresh pseudo-terminal as its standard input; returns the
// master side, or -1.
static pid_t spawn_on_pty(int* master, void (*child)()) {
    int m, s;
    if (openpty(&m, &s, nullptr, nullptr, nullptr) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(m);
        dup2(s, STDIN_FILENO);
        close(s);
        child();
        _exit(0);
    }
    close(s);
    *master = m;
    return pid;
}

static int echo_is_on() {
    struct termios t;
    if (tcgetattr(STDIN_FILENO, &t) != 0) return 0;
    return (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
}

static void wait_then_report() {
    console_wait_key();
    // Exit status 0 only when line mode and echo came back.
    _exit(echo_is_on() ? 0 : 3);
}

TEST(Console, ReturnsAtOnceWithoutATerminal) {
    EXPECT_EXIT(
        {
            int fd = open("/dev/null", O_RDONLY);
            dup2(fd, STDIN_FILENO);
            alarm(5);  // a hang would be killed by the alarm and fail the test
            console_wait_key();
            exit(console_stdin_is_terminal() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Console, TakesOneKeyWithoutEnterAndRestoresTheTerminal) {
    int master = -1;
    pid_t pid = spawn_on_pty(&master, wait_then_report);
    ASSERT_GT(pid, 0);
    usleep(200000);
    // One key, no newline: the wait must end on it.
    ASSERT_EQ(write(master, "x", 1), 1);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100000);
    if (waitpid(pid, &status, WNOHANG) == 0 && !WIFEXITED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the key wait did not end on one key";
    }
    close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "terminal settings were not restored";
}

static void wait_until_interrupted() {
    console_wait_key();
    _exit(4);  // not reached: Ctrl-C ends the program
}

TEST(Console, CtrlCDuringTheWaitRestoresTheTerminal) {
    int master = -1;
    pid_t pid = spawn_on_pty(&master, wait_until_interrupted);
    ASSERT_GT(pid, 0);
    usleep(200000);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    // The child's terminal is the pty: read its settings from the master side.
    struct termios t;
    ASSERT_EQ(tcgetattr(master, &t), 0);
    EXPECT_TRUE((t.c_lflag & ECHO) && (t.c_lflag & ICANON));
    close(master);
}

// What the ESC poll counts as the ESC key: a lone ESC byte, not the ESC that
// starts an arrow or function key's sequence.
TEST(ConsoleEscape, BytesHoldEscape) {
    struct Case {
        const char* bytes;
        int escape;
    };
    const Case cases[] = {
        {"\x1b", 1},        {"abc", 0},      {"\x1b[A", 0},   // an arrow key
        {"\x1bOP", 0},      {"a\x1b", 1},    {"\x1b[A\x1b", 1},
        {"\x1b\x1b", 1},    {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console_bytes_hold_escape((const unsigned char*)c.bytes, (int)strlen(c.bytes)),
                  c.escape)
            << "case " << &c - cases;
}

// Without a terminal on standard input the poll reads nothing and says no.
TEST(ConsoleEscape, NoTerminalNoEscape) {
    if (console_stdin_is_terminal()) GTEST_SKIP() << "standard input is a terminal";
    EXPECT_EQ(console_escape_pressed(), 0);
    console_end_escape_polling();
}
