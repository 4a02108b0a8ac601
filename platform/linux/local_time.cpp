/*
 * Reads the system clock and turns epoch seconds into a local offset, UTC fields or text, through
 * the reentrant C library calls, so that no result sits in a shared static buffer.
 */
#include "platform/local_time.h"

#include <stdio.h>
#include <time.h>

int64_t local_time_now() { return (int64_t)time(nullptr); }

int local_time_utc_offset(int64_t epoch_seconds, int64_t* offset_seconds) {
    const time_t when = (time_t)epoch_seconds;
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) return 0;
    *offset_seconds = (int64_t)local.tm_gmtoff;
    return 1;
}

int local_time_utc_parts(int64_t epoch_seconds, struct tm* parts) {
    const time_t when = (time_t)epoch_seconds;
    return gmtime_r(&when, parts) != nullptr ? 1 : 0;
}

int local_time_ctime_text(int64_t epoch_seconds, char* out, int out_size) {
    const time_t when = (time_t)epoch_seconds;
    char text[32];  // ctime_r writes at most 26
    // The size is tested before anything is written, so a refused call leaves out untouched.
    if (out_size < 26 || ctime_r(&when, text) == nullptr) return 0;
    snprintf(out, (size_t)out_size, "%s", text);
    return 1;
}
