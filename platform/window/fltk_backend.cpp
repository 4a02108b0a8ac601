// The FLTK backend of the window layer. See fltk_backend.h.
//
// The hard part is that a program may re-create a dialog many times inside
// one long command handler while it dispatches no events. FLTK paints a
// window only after its first Expose event has been handled, and its own
// ways of waiting for that (wait_for_expose, Fl::wait) dispatch every queued
// event. So a window is painted here by taking only Expose events off the X
// queue, handing them to FLTK, and flushing: no click, key or close request
// is handled while the program is busy; they stay queued for the message
// loop.
#include "platform/window/fltk_backend.h"

// Fl_X (the native side of a shown window, with its wait-for-expose flag)
// is declared only for code that asks for FLTK's internals, before any
// FLTK header.
#define FL_INTERNALS 1
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser_.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

const char* const fltk_dialog_font_family = "DejaVu Sans";

int fltk_base_unit_x(int letters_width) {
    // Half-units rounded up, as the classic average-width rule does.
    return (letters_width / 26 + 1) / 2;
}

int fltk_dialog_x_to_pixels(int units, int base_x) {
    long long p = (long long)units * base_x;
    return (int)(p >= 0 ? (p + 2) / 4 : -((-p + 2) / 4));
}

int fltk_dialog_y_to_pixels(int units, int base_y) {
    long long p = (long long)units * base_y;
    return (int)(p >= 0 ? (p + 4) / 8 : -((-p + 4) / 8));
}

void fltk_tab_layout(const int* widths, int segment_count, const int* stops, int stop_count,
                     int blank_width, int* starts) {
    if (segment_count <= 0) return;
    starts[0] = 0;
    for (int k = 1; k < segment_count; ++k) {
        int end = starts[k - 1] + widths[k - 1];
        int next = -1;
        for (int s = 0; s < stop_count; ++s)
            if (stops[s] > end) {
                next = stops[s];
                break;
            }
        starts[k] = next >= 0 ? next : end + blank_width;
    }
}

int fltk_integral_list_height(int height, int frame, int line_height) {
    if (line_height <= 0) return height;
    int lines = (height - frame) / line_height;
    if (lines < 1) lines = 1;
    return frame + lines * line_height;
}

