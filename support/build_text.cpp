/*
 * Serves texts fixed by build macros, each with a fallback for a build that leaves it undefined,
 * and a date text read from the clock on each call.
 */
#include "support/build_text.h"

#include <stdio.h>

#include "platform/local_time.h"

#ifndef SUITE_COMPILER_TEXT
#define SUITE_COMPILER_TEXT "unknown compiler"
#endif

#ifndef SUITE_VERSION
#define SUITE_VERSION "unknown"
#endif

const char* compiler_text() { return SUITE_COMPILER_TEXT; }

const char* suite_version() { return SUITE_VERSION; }

#ifndef SUITE_PLATFORM
#define SUITE_PLATFORM ""
#endif

const char* build_platform() { return SUITE_PLATFORM; }

void current_date_text(char* out, int out_size) {
    // The 25 characters and their terminating zero take 26 bytes.
    char text[32];
    // ctime's fixed form: "Www Mmm dd hh:mm:ss yyyy\n", 25 characters.
    if (!local_time_ctime_text(local_time_now(), text, sizeof(text)))
        snprintf(text, sizeof(text), "%s", "Unknown date\n");
    snprintf(out, (size_t)out_size, "%s", text);
}
