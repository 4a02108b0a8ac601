// The memory test's window, written with FLTK 1.3: one resizable main window
// holding the menu bar, the Test Panel and the running log (each a subwindow
// filling the area under the menu, one shown at a time) and a status line;
// a modal About box and message boxes. The lists are updated in place. A run
// executes inside a menu or button callback; the observer calls Fl::check()
// after every timed attempt, which repaints, delivers the ESC key and the
// close request, and returns at once.
#include "memory_test/window_front_end.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "memory_test/engine.h"
#include "memory_test/results_log.h"
#include "memory_test/state.h"
#include "memory_test/usage.h"
#include "memory_test/window_system.h"

namespace {

// How long the display may take to answer before the program goes on
// without a window.
const double display_time_limit = 2.0;

// Pinned fonts, so every machine (and the tests) sees the same metrics: the
// captions and notes in DejaVu Sans, the results in DejaVu Sans Mono, whose
// equal-width digits and blanks keep every figure right-aligned in its
// column as the log has it.
const Fl_Font text_font = FL_HELVETICA;
const Fl_Font caption_font = FL_HELVETICA_BOLD;
const Fl_Font list_font = FL_COURIER;
const int text_size = 12;
const int list_size = 11;

// Geometry in pixels at the default size (640 x 480).
const int main_width = 640;
const int main_height = 480;
const int menu_height = 25;
const int status_height = 22;
const int caption_height = 22;
const int group_label_height = 18;
const int notes_height = 72;
const int button_row_height = 30;
const int button_width = 85;
const int button_height = 25;
const int margin = 5;

// Status texts in the status line; the blanks are part of them.
const char allocating_text[] = "                          Allocating Memory  ";
const char running_text[] = "                           Running Tests                    ";

const char panel_title[] = " Test Panel";
const char running_log_title[] = " Tests Running Log";
const char error_caption[] = "ERROR WILL EXIT";

// The results lists' tab stops, as widths between stops (FLTK keeps only
// the pointer: the array lives as long as the program). Ten stops: the
// first near the left edge, then one column of 8.5 digits each, room for a
// seven-digit figure and its blank. Filled once the font can be measured.
int results_column_widths[11];

// A results list whose TABs work as tab stops do: the text after a TAB
// starts at the first stop right of where the text before it ended, so a
// heading wider than one column runs on and its next TAB skips the stops it
// covered. (Fl_Browser's own columns would clip it at the next stop.)
class ResultsBrowser : public Fl_Hold_Browser {
public:
    ResultsBrowser(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h) {}

protected:
    void item_draw(void* item, int X, int Y, int W, int H) const override;
    int item_width(void* item) const override;

private:
    // Lays out (and, with draw set, draws) one line from X; returns its width.
    int lay_out(const char* text, int X, int baseline, int draw) const;
};

int ResultsBrowser::lay_out(const char* text, int X, int baseline, int draw) const {
    fl_font(textfont(), textsize());
    const int* widths = column_widths();
    int x = 0;
    for (const char* p = text;;) {
        const char* tab = strchr(p, column_char());
        int length = tab != nullptr ? (int)(tab - p) : (int)strlen(p);
        if (draw && length > 0) fl_draw(p, length, X + x, baseline);
        x += (int)(fl_width(p, length) + 0.5);
        if (tab == nullptr) break;
        int stop = 0;
        int next = x + (int)(fl_width(" ", 1) + 0.5);  // past the last stop: one blank
        for (int i = 0; widths != nullptr && widths[i] != 0; ++i) {
            stop += widths[i];
            if (stop > x) {
                next = stop;
                break;
            }
        }
        x = next;
        p = tab + 1;
    }
    return x;
}

void ResultsBrowser::item_draw(void* item, int X, int Y, int W, int H) const {
    Fl_Color colour = textcolor();
    if (item_selected(item)) colour = fl_contrast(colour, selection_color());
    if (!active_r()) colour = fl_inactive(colour);
    fl_color(colour);
    fl_font(textfont(), textsize());
    int baseline = Y + (H + fl_height()) / 2 - fl_descent();
    fl_push_clip(X, Y, W, H);
    lay_out(item_text(item), X + 3, baseline, 1);
    fl_pop_clip();
}

int ResultsBrowser::item_width(void* item) const { return lay_out(item_text(item), 0, 0, 0) + 6; }

// One page under the menu: the Test Panel or the running log.
struct PageRecord {
    Fl_Window* window;
    ResultsBrowser* results;
    Fl_Browser* notes;
};

struct GuiRecord {
    Fl_Double_Window* main;
    Fl_Menu_Bar* menu;
    Fl_Box* status;
    PageRecord panel;
    PageRecord running_log;
    Fl_Window* about;
    int escape_pressed;   // an ESC key event during the run
    int close_requested;  // the main window's close box during the run
};
GuiRecord Gui;

// ------------------------------------------------------------ the icon

// A memory module: green board, black chips, gold contacts, on white.
const char* const icon_rows[32] = {
    "00000000000000000000000000000000", "00000000000000000000000000000000",
    "00000000000000000000000000000000", "00000000000000000000000000000000",
    "00000000000000000000000000000000", "00000000000000000000000000000000",
    "00000000000000000000000000000000", "00000000000000000000000000000000",
    "04444444444444444444444444444440", "04222222222222222222222222222240",
    "04211111221111122111112211111240", "04211111221111122111112211111240",
    "04211111221111122111112211111240", "04211111221111122111112211111240",
    "04211111221111122111112211111240", "04211111221111122111112211111240",
    "04211111221111122111112211111240", "04211111221111122111112211111240",
    "04222222222222222222222222222240", "04222222222222222222222222222240",
    "04323232323232323232323232323240", "04323232323232323232323232323240",
    "04323232323232323232323232323240", "04343434343434343434343434343440",
    "00000000000000000000000000000000", "00000000000000000000000000000000",
    "00000000000000000000000000000000", "00000000000000000000000000000000",
    "00000000000000000000000000000000", "00000000000000000000000000000000",
    "00000000000000000000000000000000", "00000000000000000000000000000000",
};
const unsigned int icon_palette[5] = {0xFFFFFF, 0x000000, 0x008000, 0xD4A017, 0x004000};

// Fl_RGB_Image keeps a pointer to its pixels: they live here.
unsigned char icon_pixels[32 * 32 * 3];

Fl_RGB_Image* generic_icon() {
    static Fl_RGB_Image* image = nullptr;
    if (image != nullptr) return image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            unsigned int rgb = icon_palette[icon_rows[y][x] - '0'];
            unsigned char* p = icon_pixels + 3 * (32 * y + x);
            p[0] = (unsigned char)(rgb >> 16);
            p[1] = (unsigned char)(rgb >> 8);
            p[2] = (unsigned char)rgb;
        }
    image = new Fl_RGB_Image(icon_pixels, 32, 32, 3);
    return image;
}