namespace {

// FLTK font slots for the pinned font (the Xft names carry the style in
// their first character: blank normal, 'B' bold).
const Fl_Font dialog_font = FL_HELVETICA;
const Fl_Font dialog_bold_font = FL_HELVETICA_BOLD;
// TextOutA's default font: the bold face, a little larger than the dialogs.
const int canvas_font_size = 13;
const int menu_bar_height = 25;
const int main_scrollbar_size = 16;
// Longest wait for a newly shown window's first Expose event. Without a
// window manager it comes within a millisecond; a window that is entirely
// covered never gets one, and must not stall a run for longer than this.
const double expose_timeout_seconds = 0.5;
const int list_margin = 2;        // pixels between a list box's frame and its text
const int max_segments = 32;      // TAB-separated pieces of one list-box line
const int max_icons = 8;

struct NativeWindow;

void post(WindowRecord* rec, uint32_t serial, UINT message, WPARAM wParam, LPARAM lParam);

// ------------------------------------------------------------ the widgets

// A top-level window or dialog. Keys the layer's procedures care about
// (ESC, Enter) become WM_KEYDOWN for the window's record; the close box
// becomes WM_CLOSE (window_callback). Nothing here acts on its own.
class LayerWindow : public Fl_Double_Window {
public:
    NativeWindow* native;
    LayerWindow(int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h), native(nullptr) {}
    int handle(int event) override;
};

struct NativeWindow {
    WindowRecord* record;
    uint32_t serial;
    LayerWindow* window;
    Fl_Widget* canvas;                // top-level windows: where TextOutA draws
    Fl_Menu_Item* menu_items;         // top-level windows with a menu
};

// The client area of a top-level window: white, with the drawings the
// layer keeps for the window (TextOutA and Rectangle) replayed in order.
class Canvas : public Fl_Widget {
public:
    NativeWindow* native;
    Canvas(int x, int y, int w, int h) : Fl_Widget(x, y, w, h), native(nullptr) {}
    void draw() override;
};

// A group box: an engraved frame with its caption on the top line.
class GroupBox : public Fl_Widget {
public:
    GroupBox(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    void draw() override;
};

// A push button that leaves ESC and Enter to its dialog.
class PushButton : public Fl_Button {
public:
    PushButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {}
    int handle(int event) override;
};

// A list box whose lines are the layer's record itself (item k is line k-1),
// so it always shows what the procedures added. TABs move to the tab stops.
class ListBox : public Fl_Browser_ {
public:
    WindowRecord* record;
    uint32_t serial;
    int base_x;                       // dialog base unit of the list font
    int line_height;
    int template_height;              // pixels; the widget is this or less, in whole lines
    ListBox(int x, int y, int w, int h) : Fl_Browser_(x, y, w, h), record(nullptr), serial(0),
                                          base_x(6), line_height(12), template_height(h) {}
    ListBoxRecord* lines() const {
        if (record == nullptr || !record->in_use || record->serial != serial) return nullptr;
        return record->list_box;
    }
    int count() const {
        ListBoxRecord* b = lines();
        return b != nullptr ? b->line_count : 0;
    }
    static int index_of(void* item) { return (int)(intptr_t)item - 1; }
    static void* item_of(int index) { return (void*)(intptr_t)(index + 1); }
    void* item_first() const override { return count() > 0 ? item_of(0) : nullptr; }
    void* item_next(void* item) const override {
        int i = index_of(item) + 1;
        return i < count() ? item_of(i) : nullptr;
    }
    void* item_prev(void* item) const override {
        int i = index_of(item) - 1;
        return i >= 0 && i < count() ? item_of(i) : nullptr;
    }
    void* item_last() const override { return count() > 0 ? item_of(count() - 1) : nullptr; }
    void* item_at(int index) const override {
        return index >= 0 && index < count() ? item_of(index) : nullptr;
    }
    int item_height(void*) const override { return line_height; }
    int item_quick_height(void*) const override { return line_height; }
    int incr_height() const override { return line_height; }
    int full_height() const override { return count() * line_height; }
    int item_width(void* item) const override;
    int full_width() const override;
    void item_draw(void* item, int X, int Y, int W, int H) const override;
    void item_select(void* item, int val) override;
    int item_selected(void* item) const override;
    const char* item_text(void* item) const override;
    int handle(int event) override;
    // The record changed: take its lines, selection and extent.
    void refresh();
    void bars_for_height(int height, int* hbar, int* vbar) const;
    void fit_height();
    void show_line(int index);
    // Segment starts (pixels from the text's left edge) of one line.
    int layout(const char* text, const char** pieces, int* lengths, int* starts,
               int* widths) const;
};

// ------------------------------------------------------------ state

struct IconCache {
    const IconTemplate* icon;
    Fl_RGB_Image* image;
    unsigned char* pixels;
};

struct FltkBackendState {
    int open;
    int base_x, base_y;               // dialog base units of the dialog font
    int list_base_x;                  // the same for the list font
    int posted;                       // native input became a message since this was cleared
    unsigned long escape_serial;      // newest queued ESC press already reported
    IconCache icons[max_icons];
    int icon_count;
};
FltkBackendState Fltk;

int record_is(WindowRecord* rec, uint32_t serial) {
    return rec != nullptr && rec->in_use && rec->serial == serial;
}

void post(WindowRecord* rec, uint32_t serial, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!record_is(rec, serial)) return;
    if (PostMessageA(rec, message, wParam, lParam)) Fltk.posted = 1;
}

NativeWindow* native_of(WindowRecord* rec) {
    return rec != nullptr ? (NativeWindow*)rec->native : nullptr;
}

double now_seconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

int is_key(int key, int wanted) {
    if (wanted == FL_Enter) return key == FL_Enter || key == FL_KP_Enter;
    return key == wanted;
}

// ------------------------------------------------------------ painting without dispatching

int window_known(Window xid) {
    for (Fl_X* x = Fl_X::first; x != nullptr; x = x->next)
        if (x->xid == xid) return 1;
    return 0;
}

// Predicate for XCheckIfEvent: events left behind by windows that are gone
// (each destroyed dialog leaves a few dozen, mostly PropertyNotify). Input
// events are kept whatever their window: they are the user's.
Bool is_orphan_event(Display*, XEvent* ev, XPointer) {
    switch (ev->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case ClientMessage:
    case SelectionRequest:
    case SelectionNotify:
    case SelectionClear:
    case MappingNotify:
        return False;
    default:
        break;
    }
    Window w = ev->xany.window;
    if (w == RootWindow(fl_display, fl_screen)) return False;
    return window_known(w) ? False : True;
}

void drop_orphan_events() {
    XEvent ev;
    while (XCheckIfEvent(fl_display, &ev, is_orphan_event, nullptr)) {
    }
}

// Hands every Expose event already queued to FLTK, which records the damage.
void take_expose_events() {
    XEvent ev;
    while (XCheckTypedEvent(fl_display, Expose, &ev)) fl_handle(ev);
}

int waiting_for_expose(Fl_Window* w) {
    Fl_X* x = Fl_X::i(w);
    return x != nullptr && x->wait_for_expose;
}

// Makes everything drawn visible now. When `window` has just been shown, waits
// (bounded) for its first Expose so FLTK will paint it at all.
void paint_now(Fl_Window* window) {
    if (!Fltk.open) return;
    XFlush(fl_display);
    take_expose_events();
    if (window != nullptr && window->shown() && waiting_for_expose(window)) {
        double deadline = now_seconds() + expose_timeout_seconds;
        for (;;) {
            take_expose_events();
            if (!window->shown() || !waiting_for_expose(window)) break;
            double left = deadline - now_seconds();
            if (left <= 0) break;
            struct pollfd pfd;
            pfd.fd = ConnectionNumber(fl_display);
            pfd.events = POLLIN;
            pfd.revents = 0;
            int ms = (int)(left * 1000.0) + 1;
            poll(&pfd, 1, ms < 5 ? ms : 5);
        }
    }
    drop_orphan_events();
    Fl::flush();
    XSync(fl_display, False);
    take_expose_events();
    Fl::flush();
}

// ------------------------------------------------------------ widget behaviour

int LayerWindow::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && native != nullptr) {
        int key = Fl::event_key();
        if (is_key(key, FL_Escape)) {
            post(native->record, native->serial, WM_KEYDOWN, VK_ESCAPE, 0);
            return 1;
        }
        if (is_key(key, FL_Enter)) {
            post(native->record, native->serial, WM_KEYDOWN, VK_RETURN, 0);
            return 1;
        }
    }
    return Fl_Double_Window::handle(event);
}

