// What a backend of the window layer provides, and the records it is given.
//
// The generic layer (window.cpp) owns every record, every list-box line, every
// title and the message queue; it calls the backend through the table of hooks
// below to make the records visible and to collect input. A backend keeps its
// own per-window data behind WindowRecord::native and never frees a record.
//
// Hooks, in the order a program meets them. Every hook must be set (a backend
// with nothing to do for one gives a function that does nothing). All run on
// the user-interface thread; none may dispatch messages or call back into a
// window or dialog procedure.
//
//   open_display()      Connect to the display. Return 1 when this backend can
//                       run here, 0 (with nothing left open, nothing printed)
//                       when it cannot, so the next backend is tried.
//   close_display()     Free everything native, give back the terminal and the
//                       display connection. Called once after the generic
//                       layer has destroyed every window.
//   screen_size(w, h)   The screen size in pixels.
//   create_window(rec)  A top-level window record is filled in (class, title,
//                       style, pixel position and size, menu, icon). Create
//                       the native window with its menu bar (menu items post
//                       WM_COMMAND with MAKEWPARAM(command, 0) to the window),
//                       hidden. Return 1, or 0 if it cannot be made.
//   create_dialog(rec)  A dialog record and its control records (children,
//                       found with window_first_child / window_next_child)
//                       are filled in from the template; coordinates are
//                       dialog units. Create the native dialog and controls,
//                       hidden (WM_INITDIALOG runs after this, then
//                       show_window). Buttons post WM_COMMAND with
//                       MAKEWPARAM(id, BN_CLICKED) and the control as lParam
//                       to the dialog; list boxes may post LBN_* notifications
//                       the same way. rec->modal tells a modal dialog. Return
//                       1, or 0 if it cannot be made.
//   destroy_window(rec) A window or dialog is going away (its WM_DESTROY has
//                       been sent). Delete the native window with all its
//                       controls. Not called for the controls themselves.
//   show_window(rec, visible)
//                       Show or hide a top-level window or dialog. A dialog
//                       shown here has finished WM_INITDIALOG: its lists are
//                       complete, so this is where it must be painted
//                       (without dispatching events: a program may be inside
//                       a long command handler and re-create a dialog often).
//   set_window_text(rec)
//                       rec->text changed (title or control caption).
//   update_list_box(rec)
//                       rec->list_box changed: lines added or removed, tab
//                       stops, selection or horizontal extent. Called after
//                       every change; a backend may defer the work until the
//                       dialog is shown, but a list box of a shown dialog must
//                       show the change and keep the selected line in view.
//   draw_text(rec, x, y, text, length)
//                       TextOutA on a window's client area: top-left corner
//                       at (x, y), black on opaque white. The generic layer
//                       also keeps the latest drawings in rec->draws for
//                       repainting.
//   draw_rectangle(rec, left, top, right, bottom)
//                       Rectangle: black frame, white fill.
//   flush()             Make everything drawn so far visible now (GdiFlush,
//                       UpdateWindow), without dispatching events.
//   key_state(vk)       The asynchronous key state in Win32 bits: 0x8000 while
//                       down, 0x0001 if pressed since the previous call. Must
//                       not dispatch events.
//   message_box(owner, text, caption, type)
//                       Show a message box and wait for it to be dismissed;
//                       return IDOK.
//   poll_events()       Move pending native input into the queue with
//                       PostMessageA (menu commands, button clicks, WM_CLOSE
//                       from a close box, WM_KEYDOWN with the virtual key to
//                       the focused window or dialog). Never blocks.
//   wait_events()       Block until native input has been posted to the
//                       queue. Return 0 at once when no input can ever arrive
//                       (the generic layer then stops waiting).
#pragma once
#include "platform/window/window.h"

const int window_max_draws = 8;
const int window_draw_text_size = 128;

enum { DRAW_TEXT = 1, DRAW_RECTANGLE = 2 };