// ------------------------------------------------------------ helpers

// Every window's callback: ESC and the close box do what the design says,
// never FLTK's default of hiding the window. During a run ESC cancels and a
// close request waits for the run's end; otherwise closing the main window
// ends the program and ESC does nothing.
void main_window_cb(Fl_Widget*, void*) {
    int escape = Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape;
    if (AppState.running || RunSettings.batch) {
        if (escape)
            Gui.escape_pressed = 1;
        else
            Gui.close_requested = 1;
        return;
    }
    if (!escape) AppState.quit = 1;
}

void dismiss_cb(Fl_Widget* widget, void*) {
    Fl_Window* window = widget->as_window() != nullptr ? widget->as_window() : widget->window();
    window->hide();
}

// The About box's own callback: its close box now closes it, as its OK
// does; ESC still leaves it open.
void about_window_cb(Fl_Widget* widget, void*) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    widget->hide();
}

// A modal message box with the "!" sign, the text and an OK button, waited
// on until it is dismissed (OK, Enter, ESC or its close box).
void message_box(const char* text, const char* caption) {
    Fl_Group* current = Fl_Group::current();
    Fl_Group::current(nullptr);
    fl_font(text_font, text_size);
    int text_width = (int)fl_width(text) + 20;
    int w = text_width + 70 < 240 ? 240 : text_width + 70;
    Fl_Window box(w, 110, caption);
    Fl_Box sign(10, 15, 40, 40, "!");
    sign.box(FL_THIN_UP_BOX);
    sign.labelfont(FL_TIMES_BOLD);
    sign.labelsize(30);
    sign.labelcolor(FL_BLUE);
    Fl_Box message(60, 15, w - 70, 40, text);
    message.labelfont(text_font);
    message.labelsize(text_size);
    message.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    Fl_Return_Button ok(w / 2 - 40, 70, 80, 28, "OK");
    ok.callback(dismiss_cb);
    box.end();
    box.set_modal();
    box.callback(dismiss_cb);
    if (Gui.main != nullptr && Gui.main->shown())
        box.position(Gui.main->x() + (Gui.main->w() - w) / 2,
                     Gui.main->y() + (Gui.main->h() - 110) / 2);
    box.show();
    window_system_dialog_frame(&box, Gui.main);
    while (box.shown()) Fl::wait();
    Fl_Group::current(current);
}

