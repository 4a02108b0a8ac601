/*
 * Reads the fixed-width times of records from left to right, giving up at the first character that
 * does not fit, and matches runs by the seconds that result. record_time builds on
 * record_local_time and then takes the zone offset off, while the matching of runs stays in local
 * time. The caller's seconds are written only on success.
 */
#include "report/model/record_times.h"

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long days_from_civil(long long year, int month, int day) {
    // The year is counted from March, so January and February belong to the year before. That puts
    // the leap day at the very end, where it cannot shift the days of the other months.
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long year_of_era = year - era * 400;
    const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// Reads `count` digits at text[*at]; 0 when they are not there.
int read_digits(const std::string& text, size_t* at, int count, int* value) {
    *value = 0;
    for (int i = 0; i < count; ++i, ++*at) {
        if (*at >= text.size() || text[*at] < '0' || text[*at] > '9') return 0;
        *value = *value * 10 + (text[*at] - '0');
    }
    return 1;
}

int read_separator(const std::string& text, size_t* at, char separator) {
    if (*at >= text.size() || text[*at] != separator) return 0;
    ++*at;
    return 1;
}

}  // namespace

int record_local_time(const std::string& text, long long* seconds) {
    size_t at = 0;
    int year, month, day, hour, minute, second;
    if (!read_digits(text, &at, 4, &year) || !read_separator(text, &at, '-') ||
        !read_digits(text, &at, 2, &month) || !read_separator(text, &at, '-') ||
        !read_digits(text, &at, 2, &day) || !read_separator(text, &at, 'T') ||
        !read_digits(text, &at, 2, &hour) || !read_separator(text, &at, ':') ||
        !read_digits(text, &at, 2, &minute) || !read_separator(text, &at, ':') ||
        !read_digits(text, &at, 2, &second))
        return 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return 0;
    *seconds = days_from_civil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
    return 1;
}

int record_time(const std::string& text, long long* seconds) {
    long long local = 0;
    if (!record_local_time(text, &local)) return 0;
    size_t at = record_local_time_size;
    long long offset = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int hours, minutes;
        if (!read_digits(text, &at, 2, &hours) || !read_separator(text, &at, ':') ||
            !read_digits(text, &at, 2, &minutes) || hours > 23 || minutes > 59)
            return 0;
        // "23:09:36+02:00" gives an offset of 7200, and taking it off the local time gives
        // 21:09:36 UTC.
        offset = sign * (hours * 3600LL + minutes * 60LL);
    } else if (at < text.size() && text[at] == 'Z') {
        ++at;
    }
    // Text left over, such as a fraction of a second, makes the time unreadable instead of being
    // dropped.
    if (at != text.size()) return 0;
    *seconds = local - offset;
    return 1;
}

bool same_run_time(const Json& record, std::string* program, long long* seconds) {
    *program = json_text(record, "program");
    return !program->empty() && record_local_time(json_text(record, "start_time"), seconds);
}

bool take_same_run(std::multiset<long long>* record_times, long long seconds) {
    // With `seconds` 100 and the times 99 and 103 this finds 99; the next call finds 103, which is
    // past 102, and fails. Erasing by iterator takes one entry, so an equal time stays for another
    // block.
    const std::multiset<long long>::iterator found = record_times->lower_bound(seconds - 1);
    if (found == record_times->end() || *found > seconds + 2) return false;
    record_times->erase(found);
    return true;
}
