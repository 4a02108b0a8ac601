// The generic part of the window layer: records, list boxes, titles, the
// message queue and its dispatch. Backends only make these visible.
#include "platform/window/window.h"

#include <string.h>

#include "platform/window/window_backend.h"

// Keeps windows, dialogs, controls, list boxes and device contexts in fixed arrays inside one
// static record, and hands out pointers to its slots as handles. Creation fills the records first,
// lets the chosen backend build the native side, then calls the window or dialog procedure and
// finally shows the result. Input and posted messages meet in one ring queue, which the message
// loops empty through PeekMessageA and DispatchMessageA; SendMessageA skips the queue and calls
// the receiver directly. Procedures may destroy windows while they run, so code that continues
// after such a call compares creation serials before it touches the record again.
const char* const WC_BUTTON = "BUTTON";
const char* const WC_LISTBOX = "LISTBOX";
const char* const WC_STATIC = "STATIC";

// Remembers which window a drawing handle belongs to. Drawing goes through dc_window, which checks
// the window again on each use.
struct DeviceContextRecord {
    int in_use;
    HWND window;
};

namespace {

// Room for the main window, the Test Panel, the running log and a modal box
// with all their controls, several times over.
const int max_windows = 96;
// Shared by all dialogs: a dialog whose template needs one list box more than are free is not
// created at all.
const int max_list_boxes = 16;
const int max_classes = 8;
// The number of contexts that can be held at once, over all windows; GetDC returns nullptr until
// one is released.
const int max_device_contexts = 8;
// Posted messages waiting for dispatch: a user cannot click faster than this
// fills while the loop is idle.
const int queue_size = 256;

// All state of the layer. All bytes zero is the valid unopened state: no backend chosen, all slots
// free, queue empty. window_close_display relies on this when it clears the record to make the
// layer ready for reopening.
struct WindowLayerRecord {
    int display_chosen;
    // Set only while window_close_display tears the windows down, so that a procedure handling
    // WM_DESTROY can tell this from an ordinary close.
    int closing;
    int has_display;
    const WindowBackend* backend;
    // The last serial given out. It is raised before use, so live records start at 1 and 0 can
    // mean "before the first" in the walks below.
    uint32_t next_serial;
    WindowRecord windows[max_windows];
    ListBoxRecord list_boxes[max_list_boxes];
    WindowClassRecord classes[max_classes];
    DeviceContextRecord device_contexts[max_device_contexts];
    MSG queue[queue_size];
    int queue_head;     // index of the oldest message
    int queue_count;
};
WindowLayerRecord WindowLayer;

// Opens the display on first use, which is why callers need no explicit set-up call. Code in this
// layer should use this and not read WindowLayer.backend directly, which is null until the choice
// is made.
const WindowBackend* backend() {
    if (!WindowLayer.display_chosen) window_open_display();
    return WindowLayer.backend;
}

int ascii_lower(int c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Compares without regard to ASCII letter case. The loop stops at the first difference or at the
// end of a, so both strings must have ended for a match: "Button" equals "BUTTON", but "BUT" does
// not. A null name matches nothing, not even another null.
int same_name(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return 0;
    while (*a && ascii_lower((unsigned char)*a) == ascii_lower((unsigned char)*b)) {
        ++a;
        ++b;
    }
    return *a == 0 && *b == 0;
}

// Copies with truncation and always terminates when size is positive: with size 256, a text of 300
// characters keeps 255. Null counts as empty text, and a size of 0 or less leaves out untouched.
void copy_text(char* out, int size, const char* text) {
    if (size <= 0) return;
    if (text == nullptr) text = "";
    int n = (int)strlen(text);
    if (n > size - 1) n = size - 1;
    memcpy(out, text, (size_t)n);
    out[n] = 0;
}

// Checks that the pointer lies in the window array before reading through it. A stale handle whose
// slot has been reused passes this test, so code that must know it still has the same window also
// compares the serial.
int is_live(HWND hwnd) {
    if (hwnd == nullptr) return 0;
    if (hwnd < &WindowLayer.windows[0] || hwnd >= &WindowLayer.windows[max_windows]) return 0;
    return hwnd->in_use;
}

// Takes the lowest free slot, clears it and gives it a new serial. Slots are reused, so the
// position in the array says nothing about the order of creation.
HWND allocate_window(int kind) {
    for (int i = 0; i < max_windows; ++i) {
        WindowRecord* w = &WindowLayer.windows[i];
        if (!w->in_use) {
            memset(w, 0, sizeof(*w));
            w->in_use = 1;
            w->kind = kind;
            w->serial = ++WindowLayer.next_serial;
            return w;
        }
    }
    return nullptr;
}

ListBoxRecord* allocate_list_box() {
    for (int i = 0; i < max_list_boxes; ++i) {
        ListBoxRecord* b = &WindowLayer.list_boxes[i];
        if (!b->in_use) {
            memset(b, 0, sizeof(*b));
            b->in_use = 1;
            b->current_selection = LB_ERR;
            return b;
        }
    }
    return nullptr;
}

// Frees a record without telling anyone: for records the backend never saw
// or whose native side is already gone.
void free_window(HWND hwnd) {
    // The list box must be released first, since clearing the window record loses the only pointer
    // used to reach it.
    if (hwnd->list_box != nullptr) memset(hwnd->list_box, 0, sizeof(*hwnd->list_box));
    memset(hwnd, 0, sizeof(*hwnd));
}

// Finds the controls by their parent pointer, so it also works on a dialog that is only partly
// built. The dialog goes last.
void free_dialog_records(HWND dialog) {
    for (int i = 0; i < max_windows; ++i) {
        WindowRecord* w = &WindowLayer.windows[i];
        if (w->in_use && w->kind == WINDOW_KIND_CONTROL && w->parent == dialog) free_window(w);
    }
    free_window(dialog);
}

// Messages still queued for a window that goes away would otherwise reach
// whatever record reuses its slot.
void purge_queue(HWND hwnd) {
    int kept = 0;
    for (int i = 0; i < WindowLayer.queue_count; ++i) {
        MSG m = WindowLayer.queue[(WindowLayer.queue_head + i) % queue_size];
        int gone = m.hwnd == hwnd || (is_live(m.hwnd) && m.hwnd->parent == hwnd);
        if (!gone) WindowLayer.queue[(WindowLayer.queue_head + kept++) % queue_size] = m;
    }
    WindowLayer.queue_count = kept;
}

// The class has to be tested before the style, because the low style bits mean different things
// per class: 1 is BS_DEFPUSHBUTTON on a button, SS_CENTER on a static and LBS_NOTIFY on a list
// box. Any class other than list box or button is treated as a static.
int control_kind_of(const DialogItemTemplate* item) {
    if (same_name(item->window_class, WC_LISTBOX)) return CONTROL_LIST_BOX;
    if (same_name(item->window_class, WC_BUTTON))
        return (item->style & 0x000Fu) == BS_GROUPBOX ? CONTROL_GROUP_BOX : CONTROL_BUTTON;
    if ((item->style & 0x000Fu) == SS_ICON) return CONTROL_STATIC_ICON;
    return CONTROL_STATIC_TEXT;
}

// Falls back to IDOK when no button has the default style, even if the dialog has no control with
// that id; dialog_message then passes a null control in lParam.
int default_button_id(HWND dialog) {
    for (HWND c = window_first_child(dialog); c != nullptr; c = window_next_child(dialog, c))
        if (c->control_kind == CONTROL_BUTTON && (c->style & 0x000Fu) == BS_DEFPUSHBUTTON)
            return c->control_id;
    return IDOK;
}

// What a dialog does with a message before and besides its procedure: the
// close box and ESC are the Cancel command, Enter the default button.
LRESULT dialog_message(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialog->dialog_proc == nullptr) return 0;
    if (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE)) {
        message = WM_COMMAND;
        wParam = MAKEWPARAM(IDCANCEL, BN_CLICKED);
        lParam = 0;
    } else if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        int id = default_button_id(dialog);
        message = WM_COMMAND;
        wParam = MAKEWPARAM((WORD)id, BN_CLICKED);
        lParam = (LPARAM)GetDlgItem(dialog, id);
    }
    return (LRESULT)dialog->dialog_proc(dialog, message, wParam, lParam);
}

