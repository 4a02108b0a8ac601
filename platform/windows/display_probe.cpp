#include "platform/display_probe.h"

// The desktop is always there: no display to look for, no time limit.
void* display_probe_open_within(double, void* (*open_display)()) { return open_display(); }