// The close box (and anything else FLTK treats as a request to close).
void window_callback(Fl_Widget* widget, void*) {
    LayerWindow* w = (LayerWindow*)widget;
    if (w->native == nullptr) return;
    if (Fl::event() == FL_SHORTCUT && is_key(Fl::event_key(), FL_Escape))
        post(w->native->record, w->native->serial, WM_KEYDOWN, VK_ESCAPE, 0);
    else
        post(w->native->record, w->native->serial, WM_CLOSE, 0, 0);
}

void menu_callback(Fl_Widget* widget, void* data) {
    LayerWindow* w = (LayerWindow*)widget->window();
    if (w == nullptr || w->native == nullptr) return;
    post(w->native->record, w->native->serial, WM_COMMAND,
         MAKEWPARAM((WORD)(intptr_t)data, 0), 0);
}

// Buttons and list boxes carry their control record as user data.
struct ControlRef {
    WindowRecord* record;
    uint32_t serial;
};

void button_callback(Fl_Widget* widget, void* data) {
    ControlRef* ref = (ControlRef*)data;
    if (!record_is(ref->record, ref->serial)) return;
    WindowRecord* dialog = ref->record->parent;
    if (dialog == nullptr) return;
    post(dialog, dialog->serial, WM_COMMAND,
         MAKEWPARAM((WORD)ref->record->control_id, BN_CLICKED), (LPARAM)ref->record);
}

void list_callback(Fl_Widget* widget, void* data) {
    ControlRef* ref = (ControlRef*)data;
    if (!record_is(ref->record, ref->serial)) return;
    WindowRecord* dialog = ref->record->parent;
    if (dialog == nullptr) return;
    int code = Fl::event_clicks() ? LBN_DBLCLK : LBN_SELCHANGE;
    post(dialog, dialog->serial, WM_COMMAND,
         MAKEWPARAM((WORD)ref->record->control_id, (WORD)code), (LPARAM)ref->record);
}

int PushButton::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        int key = Fl::event_key();
        if (is_key(key, FL_Escape) || is_key(key, FL_Enter)) return 0;
    }
    return Fl_Button::handle(event);
}

void Canvas::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_color(FL_WHITE);
    fl_rectf(x(), y(), w(), h());
    WindowRecord* rec = native != nullptr ? native->record : nullptr;
    if (native != nullptr && record_is(rec, native->serial)) {
        fl_font(dialog_bold_font, canvas_font_size);
        for (int i = 0; i < rec->draw_count; ++i) {
            const DrawRecord* d = &rec->draws[i];
            if (d->kind == DRAW_TEXT) {
                int width = (int)(fl_width(d->text) + 0.5);
                fl_color(FL_WHITE);
                fl_rectf(x() + d->x, y() + d->y, width, fl_height());
                fl_color(FL_BLACK);
                fl_draw(d->text, x() + d->x, y() + d->y + fl_height() - fl_descent());
            } else if (d->kind == DRAW_RECTANGLE) {
                int w = d->right - d->x, h = d->bottom - d->y;
                if (w > 0 && h > 0) {
                    fl_color(FL_WHITE);
                    fl_rectf(x() + d->x, y() + d->y, w, h);
                    fl_color(FL_BLACK);
                    fl_rect(x() + d->x, y() + d->y, w, h);
                }
            }
        }
    }
    fl_pop_clip();
}

void GroupBox::draw() {
    fl_font(labelfont(), labelsize());
    int th = fl_height();
    int top = y() + th / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - (top - y()), color());
    const char* text = label();
    if (text != nullptr && text[0] != 0) {
        int tw = (int)(fl_width(text) + 0.5);
        int tx = x() + 6;
        fl_color(color());
        fl_rectf(tx, y(), tw + 2, th);
        fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
        fl_draw(text, tx + 1, y() + th - fl_descent());
    }
}

