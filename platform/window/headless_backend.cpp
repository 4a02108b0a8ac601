// The headless backend: windows are their records only. See headless.h.
#include "platform/window/headless.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/window/window_backend.h"

namespace {

const int screen_width = 1024;
const int screen_height = 768;

// ------------------------------------------------------------ the ESC key

// Terminal settings to put back; plain globals because the signal handler
// and the exit handler must reach them.
struct termios saved_terminal;
volatile sig_atomic_t terminal_raw = 0;
int exit_handler_installed = 0;

const int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int handled_count = sizeof(handled_signals) / sizeof(handled_signals[0]);
struct sigaction previous_actions[handled_count];

HeadlessKeyHook key_hook = nullptr;

void restore_terminal() {
    if (terminal_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
        terminal_raw = 0;
    }
}

void restore_terminal_at_exit() {
    restore_terminal();
}

// Ctrl-C during a run: give the terminal back its echo and line mode, then
// let the signal end the program as it would have without us.
void on_signal(int sig) {
    restore_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Echo and line buffering off, reads that return at once; signals stay on
// so Ctrl-C still interrupts.
void enter_raw_terminal() {
    if (terminal_raw || !isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < handled_count; ++i)
        sigaction(handled_signals[i], &action, &previous_actions[i]);
    if (!exit_handler_installed) {
        atexit(restore_terminal_at_exit);
        exit_handler_installed = 1;
    }
    struct termios raw = saved_terminal;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    terminal_raw = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) terminal_raw = 0;
}

void leave_raw_terminal() {
    if (!terminal_raw) return;
    // Keys typed during the run stay with us rather than reaching the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
    restore_terminal();
    for (int i = 0; i < handled_count; ++i)
        sigaction(handled_signals[i], &previous_actions[i], nullptr);
}

SHORT terminal_escape_state() {
    enter_raw_terminal();
    if (!terminal_raw) return 0;
    unsigned char bytes[64];
    int pressed = 0;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, bytes, sizeof(bytes));
        if (n <= 0) break;
        if (headless_bytes_hold_escape(bytes, (int)n)) pressed = 1;
    }
    return pressed ? (SHORT)0x8001 : (SHORT)0;
}

// ------------------------------------------------------------ the echo

// The one list box being echoed: identified by its dialog template and
// control id, because the dialog is destroyed and re-created from the same
// template again and again while its lines grow.
struct EchoRecord {
    int enabled_off;                         // headless_set_echo(0)
    const DialogTemplate* dialog_template;
    int control_id;
    int final_count;                         // lines printed for good
    char final_lines[list_box_max_lines][list_box_line_size];
    int has_pending;                         // the newest line, not final yet
    char pending[list_box_line_size];
    int shown_in_place;                      // pending line on the terminal, no newline
    int dialog_gone;                         // destroyed, maybe re-created soon
};
EchoRecord Echo;