// ------------------------------------------------------------ the lists

// Adds the results lines (headings and rows 0 to rows done - 1); with
// `select_rows` the newest row ends selected and in view.
void fill_results(ResultsBrowser* list, int select_rows) {
    char text[display_text_size];
    list->clear();
    for (int i = 0; i < results_heading_lines; ++i) {
        format_results_heading(i, MemoryTestBuild->version_text, RunSettings.min_seconds, text);
        list->add(text);
    }
    for (int32_t row = 0; row < ResultTable.rows_done && row < result_rows; ++row) {
        format_results_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], text);
        list->add(text);
    }
    if (select_rows && list->size() > results_heading_lines) {
        list->select(list->size());
        list->bottomline(list->size());
    }
}

// The row of a run in progress: its line replaced in place, or added as the
// newest line, then selected and in view.
void show_running_row(int32_t row) {
    ResultsBrowser* list = Gui.running_log.results;
    char text[display_text_size];
    format_results_row(ResultTable.bytes_used[row] / 1000, ResultTable.mbps[row], text);
    int line = results_heading_lines + row + 1;  // Fl_Browser counts from 1
    if (line <= list->size())
        list->text(line, text);
    else
        list->add(text);
    list->select(line);
    list->bottomline(line);
}

void show_test_panel() {
    Gui.main->label(" Veltra Memory Test");
    PageRecord& panel = Gui.panel;
    if (AppState.running) {
        panel.window->hide();
        return;
    }
    Gui.running_log.window->hide();
    char text[display_text_size];
    panel.notes->clear();
    snprintf(text, sizeof(text), "Maximum RAM size to be tested %d KB at %10.3f seconds per test.",
             RunSettings.max_kb, RunSettings.min_seconds);
    panel.notes->add(text);
    snprintf(text, sizeof(text), "RAM size from GlobalMemoryStatus %d KB", RunSettings.ram_kb);
    panel.notes->add(text);
    snprintf(text, sizeof(text), "After running, results should be in file %s and above",
             result_log_name);
    panel.notes->add(text);
    if (ResultTable.results_available) {
        fill_results(panel.results, 0);
        panel.results->add(" ");
    } else {
        panel.results->clear();
        snprintf(text, sizeof(text), "Batch Command %.200s", RunSettings.command_text);
        panel.results->add(text);
    }
    panel.window->show();
    window_system_name_subwindow(panel.window, panel_title);
}