// Splits a list-box line at its TABs and lays the pieces out on the stops
// (pixels) in the current font. Returns the number of pieces.
int layout_line(const char* text, const int* stops_px, int stop_count, const char** pieces,
                int* lengths, int* starts, int* widths) {
    int n = 0;
    const char* p = text;
    for (;;) {
        const char* tab = strchr(p, '\t');
        int len = tab != nullptr ? (int)(tab - p) : (int)strlen(p);
        if (n == max_segments - 1) len = (int)strlen(p);   // the rest as one piece
        pieces[n] = p;
        lengths[n] = len;
        int visible = len;
        while (visible > 0 && p[visible - 1] == ' ') --visible;
        widths[n] = visible > 0 ? (int)(fl_width(p, visible) + 0.5) : 0;
        ++n;
        if (tab == nullptr || n == max_segments) break;
        p = tab + 1;
    }
    fltk_tab_layout(widths, n, stops_px, stop_count, (int)(fl_width(" ", 1) + 0.5), starts);
    return n;
}

// Tab stops in pixels: the list's own (dialog units of the list font), or
// one every 8 average characters when none are set, as a list box does.
int stops_in_pixels(const int* stops_du, int count, int base_x, int* stops_px) {
    int n = 0;
    for (int i = 0; i < count && i < list_box_max_tab_stops; ++i)
        stops_px[n++] = fltk_dialog_x_to_pixels(stops_du[i], base_x);
    if (n == 0)
        for (int i = 0; i < list_box_max_tab_stops; ++i) stops_px[n++] = (i + 1) * 8 * base_x;
    return n;
}

int ListBox::layout(const char* text, const char** pieces, int* lengths, int* starts,
                    int* widths) const {
    int stops[list_box_max_tab_stops];
    ListBoxRecord* b = lines();
    int stop_count = stops_in_pixels(b != nullptr ? b->tab_stops : nullptr,
                                     b != nullptr ? b->tab_stop_count : 0, base_x, stops);
    return layout_line(text, stops, stop_count, pieces, lengths, starts, widths);
}

int ListBox::item_width(void* item) const {
    ListBoxRecord* b = lines();
    int i = index_of(item);
    if (b == nullptr || i < 0 || i >= b->line_count) return 0;
    fl_font(textfont(), textsize());
    const char* pieces[max_segments];
    int lengths[max_segments], starts[max_segments], widths[max_segments];
    int n = layout(b->lines[i], pieces, lengths, starts, widths);
    return 2 * list_margin + starts[n - 1] + widths[n - 1];
}

int ListBox::full_width() const {
    ListBoxRecord* b = lines();
    if (b == nullptr) return 0;
    // The horizontal extent the program set, or the widest line if wider, so
    // no line is cut off beyond reach.
    int widest = b->horizontal_extent;
    for (int i = 0; i < b->line_count; ++i) {
        int w = item_width(item_of(i));
        if (w > widest) widest = w;
    }
    return widest;
}

void ListBox::item_draw(void* item, int X, int Y, int W, int H) const {
    ListBoxRecord* b = lines();
    int i = index_of(item);
    if (b == nullptr || i < 0 || i >= b->line_count) return;
    fl_font(textfont(), textsize());
    Fl_Color c = item_selected(item) ? fl_contrast(textcolor(), selection_color()) : textcolor();
    if (!active_r()) c = fl_inactive(c);
    fl_color(c);
    const char* pieces[max_segments];
    int lengths[max_segments], starts[max_segments], widths[max_segments];
    int n = layout(b->lines[i], pieces, lengths, starts, widths);
    int baseline = Y + (H - fl_height()) / 2 + fl_height() - fl_descent();
    for (int k = 0; k < n; ++k)
        if (lengths[k] > 0) fl_draw(pieces[k], lengths[k], X + list_margin + starts[k], baseline);
}

void ListBox::item_select(void* item, int val) {
    ListBoxRecord* b = lines();
    int i = index_of(item);
    if (b == nullptr || i < 0 || i >= b->line_count) return;
    // A click changes the selection the program reads back with LB_GETCURSEL.
    if (val)
        b->current_selection = i;
    else if (b->current_selection == i)
        b->current_selection = LB_ERR;
}

int ListBox::item_selected(void* item) const {
    ListBoxRecord* b = lines();
    return b != nullptr && b->current_selection == index_of(item);
}

const char* ListBox::item_text(void* item) const {
    ListBoxRecord* b = lines();
    int i = index_of(item);
    if (b == nullptr || i < 0 || i >= b->line_count) return nullptr;
    return b->lines[i];
}

int ListBox::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        int key = Fl::event_key();
        if (is_key(key, FL_Escape) || is_key(key, FL_Enter)) return 0;
    }
    return Fl_Browser_::handle(event);
}

void ListBox::bars_for_height(int height, int* hbar, int* vbar) const {
    // Which scroll bars the widget will show at this height; it decides that
    // only when it draws, and the layout is needed before.
    int sb = scrollbar_size() ? scrollbar_size() : Fl::scrollbar_size();
    int inner_w = w() - Fl::box_dw(box());
    int inner_h = height - Fl::box_dh(box());
    *hbar = 0;
    *vbar = 0;
    for (int pass = 0; pass < 2; ++pass) {
        *hbar = full_width() > inner_w - (*vbar ? sb : 0);
        *vbar = full_height() > inner_h - (*hbar ? sb : 0);
    }
}

