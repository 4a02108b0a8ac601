// A small window-system layer: the handful of window, dialog, list-box,
// message-queue, key-state and drawing operations the memory test's window
// needs, named after their Win32 counterparts so that window procedures read
// as they would there. Values are our own; only the names are borrowed.
//
// The generic part (records of windows, dialogs and list boxes, list-box
// contents, titles, the message queue and its dispatch) is the same for every
// backend. What a backend does is listed in platform/window/window_backend.h.
// Every call comes from the program's one user-interface thread.
#pragma once
#include <stdint.h>

// ---------------------------------------------------------------- base types
typedef int BOOL;              // int, as in Win32; never a char-sized type
typedef unsigned int UINT;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t SHORT;
typedef uint16_t ATOM;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;

enum { FALSE = 0, TRUE = 1 };

inline WORD LOWORD(uintptr_t value) { return (WORD)(value & 0xFFFF); }
inline WORD HIWORD(uintptr_t value) { return (WORD)((value >> 16) & 0xFFFF); }
inline WPARAM MAKEWPARAM(WORD low, WORD high) { return (WPARAM)low | ((WPARAM)high << 16); }

struct WindowRecord;
struct DeviceContextRecord;
struct ResourceScript;
struct MenuTemplate;
struct IconTemplate;

typedef WindowRecord* HWND;
typedef DeviceContextRecord* HDC;
// The program's resources (templates, menus, icons) stand for the instance.
typedef const ResourceScript* HINSTANCE;
typedef const MenuTemplate* HMENU;
typedef const IconTemplate* HICON;
typedef int HCURSOR;
typedef int HBRUSH;
typedef int HGDIOBJ;