void show_running_log() {
    PageRecord& log = Gui.running_log;
    char text[display_text_size];
    log.notes->clear();
    snprintf(text, sizeof(text), "Maximum RAM size to be tested %d KB", RunSettings.max_kb);
    log.notes->add(text);
    log.notes->add(
        "Flashing disk light suggest insufficient RAM and paging activity to/from RAM and disk.");
    log.notes->add("Press ESC to cancel and exit program. It might take some time.");
    fill_results(log.results, 1);
    log.window->show();
    window_system_name_subwindow(log.window, running_log_title);
}

// ------------------------------------------------------------ the menu

void run_tests_cb(Fl_Widget*, void*) {
    if (AppState.running) return;
    AppState.running = 1;
    Gui.escape_pressed = 0;
    Gui.close_requested = 0;
    show_test_panel();  // hides the panel while the flag is set
    run_memory_tests(&window_observer);
}

void display_results_cb(Fl_Widget*, void*) { show_test_panel(); }

void exit_cb(Fl_Widget*, void*) { AppState.quit = 1; }

void about_cb(Fl_Widget*, void*) {
    Gui.panel.window->hide();
    Fl_Window* about = Gui.about;
    about->position(Gui.main->x() + 33, Gui.main->y() + 28);
    about->show();
    window_system_dialog_frame(about, Gui.main);
    while (about->shown()) Fl::wait();
    show_test_panel();
}

Fl_Menu_Item menu_items[] = {
    {"  &Options", 0, nullptr, nullptr, FL_SUBMENU},
    {"&Run Tests...", 0, run_tests_cb},
    {"&Display Results...", 0, display_results_cb},
    {"&Exit...", 0, exit_cb},
    {nullptr},
    {"  &Help", 0, nullptr, nullptr, FL_SUBMENU},
    {"&About The Test...", 0, about_cb},
    {nullptr},
    {nullptr},
};

void panel_run_tests_cb(Fl_Widget* widget, void* data) { run_tests_cb(widget, data); }

// ------------------------------------------------------------ building

// A framed group with its caption inside the frame, top left: the
// "Results" and "Notes" areas of a page.
Fl_Group* framed_group(int x, int y, int w, int h, const char* caption) {
    Fl_Group* group = new Fl_Group(x, y, w, h, caption);
    group->box(FL_ENGRAVED_FRAME);
    group->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    group->labelfont(text_font);
    group->labelsize(text_size);
    return group;
}

PageRecord build_page(int x, int y, int w, int h, const char* title, int with_buttons) {
    PageRecord page;
    page.window = new Fl_Window(x, y, w, h);
    page.window->callback(main_window_cb);
    Fl_Box* caption = new Fl_Box(0, 0, w, caption_height, title);
    caption->box(FL_FLAT_BOX);
    caption->color(fl_rgb_color(0, 0, 128));
    caption->labelcolor(FL_WHITE);
    caption->labelfont(caption_font);
    caption->labelsize(text_size);
    caption->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);

    int results_y = caption_height + margin;
    int results_h =
        h - results_y - margin - notes_height - margin - (with_buttons ? button_row_height : 0);
    Fl_Group* results_group =
        framed_group(margin, results_y, w - 2 * margin, results_h, " Results");
    page.results = new ResultsBrowser(2 * margin, results_y + group_label_height, w - 4 * margin,
                                      results_h - group_label_height - margin);
    page.results->textfont(list_font);
    page.results->textsize(list_size);
    page.results->format_char(0);  // the texts are shown as they are
    page.results->column_char('\t');
    page.results->column_widths(results_column_widths);
    results_group->resizable(page.results);
    results_group->end();

    int notes_y = results_y + results_h + margin;
    Fl_Group* notes_group = framed_group(margin, notes_y, w - 2 * margin, notes_height, " Notes");
    page.notes = new Fl_Browser(2 * margin, notes_y + group_label_height, w - 4 * margin,
                                notes_height - group_label_height - margin);
    page.notes->textfont(text_font);
    page.notes->textsize(text_size);
    page.notes->format_char(0);
    notes_group->resizable(page.notes);
    notes_group->end();

    if (with_buttons) {
        int buttons_y = notes_y + notes_height + margin;
        Fl_Group* buttons = new Fl_Group(margin, buttons_y, w - 2 * margin, button_height);
        Fl_Box* spacer = new Fl_Box(margin, buttons_y, w - 4 * margin - 2 * button_width - margin,
                                    button_height);
        Fl_Button* run = new Fl_Button(w - 2 * margin - 2 * button_width - margin, buttons_y,
                                       button_width, button_height, "Run Tests");
        run->callback(panel_run_tests_cb);
        Fl_Button* exit = new Fl_Button(w - 2 * margin - button_width, buttons_y, button_width,
                                        button_height, "Exit");
        exit->callback(exit_cb);
        run->labelsize(text_size);
        exit->labelsize(text_size);
        buttons->resizable(spacer);
        buttons->end();
    }
    page.window->resizable(results_group);
    page.window->end();
    return page;
}