// Queries and refused requests return from inside the switch; changes fall out of it, so that the
// backend is told once, after the record is complete. A new message that alters the record must
// set changed, or the display will not be told.
LRESULT list_box_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxRecord* b = hwnd->list_box;
    LRESULT result = 0;
    int changed = 0;
    switch (message) {
    case LB_ADDSTRING:
        if (b->line_count >= list_box_max_lines) return LB_ERRSPACE;
        copy_text(b->lines[b->line_count], list_box_line_size, (const char*)lParam);
        result = b->line_count++;
        changed = 1;
        break;
    case LB_RESETCONTENT:
        // Only the count is reset. The old text stays in the array but is out of reach, since each
        // read checks its index against line_count. Tab stops and horizontal extent are kept.
        b->line_count = 0;
        b->current_selection = LB_ERR;
        changed = 1;
        break;
    case LB_SETTABSTOPS: {
        int count = (int)wParam;
        const int* stops = (const int*)lParam;
        // Everything is checked before the first stop is stored, so a refused call leaves the old
        // stops in place. A count of 0 clears them and may come with a null pointer.
        if (count < 0 || count > list_box_max_tab_stops || (count > 0 && stops == nullptr))
            return FALSE;
        b->tab_stop_count = count;
        for (int i = 0; i < count; ++i) b->tab_stops[i] = stops[i];
        result = TRUE;
        changed = 1;
        break;
    }
    case LB_SETCURSEL:
        // This value has to be handled before the range test: as an unsigned number it is the
        // largest there is and would be refused as out of range. LB_ERR is the normal answer here,
        // and the backend is still updated.
        if (wParam == (WPARAM)-1) {
            b->current_selection = LB_ERR;
            result = LB_ERR;
        } else if (wParam >= (WPARAM)b->line_count) {
            return LB_ERR;
        } else {
            b->current_selection = (int)wParam;
            result = (LRESULT)wParam;
        }
        changed = 1;
        break;
    case LB_GETCURSEL:
        return b->current_selection;
    case LB_SETHORIZONTALEXTENT:
        b->horizontal_extent = (int)wParam;
        changed = 1;
        break;
    case LB_GETHORIZONTALEXTENT:
        return b->horizontal_extent;
    case LB_GETCOUNT:
        return b->line_count;
    case LB_GETTEXT:
        if (wParam >= (WPARAM)b->line_count || lParam == 0) return LB_ERR;
        // The copy is limited by list_box_line_size and not by the caller's real buffer, so the
        // caller must provide that many bytes.
        copy_text((char*)lParam, list_box_line_size, b->lines[wParam]);
        return (LRESULT)strlen(b->lines[wParam]);
    case LB_GETTEXTLEN:
        if (wParam >= (WPARAM)b->line_count) return LB_ERR;
        return (LRESULT)strlen(b->lines[wParam]);
    default:
        return 0;
    }
    if (changed) backend()->update_list_box(hwnd);
    return result;
}