int stdout_width() {
    struct winsize ws;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

void echo_final_line(const char* text) {
    if (Echo.shown_in_place) fputs("\r\033[K", stdout);
    fputs(text, stdout);
    fputc('\n', stdout);
    Echo.shown_in_place = 0;
}

// The echoed dialog ends for good: its newest line is final if the dialog
// was closed; a dialog left open (a run cancelled) keeps it unprinted.
void echo_finish() {
    if (Echo.dialog_template != nullptr) {
        if (Echo.dialog_gone && Echo.has_pending) {
            echo_final_line(Echo.pending);
        } else if (Echo.shown_in_place) {
            fputc('\n', stdout);
        }
        fflush(stdout);
    }
    int off = Echo.enabled_off;
    memset(&Echo, 0, sizeof(Echo));
    Echo.enabled_off = off;
}

HWND echoed_list_box(HWND dialog) {
    if (dialog == nullptr || dialog->kind != WINDOW_KIND_DIALOG) return nullptr;
    for (HWND c = window_first_child(dialog); c != nullptr; c = window_next_child(dialog, c))
        if (c->list_box != nullptr && (c->style & LBS_ECHO_WITHOUT_DISPLAY)) return c;
    return nullptr;
}

void echo_list_box(HWND list) {
    HWND dialog = list->parent;
    if (Echo.enabled_off || dialog == nullptr || !dialog->visible) return;
    if (Echo.dialog_template != dialog->dialog_template || Echo.control_id != list->control_id) {
        echo_finish();
        Echo.dialog_template = dialog->dialog_template;
        Echo.control_id = list->control_id;
    }
    Echo.dialog_gone = 0;
    const ListBoxRecord* box = list->list_box;
    char text[list_box_line_size];
    // Lines that differ from what was printed (a new run starting over) are
    // printed again from the first difference on; a list still being filled
    // is not a difference.
    for (int i = 0; i < Echo.final_count && i < box->line_count; ++i) {
        headless_expand_tabs(box->lines[i], box->tab_stops, box->tab_stop_count, text,
                             (int)sizeof(text));
        if (strcmp(text, Echo.final_lines[i]) != 0) {
            Echo.final_count = i;
            break;
        }
    }
    for (int i = Echo.final_count; i + 1 < box->line_count; ++i) {
        headless_expand_tabs(box->lines[i], box->tab_stops, box->tab_stop_count,
                             Echo.final_lines[i], list_box_line_size);
        echo_final_line(Echo.final_lines[i]);
        Echo.final_count = i + 1;
    }
    Echo.has_pending = 0;
    if (box->line_count > Echo.final_count) {
        headless_expand_tabs(box->lines[box->line_count - 1], box->tab_stops,
                             box->tab_stop_count, Echo.pending, (int)sizeof(Echo.pending));
        Echo.has_pending = 1;
        if (isatty(STDOUT_FILENO)) {
            // Cut to the terminal's width: a wrapped line cannot be redrawn
            // in place with a carriage return.
            int width = stdout_width() - 1;
            char shown[list_box_line_size];
            snprintf(shown, sizeof(shown), "%.*s", width > 0 ? width : 0, Echo.pending);
            fputs("\r\033[K", stdout);
            fputs(shown, stdout);
            Echo.shown_in_place = 1;
        }
    }
    fflush(stdout);
}

// ------------------------------------------------------------ hooks

int headless_open_display() {
    return 1;
}

void headless_close_display() {
    echo_finish();
    leave_raw_terminal();
}

void headless_screen_size(int* width, int* height) {
    *width = screen_width;
    *height = screen_height;
}

int headless_create(WindowRecord* window) {
    return 1;
}

void headless_destroy_window(WindowRecord* window) {
    HWND list = echoed_list_box(window);
    // Windows the layer destroys while closing the display were left open by
    // the program: a dialog still open keeps its newest line unprinted.
    if (list != nullptr && !window_closing() && Echo.dialog_template == window->dialog_template &&
        Echo.control_id == list->control_id)
        Echo.dialog_gone = 1;
}

void headless_show_window(WindowRecord* window, int visible) {
    if (!visible) return;
    HWND list = echoed_list_box(window);
    if (list != nullptr) echo_list_box(list);
}

void headless_set_window_text(WindowRecord* window) {}

void headless_update_list_box(WindowRecord* list) {
    if ((list->style & LBS_ECHO_WITHOUT_DISPLAY) && list->parent != nullptr &&
        list->parent->visible)
        echo_list_box(list);
}

void headless_draw_text(WindowRecord* window, int x, int y, const char* text, int length) {}

void headless_draw_rectangle(WindowRecord* window, int left, int top, int right, int bottom) {}

void headless_flush() {}

SHORT headless_key_state(int virtual_key) {
    if (key_hook != nullptr) return key_hook(virtual_key);
    if (virtual_key == VK_ESCAPE) return terminal_escape_state();
    return 0;
}

int headless_message_box(WindowRecord* owner, const char* text, const char* caption, UINT type) {
    fflush(stdout);
    if (Echo.shown_in_place) {
        // Keep the message off the line being redrawn in place.
        fputc('\n', stdout);
        fflush(stdout);
        Echo.shown_in_place = 0;
    }
    fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

void headless_poll_events() {}

int headless_wait_events() {
    return 0;   // nothing can ever arrive
}

}  // namespace

const WindowBackend HeadlessBackend = {
    "headless",
    headless_open_display,
    headless_close_display,
    headless_screen_size,
    headless_create,
    headless_create,
    headless_destroy_window,
    headless_show_window,
    headless_set_window_text,
    headless_update_list_box,
    headless_draw_text,
    headless_draw_rectangle,
    headless_flush,
    headless_key_state,
    headless_message_box,
    headless_poll_events,
    headless_wait_events,
};

void headless_set_key_hook(HeadlessKeyHook hook) {
    key_hook = hook;
}

void headless_set_echo(int on) {
    Echo.enabled_off = on ? 0 : 1;
}

void headless_expand_tabs(const char* line, const int* stops, int stop_count, char* out,
                          int out_size) {
    if (out_size <= 0) return;
    // Without tab stops of its own a list box has one every 32 dialog units.
    int default_stops[24];
    if (stop_count <= 0 || stops == nullptr) {
        for (int i = 0; i < 24; ++i) default_stops[i] = 32 * (i + 1);
        stops = default_stops;
        stop_count = 24;
    }
    int column = 0;
    for (const char* p = line; *p != 0 && column < out_size - 1; ++p) {
        if (*p != '\t') {
            out[column++] = *p;
            continue;
        }
        int target = column + 1;
        for (int i = 0; i < stop_count; ++i) {
            int stop_column = stops[i] * 3 / 10;
            if (stop_column > column) {
                target = stop_column;
                break;
            }
        }
        while (column < target && column < out_size - 1) out[column++] = ' ';
    }
    out[column] = 0;
}

int headless_bytes_hold_escape(const unsigned char* bytes, int count) {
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
