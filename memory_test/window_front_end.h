// The memory test's window: the main window with its menu, the Test Panel
// and the running log inside it, the About box and the message boxes. Only
// its own .cpp files include FLTK and X11; a build without the window links
// window_none.cpp instead, whose functions say there is none.
#pragma once
#include "memory_test/observer.h"

// 1 in a build with the window, 0 in one built without it.
int window_built_in();

// Opens the display named by DISPLAY when it answers within the time
// limit (a stopped server never answers); 1 when it is open.
int window_open_display();

// The interactive program: the main window, its menu and the Test Panel;
// returns once the quit flag of AppState is set.
void window_run_interactive();

// A batch run's window: the main window titled " Test Memory", no panel;
// the running log opens when the run reaches its tests.
void window_show_for_batch();

// The window as the engine's observer: the status text, the running log
// updated in place, the message boxes and the ESC / close poll.
extern const MemoryTestObserver window_observer;

// Closes the windows and the display.
void window_close_display();