// Common to modal and modeless dialogs. All records are filled before the backend is called, so it
// can build the whole dialog from them in one step. Until then a failure only needs
// free_dialog_records, as nothing native exists. The template and its items are kept by pointer
// and must outlive the dialog.
HWND create_dialog_records(HINSTANCE instance, const char* template_name, HWND owner,
                           DLGPROC dialog_proc, LPARAM param, int modal) {
    const DialogTemplate* t = FindDialogTemplate(instance, template_name);
    if (t == nullptr) return nullptr;
    const WindowBackend* b = backend();
    HWND dialog = allocate_window(WINDOW_KIND_DIALOG);
    if (dialog == nullptr) return nullptr;
    dialog->style = t->style;
    copy_text(dialog->text, window_text_size, t->caption);
    dialog->instance = instance;
    dialog->dialog_template = t;
    dialog->dialog_proc = dialog_proc;
    // An owner that is not live is dropped and not treated as an error; such a dialog will not be
    // destroyed along with another window.
    dialog->owner = is_live(owner) ? owner : nullptr;
    dialog->modal = modal;
    dialog->x = t->x;
    dialog->y = t->y;
    dialog->width = t->cx;
    dialog->height = t->cy;
    for (int i = 0; i < t->item_count; ++i) {
        const DialogItemTemplate* item = &t->items[i];
        HWND c = allocate_window(WINDOW_KIND_CONTROL);
        if (c == nullptr) {
            free_dialog_records(dialog);
            return nullptr;
        }
        c->item_template = item;
        // Set before anything below can fail: free_dialog_records finds this control by its parent
        // when no list box is left.
        c->parent = dialog;
        c->instance = instance;
        c->control_id = item->id;
        c->style = item->style;
        c->control_kind = control_kind_of(item);
        c->x = item->x;
        c->y = item->y;
        c->width = item->cx;
        c->height = item->cy;
        copy_text(c->text, window_text_size, item->text);
        c->visible = (item->style & WS_VISIBLE) != 0;
        // For an icon the item's text is the name of a resource, not a caption.
        if (c->control_kind == CONTROL_STATIC_ICON) c->icon = LoadIconA(instance, item->text);
        if (c->control_kind == CONTROL_LIST_BOX) {
            c->list_box = allocate_list_box();
            if (c->list_box == nullptr) {
                free_dialog_records(dialog);
                return nullptr;
            }
        }
    }
    if (!b->create_dialog(dialog)) {
        free_dialog_records(dialog);
        return nullptr;
    }
    // Taken before the procedure runs. in_use alone would not be enough afterwards, because the
    // slot may already hold a newer window.
    uint32_t serial = dialog->serial;
    if (dialog_proc != nullptr) dialog_proc(dialog, WM_INITDIALOG, 0, param);
    // The procedure may have destroyed its own dialog while initialising.
    if (!dialog->in_use || dialog->serial != serial) return nullptr;
    if (t->style & WS_VISIBLE) {
        dialog->visible = 1;
        b->show_window(dialog, 1);
    }
    return dialog;
}