void ListBox::fit_height() {
    // Whole lines above the horizontal bar, when there is one, within the
    // template's height.
    int sb = scrollbar_size() ? scrollbar_size() : Fl::scrollbar_size();
    int hbar, vbar;
    bars_for_height(template_height, &hbar, &vbar);
    int bar = hbar ? sb : 0;
    int height = fltk_integral_list_height(template_height - bar, Fl::box_dh(box()), line_height) + bar;
    if (height != h()) {
        if (parent() != nullptr) parent()->damage(FL_DAMAGE_ALL);
        size(w(), height);
    }
}

void ListBox::show_line(int index) {
    // The least scrolling from the top that shows the line whole, as a list
    // box does for its selection (Fl_Browser_::display would centre a line
    // that is far down).
    int sb = scrollbar_size() ? scrollbar_size() : Fl::scrollbar_size();
    int hbar, vbar;
    bars_for_height(h(), &hbar, &vbar);
    int visible = h() - Fl::box_dh(box()) - (hbar ? sb : 0);
    int pos = (index + 1) * line_height - visible;
    position(pos > 0 ? pos : 0);
}

void ListBox::refresh() {
    ListBoxRecord* b = lines();
    new_list();
    fit_height();
    if (b != nullptr && b->current_selection >= 0 && b->current_selection < b->line_count) {
        int sel = b->current_selection;
        select(item_of(sel), 1, 0);
        b->current_selection = sel;
        show_line(sel);
    }
    redraw();
}

// ------------------------------------------------------------ icons

Fl_RGB_Image* icon_image(const IconTemplate* icon) {
    if (icon == nullptr || icon->rows == nullptr || icon->palette == nullptr || icon->width <= 0 ||
        icon->height <= 0)
        return nullptr;
    for (int i = 0; i < Fltk.icon_count; ++i)
        if (Fltk.icons[i].icon == icon) return Fltk.icons[i].image;
    if (Fltk.icon_count == max_icons) return nullptr;
    int w = icon->width, h = icon->height;
    unsigned char* pixels = new unsigned char[(size_t)w * h * 3];
    for (int y = 0; y < h; ++y) {
        const char* row = icon->rows[y];
        int row_len = row != nullptr ? (int)strlen(row) : 0;
        for (int x = 0; x < w; ++x) {
            int c = x < row_len ? row[x] : '0';
            int index = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : 0;
            uint32_t rgb = icon->palette[index];
            unsigned char* p = pixels + ((size_t)y * w + x) * 3;
            p[0] = (unsigned char)(rgb >> 16);
            p[1] = (unsigned char)(rgb >> 8);
            p[2] = (unsigned char)rgb;
        }
    }
    IconCache* e = &Fltk.icons[Fltk.icon_count++];
    e->icon = icon;
    e->pixels = pixels;
    // FLTK keeps a pointer to the pixels: they live until the display closes.
    e->image = new Fl_RGB_Image(pixels, w, h, 3);
    return e->image;
}

// ------------------------------------------------------------ hooks

void on_fatal(const char* format, ...) {
    // FLTK gives up (lost display, failed allocation): say so and end, as it
    // would, but with the program's name on the message.
    va_list args;
    va_start(args, format);
    fputs("window: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(1);
}

int fltk_open_display() {
    // FLTK ends the process when it cannot open a display, so probe first.
    const char* name = getenv("DISPLAY");
    if (name == nullptr || name[0] == 0) return 0;
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr) return 0;
    Fl::fatal = on_fatal;
    fl_open_display();
    // Only now: a virtual server started without -noreset resets when its last
    // client leaves, and a reconnect right after can fail.
    XCloseDisplay(probe);
    memset(&Fltk, 0, sizeof(Fltk));
    Fltk.open = 1;
    Fl::set_font(dialog_font, " DejaVu Sans");
    Fl::set_font(dialog_bold_font, "BDejaVu Sans");
    Fl::scrollbar_size(main_scrollbar_size);
    Fl::visible_focus(1);
    fl_message_font(dialog_font, 12);
    fl_message_hotspot(0);
    fl_close = "OK";

    fl_font(dialog_font, fltk_dialog_font_size);
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Fltk.base_x = fltk_base_unit_x((int)(fl_width(letters) + 0.5));
    Fltk.base_y = fl_height();
    fl_font(dialog_font, fltk_list_font_size);
    Fltk.list_base_x = fltk_base_unit_x((int)(fl_width(letters) + 0.5));
    return 1;
}

void fltk_close_display() {
    if (!Fltk.open) return;
    for (int i = 0; i < Fltk.icon_count; ++i) {
        delete Fltk.icons[i].image;
        delete[] Fltk.icons[i].pixels;
    }
    // Events still queued (a held ESC, the close box) must not reach windows
    // that no longer exist when the display is opened again.
    XSync(fl_display, True);
    fl_close_display();
    memset(&Fltk, 0, sizeof(Fltk));
}

void fltk_screen_size(int* width, int* height) {
    *width = DisplayWidth(fl_display, fl_screen);
    *height = DisplayHeight(fl_display, fl_screen);
}