Fl_Window* build_about_box() {
    // 200 x 150 dialog units, a little wider so every line fits its font.
    const int w = 360, h = 250;
    Fl_Window* about = new Fl_Window(w, h, " About The Program");
    Fl_Box* icon = new Fl_Box(8, 8, 32, 32);
    icon->image(generic_icon());
    static const char* const lines[] = {
        "Windows Veltra Memory Test",
        "Version 4.0",
        "The program writes and reads memory, testing",
        "at 4KB, 8KB, 16KB.. up to 25% of RAM size and",
        "measuring performance in MBytes Per Second.",
        "Batch parameters can be used for different",
        "maximum RAM tested and test running time, default is",
        "0.1 seconds or about 1 second for 9 tests + overheads. ",
        "Command is RamXfer Auto, KB nn, msecs mm where",
        "nn is maximum KBytes, mm milliseconds test time and",
        "Auto runs the program and exits automatically.",
        "Results are saved in file XferMBPS.txt.",
    };
    // The two title lines, then the text from 34 units down, 9 units apart.
    const int line_y[12] = {13, 33, 55, 70, 85, 99, 114, 128, 143, 158, 172, 187};
    for (int i = 0; i < 12; ++i) {
        Fl_Box* line = new Fl_Box(0, line_y[i], w, 15, lines[i]);
        line->labelfont(text_font);
        line->labelsize(text_size - 1);
        line->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
    }
    Fl_Return_Button* ok = new Fl_Return_Button(w / 2 - 24, 211, 48, 23, "OK");
    ok->labelsize(text_size);
    ok->callback(dismiss_cb);
    about->end();
    about->set_modal();
    about->callback(about_window_cb);
    return about;
}

void build_windows(const char* title) {
    Fl_Group::current(nullptr);
    fl_font(list_font, list_size);
    int column = (int)(8.5 * fl_width("0", 1) + 0.999);
    results_column_widths[0] = 1;
    results_column_widths[1] = column - 1;
    for (int i = 2; i < 10; ++i) results_column_widths[i] = column;
    results_column_widths[10] = 0;

    Fl_Window::default_icon(generic_icon());
    Gui.main = new Fl_Double_Window(0, 0, main_width, main_height, title);
    Gui.main->callback(main_window_cb);
    Gui.menu = new Fl_Menu_Bar(0, 0, main_width, menu_height);
    Gui.menu->menu(menu_items);
    Gui.menu->textsize(text_size);
    int page_h = main_height - menu_height - status_height;
    Fl_Group* pages = new Fl_Group(0, menu_height, main_width, page_h);
    Gui.panel = build_page(0, menu_height, main_width, page_h, panel_title, 1);
    Gui.running_log = build_page(0, menu_height, main_width, page_h, running_log_title, 0);
    pages->end();
    Gui.panel.window->hide();
    Gui.running_log.window->hide();
    Gui.status = new Fl_Box(0, main_height - status_height, main_width, status_height);
    Gui.status->box(FL_FLAT_BOX);
    Gui.status->labelfont(text_font);
    Gui.status->labelsize(text_size);
    Gui.status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    Gui.main->resizable(pages);
    Gui.main->end();
    Gui.about = build_about_box();
}

