// Opening the X display with a time limit. A stopped or hung X server
// accepts the connection and then never answers, and Xlib would wait for
// it for ever; a batch run must not.
#pragma once

struct _XDisplay;

// The display named by DISPLAY when its server answers within `seconds`;
// null when DISPLAY is empty, the display cannot be opened, or the server
// does not answer in time (the attempt is then left waiting in a thread of
// its own, which ends with the process).
_XDisplay* open_display_within(double seconds);