Fl_Menu_Item* build_menu(HMENU menu) {
    if (menu == nullptr || menu->items == nullptr || menu->item_count <= 0) return nullptr;
    int popups = 0;
    for (int i = 0; i < menu->item_count; ++i)
        if (menu->items[i].flags & MF_POPUP) ++popups;
    // Each entry, a terminator per popup, and one for the bar.
    int total = menu->item_count + popups + 1;
    Fl_Menu_Item* items = new Fl_Menu_Item[total];
    memset((void*)items, 0, sizeof(Fl_Menu_Item) * (size_t)total);
    int n = 0, in_popup = 0;
    for (int i = 0; i < menu->item_count; ++i) {
        const MenuItemTemplate* t = &menu->items[i];
        if (t->flags & MF_POPUP) {
            if (in_popup) ++n;   // the previous popup's terminator
            items[n].text = t->text;
            items[n].flags = FL_SUBMENU;
            ++n;
            in_popup = 1;
        } else {
            items[n].text = t->text;
            items[n].callback_ = menu_callback;
            items[n].user_data_ = (void*)(intptr_t)t->command;
            ++n;
        }
    }
    return items;
}

int fltk_create_window(WindowRecord* rec) {
    Fl_Group::current(nullptr);
    NativeWindow* native = new NativeWindow();
    native->record = rec;
    native->serial = rec->serial;
    int width = rec->width > 0 ? rec->width : 640;
    int height = rec->height > 0 ? rec->height : 480;
    LayerWindow* w = new LayerWindow(rec->x, rec->y, width, height);
    w->native = native;
    native->window = w;
    w->copy_label(rec->text);
    w->callback(window_callback);
    if (rec->window_class != nullptr) w->xclass(rec->window_class->name);
    int top = 0;
    native->menu_items = build_menu(rec->menu);
    if (native->menu_items != nullptr) {
        Fl_Menu_Bar* bar = new Fl_Menu_Bar(0, 0, width, menu_bar_height);
        bar->textfont(dialog_font);
        bar->textsize(12);
        bar->menu(native->menu_items);
        top = menu_bar_height;
    }
    int right = width, bottom = height;
    if (rec->style & WS_VSCROLL) right -= main_scrollbar_size;
    if (rec->style & WS_HSCROLL) bottom -= main_scrollbar_size;
    // The bars are shown, as the style asks, but nothing scrolls.
    if (rec->style & WS_VSCROLL) {
        Fl_Scrollbar* bar = new Fl_Scrollbar(right, top, main_scrollbar_size, bottom - top);
        bar->type(FL_VERTICAL);
        bar->value(0, 1, 0, 1);
    }
    if (rec->style & WS_HSCROLL) {
        Fl_Scrollbar* bar = new Fl_Scrollbar(0, bottom, right, main_scrollbar_size);
        bar->type(FL_HORIZONTAL);
        bar->value(0, 1, 0, 1);
    }
    if (rec->style & WS_VSCROLL && rec->style & WS_HSCROLL) {
        Fl_Box* corner = new Fl_Box(right, bottom, main_scrollbar_size, main_scrollbar_size);
        corner->box(FL_FLAT_BOX);
    }
    Canvas* canvas = new Canvas(0, top, right, bottom - top);
    canvas->native = native;
    native->canvas = canvas;
    w->resizable(canvas);
    w->end();
    Fl_RGB_Image* icon = icon_image(rec->icon);
    if (icon != nullptr) w->icon(icon);
    rec->native = native;
    return 1;
}

// Screen position of a window's client area (for a top-level window, below
// its menu bar), where an owned dialog's template coordinates start.
void client_origin(WindowRecord* owner, int* x, int* y) {
    *x = 0;
    *y = 0;
    NativeWindow* n = native_of(owner);
    if (n == nullptr || n->window == nullptr) return;
    *x = n->window->x();
    *y = n->window->y();
    if (n->window->shown()) {
        // Where the server has the window now: FLTK learns a move (its own
        // shift to leave room for a frame, a window manager's placement) only
        // from events, which may not have been handled yet.
        Window child;
        int rx = 0, ry = 0;
        if (XTranslateCoordinates(fl_display, fl_xid(n->window), RootWindow(fl_display, fl_screen),
                                  0, 0, &rx, &ry, &child)) {
            *x = rx;
            *y = ry;
        }
    }
    if (n->canvas != nullptr) {
        *x += n->canvas->x();
        *y += n->canvas->y();
    }
}

// The decoration a window manager puts around the owner (left, top), which
// a dialog will get too. A dialog's template position is that of its outer
// corner; FLTK places the client area. Zero without a window manager.
void frame_extents(WindowRecord* owner, int* left, int* top) {
    *left = 0;
    *top = 0;
    NativeWindow* n = native_of(owner);
    if (n == nullptr || n->window == nullptr || !n->window->shown()) return;
    Atom extents = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", True);
    if (extents == None) return;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, fl_xid(n->window), extents, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_CARDINAL && format == 32 && count == 4) {
        long* v = (long*)data;   // left, right, top, bottom
        if (v[0] >= 0 && v[0] < 100) *left = (int)v[0];
        if (v[2] >= 0 && v[2] < 100) *top = (int)v[2];
    }
    if (data != nullptr) XFree(data);
}