void set_status(const char* text) {
    Gui.status->copy_label(text);
    Gui.status->redraw();
}

// FLTK's last resort (a lost display connection): say so and end.
void fatal_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fflush(stdout);
    fprintf(stderr, "%s: the window failed: ", MemoryTestBuild->program_name);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(1);
}

// ------------------------------------------------------------ the observer

void window_run_started() {
    // In batch mode the console front end says it.
    if (!RunSettings.batch) report_team_line();
    set_status(allocating_text);
    if (!RunSettings.batch) Gui.menu->deactivate();
    Fl::check();
}

void window_tests_starting() {
    set_status(running_text);
    show_running_log();
    Fl::check();
}

void window_test_measured(int32_t row, int slot, double mbps) { show_running_row(row); }

// The read-back's alarm (memory_test/engine.cpp): the passes did not compute
// what they should. The run waits for OK, then goes on.
void window_suspicious_result(int32_t row, int slot) { message_box("WHAT", "TIME"); }

void window_row_done(int32_t row) {
    show_running_row(row);
    Fl::check();
}

void window_run_ended(RunOutcome outcome, const char* error_text) {
    Gui.menu->activate();
    // A run from the menu says on the console how it ended and where its log
    // is; in batch mode the console front end says so.
    if (!RunSettings.batch) {
        report_disturbance();
        fputs(memory_run_verdict_text(outcome).c_str(), stdout);
        report_log_appended();
    }
    if (outcome == RUN_FAILED) {
        // The caption says it: the program ends once the box is dismissed.
        if (!RunSettings.batch) message_box(error_text, error_caption);
        AppState.quit = 1;
        return;
    }
    if (outcome == RUN_CANCELLED) return;  // the running log stays until the end
    if (RunSettings.batch)
        Gui.running_log.window->hide();
    else
        show_test_panel();
    set_status("");
    // A close request during the run is handled now that it is over.
    if (Gui.close_requested && !RunSettings.batch) AppState.quit = 1;
    Fl::check();
}

int window_cancel_requested() {
    Fl::check();
    int16_t escape_down = Fl::get_key(FL_Escape) ? 1 : 0;
    return Gui.escape_pressed || escape_down != RunSettings.startup_escape_state;
}

// The main window on the screen, and the ESC state every later reading
// of a run is compared with.
void show_main_window() {
    build_windows(" Test Memory");
    Gui.main->show();
    RunSettings.startup_escape_state = Fl::get_key(FL_Escape) ? 1 : 0;
}

}  // namespace

const MemoryTestObserver window_observer = {
    window_run_started,       window_tests_starting, nullptr,          window_test_measured,
    window_suspicious_result, window_row_done,       window_run_ended, window_cancel_requested,
};

int window_built_in() { return 1; }

int window_open_display() {
    if (window_system_display_open()) return 1;
    Fl::fatal = fatal_error;
    if (!window_system_open_display(display_time_limit)) return 0;
    Fl::set_font(text_font, " DejaVu Sans");
    Fl::set_font(caption_font, "BDejaVu Sans");
    Fl::set_font(list_font, " DejaVu Sans Mono");
    FL_NORMAL_SIZE = text_size;
    return 1;
}

void window_run_interactive() {
    show_main_window();
    show_test_panel();
    while (!AppState.quit) Fl::wait();
}

void window_show_for_batch() {
    show_main_window();
    Fl::check();
}

void window_close_display() {
    if (Gui.main != nullptr) Gui.main->hide();
    if (window_system_display_open()) Fl::check();
}