typedef LRESULT (*WNDPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
typedef INT_PTR (*DLGPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- messages
enum {
    WM_NULL = 0,
    WM_CREATE = 1,        // sent by CreateWindowA before it returns
    WM_DESTROY = 2,       // sent by DestroyWindow to the window's procedure
    WM_CLOSE = 3,         // close box: DefWindowProcA destroys the window
    WM_QUIT = 4,          // posted by PostQuitMessage; GetMessageA returns 0
    WM_PAINT = 5,
    WM_KEYDOWN = 6,       // wParam: virtual key
    WM_COMMAND = 7,       // wParam: MAKEWPARAM(id, notification); lParam: control
    WM_INITDIALOG = 8     // sent to a dialog procedure before the dialog shows
};

// Notification codes in the high word of a WM_COMMAND's wParam. A button
// click arrives with 0, as in Win32, so a procedure that ignores every
// non-zero high word still sees its buttons.
enum { BN_CLICKED = 0, LBN_SELCHANGE = 1, LBN_DBLCLK = 2 };

enum { IDOK = 1, IDCANCEL = 2 };

// List-box messages (SendMessageA / SendDlgItemMessageA to a list box).
enum {
    LB_ADDSTRING = 0x180,            // lParam: const char*; returns the index or LB_ERRSPACE
    LB_RESETCONTENT,                 // removes every line
    LB_SETTABSTOPS,                  // wParam: count; lParam: const int* stops (dialog units)
    LB_SETCURSEL,                    // wParam: index, (WPARAM)-1 for none; returns LB_ERR if out of range
    LB_GETCURSEL,                    // returns the index or LB_ERR
    LB_SETHORIZONTALEXTENT,          // wParam: pixels
    LB_GETHORIZONTALEXTENT,
    LB_GETCOUNT,
    LB_GETTEXT,                      // wParam: index; lParam: char* of list_box_line_size; returns length or LB_ERR
    LB_GETTEXTLEN                    // wParam: index; returns length or LB_ERR
};
enum { LB_ERR = -1, LB_ERRSPACE = -2 };

// Capacity of one list box: lines beyond it are refused with LB_ERRSPACE,
// longer lines are truncated.
const int list_box_max_lines = 128;
const int list_box_line_size = 256;       // terminator included
const int list_box_max_tab_stops = 16;
const int window_text_size = 256;         // titles and control texts, terminator included

// ---------------------------------------------------------------- styles
enum : DWORD {
    WS_OVERLAPPED = 0x00000000u,
    WS_TABSTOP = 0x00010000u,
    WS_GROUP = 0x00020000u,
    WS_THICKFRAME = 0x00040000u,
    WS_SYSMENU = 0x00080000u,
    WS_HSCROLL = 0x00100000u,
    WS_VSCROLL = 0x00200000u,
    WS_BORDER = 0x00800000u,
    WS_CAPTION = 0x00C00000u,
    WS_MINIMIZEBOX = 0x00020000u,
    WS_MAXIMIZEBOX = 0x00010000u,
    WS_VISIBLE = 0x10000000u,
    WS_CHILD = 0x40000000u,
    WS_POPUP = 0x80000000u,
    WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                          WS_MINIMIZEBOX | WS_MAXIMIZEBOX
};

// Dialog template styles.
enum : DWORD { DS_MODALFRAME = 0x0080u, DS_3DLOOK = 0x0004u, DS_CONTROL = 0x0400u };

// Control styles (low 16 bits; their meaning depends on the control class).
enum : DWORD {
    BS_PUSHBUTTON = 0x0000u,
    BS_DEFPUSHBUTTON = 0x0001u,
    BS_GROUPBOX = 0x0007u,
    SS_LEFT = 0x0000u,
    SS_CENTER = 0x0001u,
    SS_ICON = 0x0003u,
    LBS_NOTIFY = 0x0001u,
    LBS_USETABSTOPS = 0x0080u,
    // Ours: without a display, the headless backend prints this list box's
    // lines to standard output as they settle (see headless.h).
    LBS_ECHO_WITHOUT_DISPLAY = 0x4000u
};

// Window class styles.
enum : UINT { CS_VREDRAW = 0x0001u, CS_HREDRAW = 0x0002u };

// ShowWindow commands.
enum { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_SHOWDEFAULT = 10 };

// PeekMessageA options.
enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };

// MessageBoxA types and results.
enum : UINT { MB_OK = 0x0000u, MB_ICONEXCLAMATION = 0x0030u };

// Virtual keys.
enum { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B };

// GetDeviceCaps indices.
enum { HORZRES = 8, VERTRES = 10 };

// Stock objects and cursors.
enum { WHITE_BRUSH = 0 };
enum { IDC_ARROW = 32512 };

// ---------------------------------------------------------------- templates
// The data a resource script holds, as plain static tables.

// Control classes of dialog items.
extern const char* const WC_BUTTON;    // "BUTTON"
extern const char* const WC_LISTBOX;   // "LISTBOX"
extern const char* const WC_STATIC;    // "STATIC"

struct DialogItemTemplate {
    const char* window_class;   // WC_BUTTON, WC_LISTBOX or WC_STATIC
    const char* text;           // caption; for an SS_ICON static, the icon's name
    int id;                     // control id (-1 for statics without one)
    int x, y, cx, cy;           // dialog units
    DWORD style;                // WS_* | BS_* / SS_* / LBS_*
};

struct DialogTemplate {
    const char* name;           // looked up without regard to letter case
    const char* caption;
    int x, y, cx, cy;           // dialog units
    DWORD style;                // WS_* | DS_*
    const char* font_name;      // nullptr: the system font
    int font_size;
    const DialogItemTemplate* items;
    int item_count;
};

enum : UINT { MF_STRING = 0x0000u, MF_POPUP = 0x0010u };

// A menu bar as a flat list: an MF_POPUP entry starts a popup, the MF_STRING
// entries after it (up to the next popup) are its items.
struct MenuItemTemplate {
    UINT flags;
    const char* text;           // '&' marks the mnemonic letter
    int command;                // WM_COMMAND id of an item; 0 for a popup
};

struct MenuTemplate {
    const char* name;
    const MenuItemTemplate* items;
    int item_count;
};

// A small picture: `rows` holds `height` strings of `width` hexadecimal
// digits, each an index into the 16-colour `palette` (0xRRGGBB).
struct IconTemplate {
    const char* name;
    int width, height;
    const char* const* rows;
    const uint32_t* palette;
};

struct ResourceScript {
    const DialogTemplate* const* dialogs;
    int dialog_count;
    const MenuTemplate* const* menus;
    int menu_count;
    const IconTemplate* const* icons;
    int icon_count;
};

// Template look-up by name, without regard to letter case (as resource names
// are); nullptr when absent.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name);

// ---------------------------------------------------------------- windows
struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;   // looked up in hInstance when a window is created
    const char* lpszClassName;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Returns a non-zero atom, or 0 when the class has no name or procedure, is
// already registered, or the class table is full.
ATOM RegisterClassA(const WNDCLASSA* window_class);
// A top-level window of a registered class. nullptr when the class is
// unknown, no record is free or the backend cannot create it.
HWND CreateWindowA(const char* class_name, const char* title, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                   void* param);
BOOL ShowWindow(HWND hwnd, int command);
BOOL UpdateWindow(HWND hwnd);
// Sends WM_DESTROY to the procedure, destroys owned dialogs and controls with
// it, and frees the record. FALSE for a handle that is not a live window.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, const char* text);
// Copies at most size - 1 characters; returns their count.
int GetWindowTextA(HWND hwnd, char* text, int size);
HWND GetDlgItem(HWND dialog, int id);

// The default handling of a message: WM_CLOSE destroys the window (which
// sends WM_DESTROY); everything else returns 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HICON LoadIconA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, int cursor_id);
HMENU LoadMenuA(HINSTANCE instance, const char* name);
HGDIOBJ GetStockObject(int object);

// ---------------------------------------------------------------- dialogs
// A modeless dialog from the named template: creates it and its controls,
// sends WM_INITDIALOG (lParam = param), then shows it if the template is
// WS_VISIBLE. nullptr when the template is missing or no record is free.
HWND CreateDialogParamA(HINSTANCE instance, const char* template_name, HWND owner,
                        DLGPROC dialog_proc, LPARAM param);
// A modal dialog: as above, then dispatches messages until EndDialog and
// returns its result. -1 when the dialog cannot be created, or when no input
// can ever arrive (the headless backend) so it could never be ended.
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* template_name, HWND owner,
                        DLGPROC dialog_proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- messages
// Queues a message; FALSE when the queue is full.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);
// Looks for a queued message (collecting the backend's pending input first).
// The filters must be 0 (no filtering). TRUE when one is there.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Takes the next message, waiting for input. Returns 0 for WM_QUIT, -1 when
// the queue is empty and no input can ever arrive, otherwise TRUE.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL TranslateMessage(const MSG* msg);
// Delivers a message: to a window's procedure, or to a dialog procedure with
// the dialog defaults (WM_CLOSE and ESC become WM_COMMAND IDCANCEL, Enter the
// default button's command). Messages for a control go to its dialog.
LRESULT DispatchMessageA(const MSG* msg);
// Waits until input is queued. Returns FALSE at once when no input can ever
// arrive (headless), so a caller never waits forever.
BOOL WaitMessage();

// ---------------------------------------------------------------- input
// Win32 bits: 0x8000 while the key is down, 0x0001 when it was pressed since
// the previous call.
SHORT GetAsyncKeyState(int virtual_key);

// Shows a message box and returns IDOK. The headless backend writes
// "caption: text" to standard error instead.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// ---------------------------------------------------------------- drawing
// A device context for a window's client area; nullptr for a dead window.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// Draws text with its top-left corner at (x, y), in the default font and
// colours (black on an opaque white background).
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length);
// Draws the rectangle with the default pen and brush: a black frame filled
// with white.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL GdiFlush();
int GetDeviceCaps(HDC hdc, int index);
int lstrlenA(const char* text);

// ---------------------------------------------------------------- layer
// Chooses the backend: the first display backend that can open a display,
// otherwise the headless one. Returns 1 with a display, 0 headless. Calling
// it again does nothing and returns the same answer. Every other call opens
// the display implicitly with this choice when it has not been made yet.
int window_open_display();
// Chooses the headless backend whatever display could be opened, unless a
// backend has been chosen already; returns 1 when the headless backend is in
// use. For tests, which must run the same with or without a display.
int window_open_headless();
// Name of the backend in use ("headless", ...).
const char* window_backend_name();
// Gives the terminal and the display back, destroys every window, and
// empties the message queue. Afterwards the layer can be opened again.
void window_close_display();
