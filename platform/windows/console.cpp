#include "platform/console.h"

#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

// The console's input buffer delivers key events (virtual-key codes and the
// character each makes), not bytes. A key is read with line input and echo
// off; Ctrl-C keeps its usual meaning (processed input stays on). When
// standard input is a pipe, a file or NUL, GetConsoleMode fails and no key
// is ever waited for or read.

namespace {

enum { mode_off = 0, mode_polling = 1, mode_waiting = 2 };
DWORD saved_mode = 0;
int raw_mode = mode_off;
int handlers_installed = 0;

HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }

int is_console(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? 1
                                                                                                : 0;
}

void give_back() {
    if (raw_mode == mode_off) return;
    SetConsoleMode(input_handle(), saved_mode);
    raw_mode = mode_off;
}

void restore_at_exit() { give_back(); }

// Ctrl-C, Ctrl-Break, the console closing: the console gets its mode back,
// then the default handler ends the process.
BOOL WINAPI on_console_event(DWORD) {
    give_back();
    return FALSE;
}

int enter(int mode) {
    if (raw_mode != mode_off) return 1;
    HANDLE handle = input_handle();
    if (!is_console(STD_INPUT_HANDLE) || !GetConsoleMode(handle, &saved_mode)) return 0;
    if (!handlers_installed) {
        atexit(restore_at_exit);
        SetConsoleCtrlHandler(on_console_event, TRUE);
        handlers_installed = 1;
    }
    const DWORD raw = saved_mode & ~(DWORD)(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    if (!SetConsoleMode(handle, raw | ENABLE_PROCESSED_INPUT)) return 0;
    raw_mode = mode;
    return 1;
}

// The bytes a key-down event stands for: ESC as 0x1B (its character is not
// always filled in), any other key as the character it makes; keys that
// make none (arrows, shift) give nothing.
int key_byte(const INPUT_RECORD& event, unsigned char* byte) {
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) return 0;
    if (event.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE) {
        *byte = 0x1B;
        return 1;
    }
    const unsigned char c = (unsigned char)event.Event.KeyEvent.uChar.AsciiChar;
    if (c == 0) return 0;
    *byte = c;
    return 1;
}

}  // namespace

int console_stdin_is_terminal() { return is_console(STD_INPUT_HANDLE); }

int console_stderr_is_terminal() { return is_console(STD_ERROR_HANDLE); }

int console_stdout_is_terminal() { return is_console(STD_OUTPUT_HANDLE); }

// No job control on Windows: a console program always owns its console.
int console_in_foreground() { return console_stdin_is_terminal(); }

void console_wait_key() {
    fflush(nullptr);
    if (!enter(mode_waiting)) return;
    HANDLE handle = input_handle();
    for (;;) {
        INPUT_RECORD event;
        DWORD read = 0;
        if (!ReadConsoleInputA(handle, &event, 1, &read) || read == 0) break;
        // Any key, also one that makes no character (shift, an arrow).
        if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) break;
    }
    FlushConsoleInputBuffer(handle);
    give_back();
}

int console_poll_keys(unsigned char* bytes, int size) {
    if (!enter(mode_polling)) return 0;
    HANDLE handle = input_handle();
    int count = 0;
    while (count < size) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(handle, &waiting) || waiting == 0) break;
        INPUT_RECORD event;
        DWORD read = 0;
        if (!ReadConsoleInputA(handle, &event, 1, &read) || read == 0) break;
        if (key_byte(event, &bytes[count])) ++count;
    }
    return count;
}

void console_end_escape_polling() {
    if (raw_mode != mode_polling) return;
    FlushConsoleInputBuffer(input_handle());
    give_back();
}

// Writes to a closed pipe fail with an error on Windows already (there is no
// SIGPIPE). A standard stream the program was started without is opened on
// NUL, so the log file cannot take its place.
void console_ignore_broken_output() {
    FILE* streams[3] = {stdin, stdout, stderr};
    for (int fd = 0; fd <= 2; ++fd) {
        if (_fileno(streams[fd]) < 0 || _get_osfhandle(fd) == -1 || _get_osfhandle(fd) == -2)
            freopen("NUL", fd == 0 ? "r" : "w", streams[fd]);
    }
}
