// The resource script of the memory test, as static data: the Test Panel
// (DIALOG_8), the Tests Running Log (DIALOG_9), the About box (ABOUTBOX),
// the menu GenericMenu and the icon GenericIcon. Coordinates are dialog units.
#include "memory_test/resources.h"

#include "memory_test/display.h"

namespace {

// Constant tables build up in layers: style words and item arrays feed named templates, pointer
// lists gather the templates, and MemoryTestResources hands those lists with their lengths to the
// window code. Nothing runs here. Callers ask for an entry by its name string, as shell.cpp does
// with "GenericMenu", and menu and OK clicks come back as the ids stored in the items. Each length
// is taken from its array with sizeof, so an added item needs no second edit. Initializers are
// positional, so values must stay in the field order of the template types.
const DWORD list_box_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                             WS_TABSTOP | LBS_USETABSTOPS | LBS_NOTIFY;
// No WS_TABSTOP: a group box is only a frame, so the Tab key passes over it to the lists and
// buttons.
const DWORD group_box_style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
const DWORD push_button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
const DWORD centred_text_style = WS_CHILD | WS_VISIBLE | SS_CENTER;
const DWORD panel_style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK |
                          DS_CONTROL;
// Shared by the frames, texts and icon that no code needs to address; because several items carry
// it, none of them can be found by id.
const int no_id = -1;

// Each list sits inside its frame: the results list spans x 10 to 310 within 5 to 315, and y 15 to
// 130 within 5 to 135. The lists need LBS_USETABSTOPS from their style, since a results line
// separates its KB and nine values with TABs. Run Tests ends at 213 + 41 = 254, just where Exit
// begins.
const DialogItemTemplate test_panel_items[] = {
    {WC_BUTTON, " Results", no_id, 5, 5, 310, 130, group_box_style},
    {WC_LISTBOX, "", IDC_PANEL_RESULTS, 10, 15, 300, 115, list_box_style},
    {WC_BUTTON, " Notes", no_id, 5, 140, 310, 40, group_box_style},
    {WC_LISTBOX, "", IDC_PANEL_NOTES, 10, 150, 300, 25, list_box_style},
    {WC_BUTTON, "Run Tests", IDC_PANEL_RUN_TESTS, 213, 183, 41, 15, push_button_style},
    {WC_BUTTON, "Exit", IDC_PANEL_EXIT, 254, 183, 41, 15, push_button_style},
};

const DialogTemplate DIALOG_8 = {
    "DIALOG_8", " Test Panel", 1, 1, 320, 210, panel_style, nullptr, 0,
    test_panel_items, (int)(sizeof(test_panel_items) / sizeof(test_panel_items[0])),
};

// Same frames and lists as the Test Panel but with ids of their own, so text meant for one window
// cannot land in the other. A change to the layout of one has to be repeated in the other.
const DialogItemTemplate running_log_items[] = {
    {WC_BUTTON, " Results", no_id, 5, 5, 310, 130, group_box_style},
    {WC_LISTBOX, "", IDC_LOG_RESULTS, 10, 15, 300, 115, list_box_style},
    {WC_BUTTON, " Notes", no_id, 5, 140, 310, 40, group_box_style},
    {WC_LISTBOX, "", IDC_LOG_NOTES, 10, 150, 300, 25, list_box_style},
};

// 15 units lower than the Test Panel (195 against 210), as there is no button row below the notes
// frame, which ends at 180.
const DialogTemplate DIALOG_9 = {
    "DIALOG_9", " Tests Running Log", 1, 1, 320, 195, panel_style, nullptr, 0,
    running_log_items, (int)(sizeof(running_log_items) / sizeof(running_log_items[0])),
};

// For an SS_ICON item the text is the name of an icon, so it must match GenericIcon's name below.
// The wording is fixed and repeats facts held elsewhere: the 0.1 seconds is default_min_seconds in
// shell.cpp, and both have to change together. IDOK on the button is what AboutProc waits for to
// close the box.
const DialogItemTemplate about_items[] = {
    {WC_STATIC, "GenericIcon", no_id, 5, 5, 0, 0, WS_CHILD | WS_VISIBLE | SS_ICON},
    {WC_STATIC, "Windows Veltra Memory Test", no_id, 0, 8, 200, 9, centred_text_style},
    {WC_STATIC, "Version 4.0", no_id, 0, 20, 200, 9, centred_text_style},
    {WC_STATIC, "The program writes and reads memory, testing", no_id, 0, 34, 200, 9,
     centred_text_style},
    {WC_STATIC, "at 4KB, 8KB, 16KB.. up to 25% of RAM size and", no_id, 0, 43, 200, 9,
     centred_text_style},
    {WC_STATIC, "measuring performance in MBytes Per Second.", no_id, 0, 52, 200, 9,
     centred_text_style},
    {WC_STATIC, "Batch parameters can be used for different", no_id, 0, 61, 200, 9,
     centred_text_style},
    {WC_STATIC, "maximum RAM tested and test running time, default is", no_id, 0, 70, 200, 9,
     centred_text_style},
    {WC_STATIC, "0.1 seconds or about 1 second for 9 tests + overheads. ", no_id, 0, 79, 200, 9,
     centred_text_style},
    {WC_STATIC, "Command is RamXfer Auto, KB nn, msecs mm where", no_id, 0, 88, 200, 9,
     centred_text_style},
    {WC_STATIC, "nn is maximum KBytes, mm milliseconds test time and", no_id, 0, 97, 200, 9,
     centred_text_style},
    {WC_STATIC, "Auto runs the program and exits automatically.", no_id, 0, 106, 200, 9,
     centred_text_style},
    {WC_STATIC, "Results are saved in file XferMBPS.txt.", no_id, 0, 115, 200, 9,
     centred_text_style},
    {WC_BUTTON, "OK", IDOK, 81, 130, 32, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

const DialogTemplate ABOUTBOX = {
    "ABOUTBOX", " About The Program", 22, 17, 200, 150,
    WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, nullptr, 0,
    about_items, (int)(sizeof(about_items) / sizeof(about_items[0])),
};

// A flat list whose order carries the grouping: a popup heading, with id 0 because it sends no
// command, is followed by its own entries. The IDM_ ids are the cases MainWndProc switches on.
const MenuItemTemplate generic_menu_items[] = {
    {MF_POPUP, "  &Options", 0},
    {MF_STRING, "&Run Tests...", IDM_RUN_TESTS},
    {MF_STRING, "&Display Results...", IDM_DISPLAY_RESULTS},
    {MF_STRING, "&Exit...", IDM_EXIT},
    {MF_POPUP, "  &Help", 0},
    {MF_STRING, "&About The Test...", IDM_ABOUT},
};

const MenuTemplate GenericMenu = {
    "GenericMenu", generic_menu_items,
    (int)(sizeof(generic_menu_items) / sizeof(generic_menu_items[0])),
};

// A memory module: green board, black chips, gold contacts, on white.
const uint32_t generic_icon_palette[16] = {
    0xFFFFFF, 0x000000, 0x008000, 0xD4A017, 0x004000, 0x808080, 0xC0C0C0, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x800000, 0x000080, 0x808000,
};

// One character per pixel, a digit indexing generic_icon_palette: in "0432..." the pixels are
// white, dark green, gold and green. There must be 32 strings of 32 characters, the size
// GenericIcon states.
const char* const generic_icon_rows[32] = {
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "04444444444444444444444444444440",
    "04222222222222222222222222222240",
    "04211111221111122111112211111240",
    "04211111221111122111112211111240",
    "04211111221111122111112211111240",
    "04211111221111122111112211111240",
    "04211111221111122111112211111240",
    "04211111221111122111112211111240",
    "04211111221111122111112211111240",
    "04211111221111122111112211111240",
    "04222222222222222222222222222240",
    "04222222222222222222222222222240",
    "04323232323232323232323232323240",
    "04323232323232323232323232323240",
    "04323232323232323232323232323240",
    "04343434343434343434343434343440",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
};

const IconTemplate GenericIcon = {
    "GenericIcon", 32, 32, generic_icon_rows, generic_icon_palette,
};

// A template missing from these lists cannot be reached through MemoryTestResources, even if it is
// defined above.
const DialogTemplate* const dialogs[] = {&DIALOG_8, &DIALOG_9, &ABOUTBOX};
const MenuTemplate* const menus[] = {&GenericMenu};
const IconTemplate* const icons[] = {&GenericIcon};

}  // namespace

// The only name visible outside. A namespace-scope const is local to its file by default, so the
// extern declaration in resources.h must be seen first for other files to link to it.
const ResourceScript MemoryTestResources = {
    dialogs, (int)(sizeof(dialogs) / sizeof(dialogs[0])),
    menus, (int)(sizeof(menus) / sizeof(menus[0])),
    icons, (int)(sizeof(icons) / sizeof(icons[0])),
};
