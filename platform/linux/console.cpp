#include "platform/console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What the guard has done to the terminal. Plain globals because the signal
// handlers must reach them.
enum { mode_off = 0, mode_polling = 1, mode_waiting = 2 };
struct termios saved_settings;  // the settings to give back
volatile sig_atomic_t raw_mode = mode_off;
volatile sig_atomic_t applied = 0;  // raw settings in force on the terminal now
int exit_handler_installed = 0;

// Signals that end the program: restore, then end as we would have without
// a handler. SIGTSTP stops it: restore, stop, and re-apply on continuing.
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int ending_count = sizeof(ending_signals) / sizeof(ending_signals[0]);
struct sigaction previous_ending[ending_count];
struct sigaction previous_stop;
struct sigaction previous_continue;
int handlers_installed = 0;

int foreground_now() {
    if (!isatty(STDIN_FILENO)) return 0;
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    // No foreground group to compare with: the terminal is not our
    // controlling terminal, and job control does not apply to it.
    return group < 0 || group == getpgrp();
}

void raw_settings(struct termios* raw, int mode) {
    *raw = saved_settings;
    raw->c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    // Polling reads return at once; the key wait's read waits for one byte.
    raw->c_cc[VMIN] = mode == mode_waiting ? 1 : 0;
    raw->c_cc[VTIME] = 0;
}

// Async-signal-safe: tcsetattr, tcgetpgrp, getpgrp, isatty only.
void apply_raw() {
    if (raw_mode == mode_off || applied || !foreground_now()) return;
    struct termios raw;
    raw_settings(&raw, raw_mode);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) applied = 1;
}

// A background process leaves the terminal to the shell, which has put its
// own settings back (and a change from there would stop us).
void give_back() {
    if (applied && foreground_now()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        applied = 0;
    }
}

void on_ending_signal(int sig) {
    const int saved_errno = errno;  // the checks of give_back may set it
    give_back();
    raw_mode = mode_off;
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved_errno;
}

void on_stop_signal(int sig) {
    const int saved_errno = errno;
    give_back();
    // Stop as the default action would; the handler resumes here.
    signal(sig, SIG_DFL);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(sig);
    struct sigaction again;
    memset(&again, 0, sizeof(again));
    again.sa_handler = on_stop_signal;
    sigemptyset(&again.sa_mask);
    sigaction(sig, &again, nullptr);
    apply_raw();
    errno = saved_errno;
}

// Continued after Ctrl-Z, a batch scheduler's or a debugger's stop: the shell
// may have put its own settings back meanwhile.
void on_continue_signal(int) {
    const int saved_errno = errno;
    applied = 0;
    apply_raw();
    errno = saved_errno;
}

void restore_at_exit() {
    give_back();
    raw_mode = mode_off;
}

void install_handlers() {
    if (handlers_installed) return;
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_ending_signal;
    for (int i = 0; i < ending_count; ++i)
        sigaction(ending_signals[i], &action, &previous_ending[i]);
    action.sa_handler = on_stop_signal;
    sigaction(SIGTSTP, &action, &previous_stop);
    action.sa_handler = on_continue_signal;
    sigaction(SIGCONT, &action, &previous_continue);
    if (!exit_handler_installed) {
        atexit(restore_at_exit);
        exit_handler_installed = 1;
    }
    handlers_installed = 1;
}

void remove_handlers() {
    if (!handlers_installed) return;
    for (int i = 0; i < ending_count; ++i)
        sigaction(ending_signals[i], &previous_ending[i], nullptr);
    sigaction(SIGTSTP, &previous_stop, nullptr);
    sigaction(SIGCONT, &previous_continue, nullptr);
    handlers_installed = 0;
}

// Enters `mode`; 1 when the terminal is in raw mode afterwards.
int enter(int mode) {
    if (raw_mode == mode) return applied ? 1 : 0;
    if (raw_mode == mode_off) {
        if (!foreground_now() || tcgetattr(STDIN_FILENO, &saved_settings) != 0) return 0;
        install_handlers();
    }
    // Signals that find the mode half-changed see the settings in force.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTSTP);
    sigaddset(&blocked, SIGCONT);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    raw_mode = mode;
    applied = 0;
    apply_raw();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return applied ? 1 : 0;
}

void leave() {
    if (raw_mode == mode_off) return;
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTSTP);
    sigaddset(&blocked, SIGCONT);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    give_back();
    applied = 0;
    raw_mode = mode_off;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    remove_handlers();
}

}  // namespace

int console_stdin_is_terminal() { return isatty(STDIN_FILENO) ? 1 : 0; }

int console_stderr_is_terminal() { return isatty(STDERR_FILENO) ? 1 : 0; }

int console_in_foreground() { return foreground_now(); }

void console_wait_key() {
    fflush(nullptr);
    if (!enter(mode_waiting)) {
        leave();
        return;
    }
    for (;;) {
        char c;
        if (read(STDIN_FILENO, &c, 1) >= 0) break;
        if (errno != EINTR) break;
        // Continued in the background: do not wait where nobody can type.
        if (!foreground_now()) break;
    }
    // A key such as an arrow sends several bytes; drop the rest so they
    // do not reach the shell after the program ends.
    if (foreground_now()) tcflush(STDIN_FILENO, TCIFLUSH);
    leave();
}

int console_poll_keys(unsigned char* bytes, int size) {
    if (!enter(mode_polling)) return 0;
    if (!applied) return 0;
    int count = 0;
    while (count < size) {
        // Only what is there: a terminal that the shell put back into line
        // mode behind our back must not make this read wait for Enter.
        struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
        if (poll(&ready, 1, 0) != 1 || !(ready.revents & POLLIN)) break;
        ssize_t n = read(STDIN_FILENO, bytes + count, (size_t)(size - count));
        if (n <= 0) break;
        count += (int)n;
    }
    return count;
}

void console_end_escape_polling() {
    if (raw_mode != mode_polling) return;
    // Keys typed during the run stay with us rather than reaching the shell.
    if (applied) tcflush(STDIN_FILENO, TCIFLUSH);
    leave();
}

void console_ignore_broken_output() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open returns the lowest free descriptor: this one.
            int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (opened != fd && opened >= 0) close(opened);
        }
    }
}

int console_stdout_is_terminal() { return isatty(STDOUT_FILENO) ? 1 : 0; }