// One drawing call kept for repainting (oldest first).
struct DrawRecord {
    int kind;                   // DRAW_TEXT or DRAW_RECTANGLE
    int x, y;                   // text corner, or left and top
    int right, bottom;          // rectangle only
    char text[window_draw_text_size];
};

struct ListBoxRecord {
    int in_use;
    int line_count;
    char lines[list_box_max_lines][list_box_line_size];
    int tab_stop_count;
    int tab_stops[list_box_max_tab_stops];   // dialog units, as set by LB_SETTABSTOPS
    int current_selection;                   // LB_ERR when none
    int horizontal_extent;                   // pixels
};

enum { WINDOW_KIND_FRAME = 1, WINDOW_KIND_DIALOG = 2, WINDOW_KIND_CONTROL = 3 };
enum { CONTROL_BUTTON = 1, CONTROL_GROUP_BOX, CONTROL_LIST_BOX, CONTROL_STATIC_TEXT,
       CONTROL_STATIC_ICON };

struct WindowClassRecord {
    WNDCLASSA fields;
    char name[64];
};

struct WindowRecord {
    int in_use;
    uint32_t serial;            // creation number, for backends that need one
    int kind;                   // WINDOW_KIND_*
    DWORD style;
    char text[window_text_size];
    int visible;

    // Top-level windows (WINDOW_KIND_FRAME): pixels.
    const WindowClassRecord* window_class;
    WNDPROC window_proc;
    HMENU menu;
    HICON icon;
    int x, y, width, height;

    // Dialogs: the template, owner and procedure; coordinates in dialog units
    // come from the template. Controls: their item template and dialog.
    HINSTANCE instance;
    const DialogTemplate* dialog_template;
    DLGPROC dialog_proc;
    HWND owner;
    int modal;                  // created by DialogBoxParamA
    int modal_ended;
    INT_PTR modal_result;

    const DialogItemTemplate* item_template;
    HWND parent;                // the dialog of a control
    int control_id;
    int control_kind;           // CONTROL_*
    ListBoxRecord* list_box;    // list boxes only

    int draw_count;
    DrawRecord draws[window_max_draws];

    void* native;               // the backend's own data
};

struct WindowBackend {
    const char* name;
    int (*open_display)();
    void (*close_display)();
    void (*screen_size)(int* width, int* height);
    int (*create_window)(WindowRecord* window);
    int (*create_dialog)(WindowRecord* dialog);
    void (*destroy_window)(WindowRecord* window);
    void (*show_window)(WindowRecord* window, int visible);
    void (*set_window_text)(WindowRecord* window);
    void (*update_list_box)(WindowRecord* list_box);
    void (*draw_text)(WindowRecord* window, int x, int y, const char* text, int length);
    void (*draw_rectangle)(WindowRecord* window, int left, int top, int right, int bottom);
    void (*flush)();
    SHORT (*key_state)(int virtual_key);
    int (*message_box)(WindowRecord* owner, const char* text, const char* caption, UINT type);
    void (*poll_events)();
    int (*wait_events)();
};

// The backend that needs nothing: records only (headless_backend.cpp).
extern const WindowBackend HeadlessBackend;

// The display backends tried, in order, before falling back to the headless
// one: a null-terminated list defined in window_backends.cpp, the one place a
// new backend is plugged in.
extern const WindowBackend* const WindowDisplayBackends[];

// The backend in use (the headless one until window_open_display chose).
const WindowBackend* window_backend();

// 1 while window_close_display destroys the windows the program left open
// (their destroy_window hooks run then), 0 otherwise.
int window_closing();

// Walking the records, for backends and tests.
HWND window_first_child(HWND dialog);
HWND window_next_child(HWND dialog, HWND after);
// Every live top-level window and dialog, in creation order: pass nullptr
// for the first, the previous one for the next; nullptr at the end.
HWND window_next_top_level(HWND after);