// DestroyWindow can call procedures and free several slots, so each slot is read afresh when the
// loop reaches it. Controls are left out because they belong to a parent, not an owner.
void destroy_owned(HWND owner) {
    for (int i = 0; i < max_windows; ++i) {
        WindowRecord* w = &WindowLayer.windows[i];
        if (w->in_use && w->kind != WINDOW_KIND_CONTROL && w->owner == owner) DestroyWindow(w);
    }
}

}  // namespace

const WindowBackend* window_backend() {
    return backend();
}

// Tries the backends in table order up to the null entry and stops at the first that opens. The
// choice holds until window_close_display, even when it fell on the headless backend.
int window_open_display() {
    if (WindowLayer.display_chosen) return WindowLayer.has_display;
    WindowLayer.display_chosen = 1;
    for (int i = 0; WindowDisplayBackends[i] != nullptr; ++i) {
        if (WindowDisplayBackends[i]->open_display()) {
            WindowLayer.backend = WindowDisplayBackends[i];
            WindowLayer.has_display = 1;
            return 1;
        }
    }
    HeadlessBackend.open_display();
    WindowLayer.backend = &HeadlessBackend;
    WindowLayer.has_display = 0;
    return 0;
}

int window_open_headless() {
    if (!WindowLayer.display_chosen) {
        WindowLayer.display_chosen = 1;
        HeadlessBackend.open_display();
        WindowLayer.backend = &HeadlessBackend;
        WindowLayer.has_display = 0;
    }
    return WindowLayer.backend == &HeadlessBackend ? 1 : 0;
}

int window_closing() {
    return WindowLayer.closing;
}

const char* window_backend_name() {
    return backend()->name;
}

void window_close_display() {
    if (!WindowLayer.display_chosen) return;
    WindowLayer.closing = 1;
    // Dialogs first, so a main window's WM_DESTROY comes last.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < max_windows; ++i) {
            WindowRecord* w = &WindowLayer.windows[i];
            // Looked at again for each slot, since destroying an earlier window also destroys
            // those it owns.
            if (!w->in_use) continue;
            if ((pass == 0 && w->kind == WINDOW_KIND_DIALOG) ||
                (pass == 1 && w->kind == WINDOW_KIND_FRAME))
                DestroyWindow(w);
        }
    // Copied out because the next line clears the pointer. The clearing also drops messages posted
    // during the teardown, registered classes and the closing flag, so classes must be registered
    // again after reopening.
    const WindowBackend* b = WindowLayer.backend;
    memset(&WindowLayer, 0, sizeof(WindowLayer));
    b->close_display();
}

