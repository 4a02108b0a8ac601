#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <string>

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
        {"\x1b", 1},   {"abc", 0},   {"\x1b[A", 0},  // an arrow key
        {"\x1bOP", 0}, {"a\x1b", 1}, {"\x1b[A\x1b", 1}, {"\x1b\x1b", 1}, {"", 0},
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

// Runs `child` as the session leader of a fresh pseudo-terminal that is its
// controlling terminal, as a shell's foreground job has it; returns the pid
// and the master side.
static pid_t spawn_controlling_pty(int* master, int (*child)()) {
    int m, s;
    if (openpty(&m, &s, nullptr, nullptr, nullptr) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(m);
        setsid();
        ioctl(s, TIOCSCTTY, 0);
        dup2(s, STDIN_FILENO);
        close(s);
        alarm(10);  // a hang ends the child and fails the test
        _exit(child());
    }
    close(s);
    *master = m;
    return pid;
}

static int run_child(int (*child)(), int* master_out = nullptr) {
    int master = -1;
    pid_t pid = spawn_controlling_pty(&master, child);
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (master_out != nullptr)
        *master_out = master;
    else
        close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status)
                             : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

static int line_mode_on() {
    struct termios t;
    return tcgetattr(STDIN_FILENO, &t) == 0 && (t.c_lflag & ICANON) != 0;
}

// A job in the background of its terminal: the key wait and the polling
// return at once, and the job is never stopped for touching the terminal.
static int background_job() {
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);  // a process group that is not the terminal's foreground
        unsigned char bytes[8];
        if (console_in_foreground()) _exit(2);
        console_wait_key();
        if (console_poll_keys(bytes, sizeof(bytes)) != 0) _exit(3);
        console_end_escape_polling();
        _exit(0);
    }
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        kill(job, SIGKILL);
        waitpid(job, &status, 0);
        return 4;  // stopped: it touched the terminal from the background
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 5;
}

TEST(Console, BackgroundJobNeitherWaitsNorIsStopped) { EXPECT_EQ(run_child(background_job), 0); }

// The shell puts line mode back while the job is stopped; continuing (SIGCONT)
// must make the polling raw again, and the polling never waits for Enter.
static int continued_job() {
    unsigned char bytes[8];
    console_poll_keys(bytes, sizeof(bytes));
    if (line_mode_on()) return 2;
    struct termios line;
    tcgetattr(STDIN_FILENO, &line);
    line.c_lflag |= ICANON | ECHO;
    tcsetattr(STDIN_FILENO, TCSANOW, &line);  // what the shell does
    usleep(400000);                           // the test types ESC meanwhile
    // An ESC is waiting, but line mode holds it back until Enter: the poll
    // must come back at once, not wait in its read.
    if (console_poll_keys(bytes, sizeof(bytes)) != 0) return 3;
    kill(getpid(), SIGCONT);
    if (line_mode_on()) return 4;
    int n = console_poll_keys(bytes, sizeof(bytes));
    if (n != 1 || bytes[0] != 0x1B) return 5;
    console_end_escape_polling();
    return line_mode_on() ? 0 : 6;
}

TEST(Console, ContinuedJobGetsRawModeBackAndPollingNeverBlocks) {
    int master = -1;
    pid_t pid = spawn_controlling_pty(&master, continued_job);
    ASSERT_GT(pid, 0);
    usleep(200000);
    ASSERT_EQ(write(master, "\033", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Ctrl-Z during the polling: the terminal gets line mode back while the job
// is stopped, and raw mode again when it continues. The job runs as a shell
// runs it: its own process group, in the foreground, under a parent in the
// same session (a group without one would not be stopped at all).
static int stopped_job() {
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        unsigned char bytes[8];
        console_poll_keys(bytes, sizeof(bytes));
        raise(SIGTSTP);
        // Continued here.
        int raw_again = !line_mode_on();
        console_end_escape_polling();
        _exit(raw_again && line_mode_on() ? 0 : 2);
    }
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 3;
    int result = line_mode_on() ? 0 : 4;  // raw mode left on while stopped
    kill(job, SIGCONT);
    waitpid(job, &status, 0);
    if (result != 0) return result;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 5;
}

TEST(Console, StoppedJobLeavesTheTerminalInLineMode) { EXPECT_EQ(run_child(stopped_job), 0); }
