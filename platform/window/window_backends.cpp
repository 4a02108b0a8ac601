// The display backends of the window layer, tried in order at start-up by
// window_open_display; when none can open a display the headless backend is
// used. A backend for a real display is plugged in here, first in the list.
#include "platform/window/window_backend.h"

#if SUITE_WINDOW_FLTK
#include "platform/window/fltk_backend.h"
#endif

const WindowBackend* const WindowDisplayBackends[] = {
#if SUITE_WINDOW_FLTK
    &FltkBackend,
#endif
    nullptr,
};