HWND window_first_child(HWND dialog) {
    return window_next_child(dialog, nullptr);
}

// Pass nullptr to start. Example: controls with serials 5 and 6 in slots 9 and 2 are still
// returned in the order 5, 6. Each step scans the whole array. Do not destroy a control before
// stepping on from it: its cleared serial of 0 would start the walk again.
HWND window_next_child(HWND dialog, HWND after) {
    // Controls are allocated in template order into free slots, which are
    // not necessarily ascending: walk by creation serial.
    uint32_t after_serial = after != nullptr ? after->serial : 0;
    HWND best = nullptr;
    for (int i = 0; i < max_windows; ++i) {
        WindowRecord* w = &WindowLayer.windows[i];
        if (w->in_use && w->kind == WINDOW_KIND_CONTROL && w->parent == dialog &&
            w->serial > after_serial && (best == nullptr || w->serial < best->serial))
            best = w;
    }
    return best;
}

// The same walk by serial, over frames and dialogs together, whether visible or not.
HWND window_next_top_level(HWND after) {
    uint32_t after_serial = after != nullptr ? after->serial : 0;
    HWND best = nullptr;
    for (int i = 0; i < max_windows; ++i) {
        WindowRecord* w = &WindowLayer.windows[i];
        if (w->in_use && w->kind != WINDOW_KIND_CONTROL && w->serial > after_serial &&
            (best == nullptr || w->serial < best->serial))
            best = w;
    }
    return best;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name) {
    if (instance == nullptr) return nullptr;
    for (int i = 0; i < instance->dialog_count; ++i)
        if (same_name(instance->dialogs[i]->name, name)) return instance->dialogs[i];
    return nullptr;
}

// An empty name marks a free slot. The atom is the slot number plus 1, so the first class gets 1
// and 0 remains free to mean failure.
ATOM RegisterClassA(const WNDCLASSA* window_class) {
    if (window_class == nullptr || window_class->lpszClassName == nullptr ||
        window_class->lpszClassName[0] == 0 || window_class->lpfnWndProc == nullptr)
        return 0;
    for (int i = 0; i < max_classes; ++i)
        if (WindowLayer.classes[i].name[0] &&
            same_name(WindowLayer.classes[i].name, window_class->lpszClassName))
            return 0;
    for (int i = 0; i < max_classes; ++i) {
        WindowClassRecord* c = &WindowLayer.classes[i];
        if (c->name[0] == 0) {
            c->fields = *window_class;
            copy_text(c->name, (int)sizeof(c->name), window_class->lpszClassName);
            // Points to the record's own copy, so the caller's class name need not outlive the
            // call. The menu name is still the caller's pointer and is read at each window
            // creation that passes no menu.
            c->fields.lpszClassName = c->name;
            return (ATOM)(i + 1);
        }
    }
    return 0;
}

// The native window exists before WM_CREATE is sent, so the procedure can already use the handle,
// and the window is shown only after the procedure has accepted it.
HWND CreateWindowA(const char* class_name, const char* title, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                   void* param) {
    const WindowClassRecord* c = nullptr;
    for (int i = 0; i < max_classes; ++i)
        if (WindowLayer.classes[i].name[0] && same_name(WindowLayer.classes[i].name, class_name))
            c = &WindowLayer.classes[i];
    if (c == nullptr) return nullptr;
    const WindowBackend* b = backend();
    HWND w = allocate_window(WINDOW_KIND_FRAME);
    if (w == nullptr) return nullptr;
    w->window_class = c;
    w->window_proc = c->fields.lpfnWndProc;
    w->style = style;
    copy_text(w->text, window_text_size, title);
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    w->owner = is_live(parent) ? parent : nullptr;
    w->instance = instance != nullptr ? instance : c->fields.hInstance;
    // A menu passed by the caller wins over the one named in the class.
    w->menu = menu != nullptr ? menu : LoadMenuA(w->instance, c->fields.lpszMenuName);
    w->icon = c->fields.hIcon;
    if (!b->create_window(w)) {
        free_window(w);
        return nullptr;
    }
    uint32_t serial = w->serial;
    // A result of -1 refuses the window. It is then taken down the normal way, so the procedure
    // also receives WM_DESTROY.
    if (w->window_proc(w, WM_CREATE, 0, (LPARAM)param) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (!w->in_use || w->serial != serial) return nullptr;
    if (style & WS_VISIBLE) {
        w->visible = 1;
        b->show_window(w, 1);
    }
    return w;
}

// Returns whether the window was visible before, not whether the call worked. For a control only
// the record changes; the backend is not called.
BOOL ShowWindow(HWND hwnd, int command) {
    if (!is_live(hwnd)) return FALSE;
    int was_visible = hwnd->visible;
    hwnd->visible = command != SW_HIDE;
    if (hwnd->kind != WINDOW_KIND_CONTROL) backend()->show_window(hwnd, hwnd->visible);
    return was_visible;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!is_live(hwnd)) return FALSE;
    backend()->flush();
    return TRUE;
}

