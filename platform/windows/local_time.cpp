#include "platform/local_time.h"

#include <stdio.h>
#include <time.h>

int64_t local_time_now() { return (int64_t)time(nullptr); }

// The C run time has no tm_gmtoff: the local broken-down time read back as
// if it were UTC (_mkgmtime) differs from the instant by the zone's offset,
// summer time included.
int local_time_utc_offset(int64_t epoch_seconds, int64_t* offset_seconds) {
    const time_t when = (time_t)epoch_seconds;
    struct tm local;
    if (localtime_s(&local, &when) != 0) return 0;
    const time_t as_utc = _mkgmtime(&local);
    if (as_utc == (time_t)-1) return 0;
    *offset_seconds = (int64_t)as_utc - epoch_seconds;
    return 1;
}

int local_time_utc_parts(int64_t epoch_seconds, struct tm* parts) {
    const time_t when = (time_t)epoch_seconds;
    return gmtime_s(parts, &when) == 0 ? 1 : 0;
}

int local_time_ctime_text(int64_t epoch_seconds, char* out, int out_size) {
    const time_t when = (time_t)epoch_seconds;
    char text[32];
    if (out_size < 26 || ctime_s(text, sizeof(text), &when) != 0) return 0;
    snprintf(out, (size_t)out_size, "%s", text);
    return 1;
}