int fltk_create_dialog(WindowRecord* rec) {
    const DialogTemplate* t = rec->dialog_template;
    Fl_Group::current(nullptr);
    int bx = Fltk.base_x, by = Fltk.base_y;
    int font_size = fltk_dialog_font_size;
    if (t != nullptr && t->font_size > 0) {
        // A template's own point size, at 96 pixels per inch.
        font_size = (t->font_size * 4 + 1) / 3;
        fl_font(dialog_font, font_size);
        bx = fltk_base_unit_x((int)(fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + 0.5));
        by = fl_height();
    }
    int ox, oy, fx, fy;
    client_origin(rec->owner, &ox, &oy);
    frame_extents(rec->owner, &fx, &fy);
    int x = ox + fx + fltk_dialog_x_to_pixels(rec->x, bx);
    int y = oy + fy + fltk_dialog_y_to_pixels(rec->y, by);
    int width = fltk_dialog_x_to_pixels(rec->width, bx);
    int height = fltk_dialog_y_to_pixels(rec->height, by);
    if (width < 1) width = 1;
    if (height < 1) height = 1;

    NativeWindow* native = new NativeWindow();
    native->record = rec;
    native->serial = rec->serial;
    LayerWindow* w = new LayerWindow(x, y, width, height);
    w->native = native;
    native->window = w;
    w->copy_label(rec->text);
    w->callback(window_callback);
    if (rec->modal)
        w->set_modal();
    else
        w->set_non_modal();   // kept above the window that owns it

    for (HWND c = window_first_child(rec); c != nullptr; c = window_next_child(rec, c)) {
        int cx = fltk_dialog_x_to_pixels(c->x, bx);
        int cy = fltk_dialog_y_to_pixels(c->y, by);
        int cw = fltk_dialog_x_to_pixels(c->width, bx);
        int ch = fltk_dialog_y_to_pixels(c->height, by);
        Fl_Widget* widget = nullptr;
        ControlRef* ref = new ControlRef{c, c->serial};
        switch (c->control_kind) {
        case CONTROL_BUTTON: {
            PushButton* b = new PushButton(cx, cy, cw, ch);
            b->callback(button_callback, ref);
            widget = b;
            break;
        }
        case CONTROL_GROUP_BOX:
            widget = new GroupBox(cx, cy, cw, ch);
            break;
        case CONTROL_LIST_BOX: {
            ListBox* list = new ListBox(cx, cy, cw, ch);
            list->record = c;
            list->serial = c->serial;
            list->box(FL_DOWN_BOX);
            list->color(FL_WHITE);
            list->textfont(dialog_font);
            list->textsize(fltk_list_font_size);
            list->has_scrollbar(Fl_Browser_::BOTH);
            list->type(FL_HOLD_BROWSER);
            fl_font(dialog_font, fltk_list_font_size);
            list->line_height = fl_height();
            list->base_x = Fltk.list_base_x;
            list->template_height = ch;
            list->fit_height();
            list->callback(list_callback, ref);
            list->when(FL_WHEN_CHANGED);
            widget = list;
            break;
        }
        case CONTROL_STATIC_ICON: {
            Fl_Box* box = new Fl_Box(cx, cy, 32, 32);
            Fl_RGB_Image* image = icon_image(c->icon);
            if (image != nullptr) box->image(image);
            widget = box;
            break;
        }
        default: {
            Fl_Box* box = new Fl_Box(cx, cy, cw, ch);
            Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_TOP;
            align |= (c->style & 0x000Fu) == SS_CENTER ? FL_ALIGN_CENTER : FL_ALIGN_LEFT;
            box->align(align);
            widget = box;
            break;
        }
        }
        widget->labelfont(dialog_font);
        widget->labelsize(font_size);
        if (c->control_kind != CONTROL_STATIC_ICON) widget->copy_label(c->text);
        if (c->control_kind != CONTROL_BUTTON && c->control_kind != CONTROL_LIST_BOX) delete ref;
        else widget->user_data(ref);
        c->native = widget;
    }
    w->end();
    rec->native = native;
    return 1;
}

void free_control_refs(Fl_Group* group) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (dynamic_cast<PushButton*>(child) != nullptr || dynamic_cast<ListBox*>(child) != nullptr)
            delete (ControlRef*)child->user_data();
    }
}

void fltk_destroy_window(WindowRecord* rec) {
    NativeWindow* native = native_of(rec);
    if (native == nullptr) return;
    for (HWND c = window_first_child(rec); c != nullptr; c = window_next_child(rec, c))
        c->native = nullptr;
    LayerWindow* w = native->window;
    w->native = nullptr;
    w->hide();
    free_control_refs(w);
    delete w;
    delete[] native->menu_items;
    delete native;
    rec->native = nullptr;
    if (Fltk.open) XFlush(fl_display);
}

void fltk_show_window(WindowRecord* rec, int visible) {
    NativeWindow* native = native_of(rec);
    if (native == nullptr) return;
    LayerWindow* w = native->window;
    if (visible) {
        w->show();
        // A dialog appears complete even while the program is busy.
        paint_now(w);
    } else {
        w->hide();
        if (Fltk.open) XFlush(fl_display);
    }
}