// Owned windows go first, then the procedure hears WM_DESTROY while the record and native window
// still exist, then the native side goes, and the records last. The serial is compared after each
// step that can run a procedure, as it may have destroyed this window already. A control has no
// procedure or native call of its own here and is simply freed.
BOOL DestroyWindow(HWND hwnd) {
    if (!is_live(hwnd)) return FALSE;
    if (hwnd->kind == WINDOW_KIND_CONTROL) {
        purge_queue(hwnd);
        free_window(hwnd);
        return TRUE;
    }
    uint32_t serial = hwnd->serial;
    destroy_owned(hwnd);
    if (!hwnd->in_use || hwnd->serial != serial) return TRUE;
    if (hwnd->kind == WINDOW_KIND_FRAME)
        hwnd->window_proc(hwnd, WM_DESTROY, 0, 0);
    else if (hwnd->dialog_proc != nullptr)
        hwnd->dialog_proc(hwnd, WM_DESTROY, 0, 0);
    // WM_DESTROY's handler may have destroyed the window itself already.
    if (!hwnd->in_use || hwnd->serial != serial) return TRUE;
    backend()->destroy_window(hwnd);
    purge_queue(hwnd);
    // Ends contexts still held for this window, so that a later drawing call through one fails in
    // dc_window and does not draw on whatever window takes over the slot.
    for (int i = 0; i < max_device_contexts; ++i)
        if (WindowLayer.device_contexts[i].window == hwnd)
            WindowLayer.device_contexts[i].in_use = 0;
    if (hwnd->kind == WINDOW_KIND_DIALOG)
        free_dialog_records(hwnd);
    else
        free_window(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return is_live(hwnd) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
    if (!is_live(hwnd)) return FALSE;
    copy_text(hwnd->text, window_text_size, text);
    backend()->set_window_text(hwnd);
    return TRUE;
}

int GetWindowTextA(HWND hwnd, char* text, int size) {
    if (text == nullptr || size <= 0) return 0;
    if (!is_live(hwnd)) {
        text[0] = 0;
        return 0;
    }
    copy_text(text, size, hwnd->text);
    return (int)strlen(text);
}

// Returns the first match in template order, so for an id shared by several controls, such as -1
// on statics, the later ones cannot be reached this way.
HWND GetDlgItem(HWND dialog, int id) {
    if (!is_live(dialog)) return nullptr;
    for (HWND c = window_first_child(dialog); c != nullptr; c = window_next_child(dialog, c))
        if (c->control_id == id) return c;
    return nullptr;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

HICON LoadIconA(HINSTANCE instance, const char* name) {
    if (instance == nullptr) return nullptr;
    for (int i = 0; i < instance->icon_count; ++i)
        if (same_name(instance->icons[i]->name, name)) return instance->icons[i];
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, int cursor_id) {
    return cursor_id;
}

HMENU LoadMenuA(HINSTANCE instance, const char* name) {
    if (instance == nullptr || name == nullptr) return nullptr;
    for (int i = 0; i < instance->menu_count; ++i)
        if (same_name(instance->menus[i]->name, name)) return instance->menus[i];
    return nullptr;
}

HGDIOBJ GetStockObject(int object) {
    return object + 1;   // any non-zero handle: brushes are the backend's default
}

HWND CreateDialogParamA(HINSTANCE instance, const char* template_name, HWND owner,
                        DLGPROC dialog_proc, LPARAM param) {
    return create_dialog_records(instance, template_name, owner, dialog_proc, param, 0);
}

// Runs its own message loop, which also serves the program's other windows. The end flag is tested
// before waiting, so a dialog ended during WM_INITDIALOG returns its result without needing any
// input.
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* template_name, HWND owner,
                        DLGPROC dialog_proc, LPARAM param) {
    HWND dialog = create_dialog_records(instance, template_name, owner, dialog_proc, param, 1);
    if (dialog == nullptr) return -1;
    uint32_t serial = dialog->serial;
    INT_PTR result = -1;
    for (;;) {
        if (!dialog->in_use || dialog->serial != serial) break;
        if (dialog->modal_ended) {
            result = dialog->modal_result;
            break;
        }
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Posting again cannot fail for lack of room, because taking this message has just
            // freed a place. The dialog is then destroyed and the result is -1.
            if (msg.message == WM_QUIT) {
                // Leave the quit for the program's own loop.
                PostQuitMessage((int)msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (!WaitMessage()) break;   // nothing can ever end it
    }
    if (dialog->in_use && dialog->serial == serial) DestroyWindow(dialog);
    return result;
}

// Only marks a modal dialog; DialogBoxParamA destroys it once the current message has been
// handled, so the procedure may go on using the handle. A modeless dialog is just hidden and its
// record stays until DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!is_live(dialog) || dialog->kind != WINDOW_KIND_DIALOG) return FALSE;
    if (dialog->modal) {
        dialog->modal_ended = 1;
        dialog->modal_result = result;
    } else {
        ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
}

// Here a message for a list box reaches the list box itself, whereas DispatchMessageA passes it to
// the dialog. List-box messages must therefore be sent, not posted. Other controls answer 0.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!is_live(hwnd)) return 0;
    switch (hwnd->kind) {
    case WINDOW_KIND_FRAME:
        return hwnd->window_proc(hwnd, message, wParam, lParam);
    case WINDOW_KIND_DIALOG:
        return dialog_message(hwnd, message, wParam, lParam);
    default:
        if (hwnd->list_box != nullptr) return list_box_message(hwnd, message, wParam, lParam);
        return 0;
    }
}

// An id that is not found gives a null window, for which the answer is 0, not LB_ERR.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(GetDlgItem(dialog, id), message, wParam, lParam);
}

// A null window is accepted for messages such as WM_QUIT. New entries go behind the newest one and
// wrap around: head 250 with 10 waiting writes to slot 4. Only the value of lParam is stored, so
// anything it points to must last until dispatch.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != nullptr && !is_live(hwnd)) return FALSE;
    if (WindowLayer.queue_count >= queue_size) return FALSE;
    MSG* m = &WindowLayer.queue[(WindowLayer.queue_head + WindowLayer.queue_count) % queue_size];
    m->hwnd = hwnd;
    m->message = message;
    m->wParam = wParam;
    m->lParam = lParam;
    ++WindowLayer.queue_count;
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    PostMessageA(nullptr, WM_QUIT, (WPARAM)exit_code, 0);
}

