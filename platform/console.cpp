#include "platform/console.h"

#include <errno.h>
#include <stdlib.h>
#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Terminal settings to put back; valid while saved_valid is set. Plain
// globals because the signal handler must reach them.
struct termios saved_settings;
volatile sig_atomic_t saved_valid = 0;

const int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int handled_count = sizeof(handled_signals) / sizeof(handled_signals[0]);
struct sigaction previous_actions[handled_count];

void restore_terminal() {
    if (saved_valid) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        saved_valid = 0;
    }
}

// Ctrl-C during the wait: give the terminal back its echo and line mode, then
// let the signal end the program as it would have without us.
void on_signal(int sig) {
    restore_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

int console_stdin_is_terminal() {
    return isatty(STDIN_FILENO) ? 1 : 0;
}

int console_stderr_is_terminal() {
    return isatty(STDERR_FILENO) ? 1 : 0;
}

void console_wait_key() {
    fflush(nullptr);
    if (!console_stdin_is_terminal()) return;
    if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < handled_count; ++i)
        sigaction(handled_signals[i], &action, &previous_actions[i]);

    struct termios raw = saved_settings;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    saved_valid = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
        char c;
        while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
        }
        // A key such as an arrow sends several bytes; drop the rest so they
        // do not reach the shell after the program ends.
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
    restore_terminal();
    for (int i = 0; i < handled_count; ++i)
        sigaction(handled_signals[i], &previous_actions[i], nullptr);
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

namespace {

// The terminal as it was before the ESC polling started; plain globals
// because the signal handler and the exit handler must reach them.
struct termios polling_saved;
volatile sig_atomic_t polling_raw = 0;
int polling_exit_handler = 0;
struct sigaction polling_previous[handled_count];

void restore_polling_terminal() {
    if (polling_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &polling_saved);
        polling_raw = 0;
    }
}

void on_polling_signal(int sig) {
    restore_polling_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

void start_escape_polling() {
    if (polling_raw || !isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &polling_saved) != 0) return;
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = on_polling_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < handled_count; ++i)
        sigaction(handled_signals[i], &action, &polling_previous[i]);
    if (!polling_exit_handler) {
        atexit(restore_polling_terminal);
        polling_exit_handler = 1;
    }
    struct termios raw = polling_saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    polling_raw = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) polling_raw = 0;
}

}  // namespace

int console_stdout_is_terminal() {
    return isatty(STDOUT_FILENO) ? 1 : 0;
}

int console_escape_pressed() {
    start_escape_polling();
    if (!polling_raw) return 0;
    unsigned char bytes[64];
    int pressed = 0;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, bytes, sizeof(bytes));
        if (n <= 0) break;
        if (console_bytes_hold_escape(bytes, (int)n)) pressed = 1;
    }
    return pressed;
}

void console_end_escape_polling() {
    if (!polling_raw) return;
    // Keys typed during the run stay with us rather than reaching the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
    restore_polling_terminal();
    for (int i = 0; i < handled_count; ++i) sigaction(handled_signals[i], &polling_previous[i], nullptr);
}

int console_bytes_hold_escape(const unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != 0x1B) continue;
        if (i + 1 < count && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
            ++i;   // the start of a key's sequence, not the ESC key
            continue;
        }
        return 1;
    }
    return 0;
}