void fltk_set_window_text(WindowRecord* rec) {
    if (rec->kind == WINDOW_KIND_CONTROL) {
        Fl_Widget* widget = (Fl_Widget*)rec->native;
        if (widget == nullptr || rec->control_kind == CONTROL_LIST_BOX ||
            rec->control_kind == CONTROL_STATIC_ICON)
            return;
        widget->copy_label(rec->text);
        widget->redraw();
        return;
    }
    NativeWindow* native = native_of(rec);
    if (native == nullptr) return;
    native->window->copy_label(rec->text);
    if (Fltk.open) XFlush(fl_display);
}

void fltk_update_list_box(WindowRecord* rec) {
    ListBox* list = dynamic_cast<ListBox*>((Fl_Widget*)rec->native);
    if (list != nullptr) list->refresh();
}

void repaint_canvas(WindowRecord* rec) {
    NativeWindow* native = native_of(rec);
    if (native == nullptr || native->canvas == nullptr) return;
    native->canvas->redraw();
    paint_now(native->window);
}

void fltk_draw_text(WindowRecord* rec, int x, int y, const char* text, int length) {
    // The layer keeps the text in rec->draws; the canvas replays it.
    repaint_canvas(rec);
}

void fltk_draw_rectangle(WindowRecord* rec, int left, int top, int right, int bottom) {
    repaint_canvas(rec);
}

void fltk_flush() {
    paint_now(nullptr);
}

// Predicate for XCheckIfEvent: notes the newest queued ESC press and keeps
// every event where it is (returns False).
Bool note_escape_press(Display*, XEvent* ev, XPointer arg) {
    if (ev->type == KeyPress) {
        KeySym sym = XLookupKeysym(&ev->xkey, 0);
        if (sym == XK_Escape) {
            unsigned long* newest = (unsigned long*)arg;
            if (ev->xany.serial > *newest) *newest = ev->xany.serial;
        }
    }
    return False;
}

SHORT fltk_key_state(int virtual_key) {
    int key = virtual_key == VK_ESCAPE ? FL_Escape : virtual_key == VK_RETURN ? FL_Enter : 0;
    if (key == 0) return 0;
    // The X server's keyboard state, asked directly: nothing is dispatched.
    int down = Fl::get_key(key) != 0;
    int pressed = 0;
    if (virtual_key == VK_ESCAPE) {
        // A tap between two readings is over before get_key can see it; its
        // KeyPress is still queued. Look, leave it there, remember it.
        unsigned long newest = Fltk.escape_serial;
        XEvent ev;
        XCheckIfEvent(fl_display, &ev, note_escape_press, (XPointer)&newest);
        if (newest > Fltk.escape_serial) {
            Fltk.escape_serial = newest;
            pressed = 1;
        }
    }
    return (SHORT)((down ? 0x8000 : 0) | (pressed ? 0x0001 : 0));
}

int fltk_message_box(WindowRecord* owner, const char* text, const char* caption, UINT type) {
    fl_message_title(caption);
    if ((type & 0x00F0u) == MB_ICONEXCLAMATION)
        fl_alert("%s", text);
    else
        fl_message("%s", text);
    return IDOK;
}

void fltk_poll_events() {
    Fl::check();
}

int fltk_wait_events() {
    Fltk.posted = 0;
    while (!Fltk.posted) {
        // No window shown: no input can arrive.
        if (Fl::first_window() == nullptr) return 0;
        Fl::wait();
    }
    return 1;
}

}  // namespace

int fltk_list_line_layout(const char* line, const int* stops, int stop_count, int* starts,
                          int max_starts) {
    if (!Fltk.open || line == nullptr || max_starts <= 0) return 0;
    fl_font(dialog_font, fltk_list_font_size);
    int stops_px[list_box_max_tab_stops];
    int n_stops = stops_in_pixels(stops, stop_count, Fltk.list_base_x, stops_px);
    const char* pieces[max_segments];
    int lengths[max_segments], all_starts[max_segments], widths[max_segments];
    int n = layout_line(line, stops_px, n_stops, pieces, lengths, all_starts, widths);
    for (int k = 0; k < n && k < max_starts; ++k) starts[k] = all_starts[k];
    return n < max_starts ? n : max_starts;
}

int fltk_list_stop_pixels(int units) {
    return fltk_dialog_x_to_pixels(units, Fltk.open ? Fltk.list_base_x : 6);
}

const WindowBackend FltkBackend = {
    "fltk",
    fltk_open_display,
    fltk_close_display,
    fltk_screen_size,
    fltk_create_window,
    fltk_create_dialog,
    fltk_destroy_window,
    fltk_show_window,
    fltk_set_window_text,
    fltk_update_list_box,
    fltk_draw_text,
    fltk_draw_rectangle,
    fltk_flush,
    fltk_key_state,
    fltk_message_box,
    fltk_poll_events,
    fltk_wait_events,
};