// The backend is polled only when the queue is empty, so waiting messages are handled before new
// input is collected. Without PM_REMOVE the same message is returned again by the next call.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    if (WindowLayer.queue_count == 0) backend()->poll_events();
    if (WindowLayer.queue_count == 0) return FALSE;
    if (msg != nullptr) *msg = WindowLayer.queue[WindowLayer.queue_head];
    if (remove & PM_REMOVE) {
        WindowLayer.queue_head = (WindowLayer.queue_head + 1) % queue_size;
        --WindowLayer.queue_count;
    }
    return TRUE;
}

// The result -1 is non-zero, so a loop has to test for greater than 0 if it is to stop when no
// more input can come.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    MSG local;
    if (msg == nullptr) msg = &local;
    for (;;) {
        if (PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) return msg->message == WM_QUIT ? 0 : TRUE;
        if (!backend()->wait_events()) {
            memset(msg, 0, sizeof(*msg));
            return -1;
        }
    }
}

BOOL TranslateMessage(const MSG* msg) {
    return FALSE;   // no character messages: nothing here reads typed text
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || !is_live(msg->hwnd)) return 0;
    HWND hwnd = msg->hwnd;
    // Input aimed at a control is the dialog's business, as with a dialog
    // manager: keys and clicks become the dialog's commands.
    if (hwnd->kind == WINDOW_KIND_CONTROL) {
        if (!is_live(hwnd->parent)) return 0;
        hwnd = hwnd->parent;
    }
    if (hwnd->kind == WINDOW_KIND_FRAME)
        return hwnd->window_proc(hwnd, msg->message, msg->wParam, msg->lParam);
    return dialog_message(hwnd, msg->message, msg->wParam, msg->lParam);
}

