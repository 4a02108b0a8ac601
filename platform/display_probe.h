// Opening the display a window needs without waiting for ever. A stopped or
// hung X server accepts the connection and then never answers, and Xlib
// would wait for it for ever; a batch run must not.
#pragma once

// Runs `open_display`, the window system's own call that opens its display
// (a connection, or null when it cannot), and returns what it returned.
// Linux: the display is the one DISPLAY names, so null at once when DISPLAY
// is empty or unset; the call runs in a thread of its own, and null comes
// back when that thread cannot start or the call has not returned within
// `seconds` (it is then left waiting in its thread, which ends with the
// process). Windows: the desktop is always there, so the call is made at
// once, without a time limit.
void* display_probe_open_within(double seconds, void* (*open_display)());
