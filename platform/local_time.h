// The calendar: the time of day in the local zone and in UTC.
#pragma once
#include <cstdint>
#include <ctime>

// The current time in seconds since 1970 (UTC).
int64_t local_time_now();

// The local zone's offset from UTC at `epoch_seconds`, in seconds east of
// Greenwich (summer time included). Returns 0 and leaves *offset_seconds
// alone when the local time cannot be worked out.
int local_time_utc_offset(int64_t epoch_seconds, int64_t* offset_seconds);

// The broken-down UTC time of `epoch_seconds`; 0 when it cannot be given.
int local_time_utc_parts(int64_t epoch_seconds, struct tm* parts);

// The local time of `epoch_seconds` in the fixed form of ctime,
// "Www Mmm dd hh:mm:ss yyyy\n" (out holds at least 26 characters).
// Returns 0 when it cannot be given.
int local_time_ctime_text(int64_t epoch_seconds, char* out, int out_size);