// TRUE does not promise a message, only that waiting ended, so callers must look in the queue
// again, as DialogBoxParamA does.
BOOL WaitMessage() {
    if (WindowLayer.queue_count > 0) return TRUE;
    const WindowBackend* b = backend();
    b->poll_events();
    if (WindowLayer.queue_count > 0) return TRUE;
    return b->wait_events() ? TRUE : FALSE;
}

SHORT GetAsyncKeyState(int virtual_key) {
    return backend()->key_state(virtual_key);
}

// A dead owner becomes null and null texts become empty, so a backend need not check for either.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    return backend()->message_box(is_live(owner) ? owner : nullptr, text != nullptr ? text : "",
                                  caption != nullptr ? caption : "", type);
}

// Each call takes another slot, even for the same window, and must be matched by ReleaseDC.
HDC GetDC(HWND hwnd) {
    if (!is_live(hwnd)) return nullptr;
    for (int i = 0; i < max_device_contexts; ++i) {
        DeviceContextRecord* dc = &WindowLayer.device_contexts[i];
        if (!dc->in_use) {
            dc->in_use = 1;
            dc->window = hwnd;
            return dc;
        }
    }
    return nullptr;
}

// Goes by hdc alone. Releasing the same context twice returns 0 the second time.
int ReleaseDC(HWND hwnd, HDC hdc) {
    if (hdc == nullptr || !hdc->in_use) return 0;
    hdc->in_use = 0;
    hdc->window = nullptr;
    return 1;
}

namespace {

// Returns a cleared entry at the end of the window's drawing history. When that is full the oldest
// entry is dropped; memmove is needed because the ranges overlap. The pointer is good only until
// the next call, which may shift the entries.
DrawRecord* next_draw(HWND hwnd) {
    if (hwnd->draw_count == window_max_draws) {
        memmove(&hwnd->draws[0], &hwnd->draws[1], sizeof(DrawRecord) * (window_max_draws - 1));
        --hwnd->draw_count;
    }
    DrawRecord* d = &hwnd->draws[hwnd->draw_count++];
    memset(d, 0, sizeof(*d));
    return d;
}

HWND dc_window(HDC hdc) {
    if (hdc == nullptr || !hdc->in_use || !is_live(hdc->window)) return nullptr;
    return hdc->window;
}

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length) {
    HWND hwnd = dc_window(hdc);
    if (hwnd == nullptr || text == nullptr || length < 0) return FALSE;
    DrawRecord* d = next_draw(hwnd);
    d->kind = DRAW_TEXT;
    d->x = x;
    d->y = y;
    // The record keeps a shortened, terminated copy, while the backend below gets the full length.
    // The text itself need not be terminated, as only length counts.
    int n = length < window_draw_text_size - 1 ? length : window_draw_text_size - 1;
    memcpy(d->text, text, (size_t)n);
    d->text[n] = 0;
    backend()->draw_text(hwnd, x, y, text, length);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    HWND hwnd = dc_window(hdc);
    if (hwnd == nullptr) return FALSE;
    DrawRecord* d = next_draw(hwnd);
    d->kind = DRAW_RECTANGLE;
    d->x = left;
    d->y = top;
    d->right = right;
    d->bottom = bottom;
    backend()->draw_rectangle(hwnd, left, top, right, bottom);
    return TRUE;
}

BOOL GdiFlush() {
    backend()->flush();
    return TRUE;
}

// Reports the size of the screen whatever hdc is, so a null context works too; any other index
// gives 0.
int GetDeviceCaps(HDC hdc, int index) {
    int width = 0, height = 0;
    backend()->screen_size(&width, &height);
    if (index == HORZRES) return width;
    if (index == VERTRES) return height;
    return 0;
}

int lstrlenA(const char* text) {
    return text != nullptr ? (int)strlen(text) : 0;
}
