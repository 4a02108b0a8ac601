// The system's version, kept from the first reading, the same on every
// system; each system's os_info.cpp makes the reading itself.
#include <string.h>

#include "platform/os_info.h"

void os_read_version(VersionReading* out) {
    // The system does not change while a program runs: the first reading,
    // taken at start-up, serves every later report, which may be made when
    // the log holds the last free file descriptor.
    static VersionReading first;
    static int have_first = 0;
    if (have_first) {
        *out = first;
        return;
    }
    memset(out, 0, sizeof(*out));
    if (!os_query_version(out)) return;
    first = *out;
    have_first = 1;
}
