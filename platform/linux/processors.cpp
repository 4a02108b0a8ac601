#include "platform/processors.h"

#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

// The whole of a small text file; proc and cgroup files report size 0, so
// read until EOF. Empty when it cannot be opened.
std::string read_text(const std::string& path) {
    std::string text;
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) return text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
    fclose(f);
    return text;
}

// A decimal integer with an optional minus sign at *p; moves *p past it.
// Returns 0 and leaves *p when there is none.
int parse_signed(const char** p, int64_t* value) {
    const char* s = *p;
    while (*s == ' ' || *s == '\t') ++s;
    int negative = 0;
    if (*s == '-') {
        negative = 1;
        ++s;
    }
    if (*s < '0' || *s > '9') return 0;
    int64_t v = 0;
    while (*s >= '0' && *s <= '9') {
        if (v < INT64_MAX / 10) v = v * 10 + (*s - '0');
        ++s;
    }
    *value = negative ? -v : v;
    *p = s;
    return 1;
}

// 1 when nothing but blanks and line ends is left at p: a value is read
// whole or not at all ("150000junk" and "1e5" are no numbers).
int at_end(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    return *p == 0;
}

// A file holding one decimal integer and nothing else; *found is 0 when it
// holds anything other.
int64_t read_number_file(const std::string& path, int* found) {
    std::string text = read_text(path);
    const char* p = text.c_str();
    int64_t value = 0;
    *found = parse_signed(&p, &value) && at_end(p) && text.size() == strlen(text.c_str());
    return *found ? value : 0;
}

// A quota as the control group states it: processor time per period.
struct Quota {
    int64_t quota;   // not positive: no limit
    int64_t period;  // not positive: no limit
};
const Quota no_quota = {0, 0};

int is_limit(const Quota& q) { return q.quota > 0 && q.period > 0; }

// The tighter of two quotas, compared as processors (quota over period), so
// that groups with different periods compare by what they allow.
Quota tighter(const Quota& a, const Quota& b) {
    if (!is_limit(a)) return b;
    if (!is_limit(b)) return a;
    // long double holds every 64-bit integer exactly.
    return (long double)a.quota * b.period <= (long double)b.quota * a.period ? a : b;
}

// The contents of a version-2 cpu.max file: "max 100000" (no limit) or
// "QUOTA PERIOD", and nothing after.
Quota parse_cpu_max(const char* text) {
    const char* p = text;
    Quota q = no_quota;
    if (!parse_signed(&p, &q.quota)) return no_quota;  // "max" or nothing: no limit
    if (!parse_signed(&p, &q.period) || !at_end(p)) return no_quota;
    return is_limit(q) ? q : no_quota;
}

// The quota at `dir` (a cgroup directory) under either version.
Quota quota_at(const std::string& dir, int version) {
    if (version == 2) return parse_cpu_max(read_text(dir + "/cpu.max").c_str());
    int found_quota = 0, found_period = 0;
    Quota q;
    q.quota = read_number_file(dir + "/cpu.cfs_quota_us", &found_quota);
    q.period = read_number_file(dir + "/cpu.cfs_period_us", &found_period);
    if (!found_quota || !found_period || !is_limit(q)) return no_quota;
    return q;
}

// The group at `path` below `mount` and each of its ancestors up to the
// mount's root: a limit set on a parent (a container's, a user slice's)
// holds for everything below it. Inside a container the path can name the
// host's hierarchy, absent from the container's view; its missing levels
// read as no quota and the walk still reaches the container's root.
Quota quota_along(const std::string& mount, std::string path, int version) {
    Quota quota = no_quota;
    for (;;) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        quota = tighter(quota, quota_at(path == "/" ? mount : mount + path, version));
        if (path.empty() || path == "/") break;
        size_t slash = path.rfind('/');
        path = slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    return quota;
}

// 1 when the comma-separated controller list holds "cpu" itself.
int lists_cpu_controller(const std::string& controllers) {
    size_t start = 0;
    while (start <= controllers.size()) {
        size_t comma = controllers.find(',', start);
        if (comma == std::string::npos) comma = controllers.size();
        if (controllers.compare(start, comma - start, "cpu") == 0) return 1;
        start = comma + 1;
    }
    return 0;
}

}  // namespace

void processors_read_affinity(ProcessorSet* out) {
    memset(out, 0, sizeof(*out));
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
        for (int i = 0; i < processor_set_size && i < CPU_SETSIZE; ++i) {
            if (CPU_ISSET(i, &mask)) {
                out->member[i] = 1;
                ++out->count;
            }
        }
    }
    if (out->count > 0) return;
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1) online = 1;
    if (online > processor_set_size) online = processor_set_size;
    for (long i = 0; i < online; ++i) out->member[i] = 1;
    out->count = (int32_t)online;
}

int32_t processors_of_quota(int64_t quota, int64_t period) {
    if (quota <= 0 || period <= 0) return 0;
    // Rounded up without quota + period - 1, which overflows for the
    // largest quotas a cgroup file can hold.
    const int64_t processors = quota / period + (quota % period != 0 ? 1 : 0);
    return processors > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)processors;
}

namespace {

// The quota in processors, fractions kept; 0 when there is no limit.
double limit_of(const Quota& q) { return is_limit(q) ? (double)q.quota / (double)q.period : 0.0; }

}  // namespace

int32_t processors_parse_cpu_max(const char* text) {
    const Quota q = parse_cpu_max(text);
    return processors_of_quota(q.quota, q.period);
}

double processors_cpu_max_limit(const char* text) { return limit_of(parse_cpu_max(text)); }

namespace {

// The tightest quota of this process's group and its ancestors, over every
// hierarchy that has the cpu controller.
Quota cgroup_quota(const char* root) {
    const std::string base = std::string(root) + "/sys/fs/cgroup";
    const std::string groups = read_text(std::string(root) + "/proc/self/cgroup");
    Quota quota = no_quota;
    size_t start = 0;
    while (start < groups.size()) {
        size_t end = groups.find('\n', start);
        if (end == std::string::npos) end = groups.size();
        const std::string line = groups.substr(start, end - start);
        start = end + 1;
        // "id:controllers:path"; version 2 has id 0 and no controllers.
        size_t first = line.find(':');
        size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string id = line.substr(0, first);
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (id == "0" && controllers.empty()) {
            quota = tighter(quota, quota_along(base, path, 2));
        } else if (lists_cpu_controller(controllers)) {
            // The hierarchy is mounted under one of these names.
            const char* mounts[] = {"/cpu,cpuacct", "/cpuacct,cpu", "/cpu"};
            for (const char* mount : mounts) {
                const std::string dir = base + mount;
                int found = 0;
                read_number_file(dir + "/cpu.cfs_period_us", &found);
                if (!found) continue;
                quota = tighter(quota, quota_along(dir, path, 1));
                break;
            }
        }
    }
    return quota;
}

// The quota under `root`. The running system's ("") is read once per
// process, so that the team rule and the run record state one reading and
// the group tree is walked once for both; a test's sample tree is read at
// every call, as its files change between readings.
Quota quota_under(const char* root) {
    if (root[0] != '\0') return cgroup_quota(root);
    static const Quota own = cgroup_quota("");
    return own;
}

}  // namespace

int32_t processors_cgroup_quota(const char* root) {
    const Quota q = quota_under(root);
    return processors_of_quota(q.quota, q.period);
}

double processors_cgroup_limit(const char* root) { return limit_of(quota_under(root)); }

void processors_parse_stat(const char* text, const ProcessorSet& set, double ticks_per_second,
                           ProcessorTimes* out) {
    out->valid = 0;
    out->cpus = 0;
    out->busy_seconds = 0.0;
    out->total_seconds = 0.0;
    out->tick_seconds = 0.0;
    int64_t busy = 0, total = 0;
    const char* line = text;
    while (*line != '\0') {
        const char* next = strchr(line, '\n');
        // "cpuN ..." lines only; "cpu " is the sum over all processors.
        if (strncmp(line, "cpu", 3) == 0 && line[3] >= '0' && line[3] <= '9') {
            const char* p = line + 3;
            int64_t cpu = 0;
            parse_signed(&p, &cpu);
            if (cpu >= 0 && cpu < processor_set_size && set.member[cpu]) {
                // user nice system idle iowait irq softirq steal; guest time
                // is already inside user and nice.
                int64_t field[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                int fields = 0;
                while (fields < 8 && parse_signed(&p, &field[fields])) ++fields;
                if (fields >= 4) {
                    const int64_t idle = field[3] + field[4];
                    const int64_t used =
                        field[0] + field[1] + field[2] + field[5] + field[6] + field[7];
                    busy += used;
                    total += used + idle;
                    ++out->cpus;
                }
            }
        }
        if (next == nullptr) break;
        line = next + 1;
    }
    if (out->cpus == 0 || ticks_per_second <= 0.0) return;
    out->valid = 1;
    out->busy_seconds = (double)busy / ticks_per_second;
    out->total_seconds = (double)total / ticks_per_second;
    out->tick_seconds = 1.0 / ticks_per_second;
}

void processors_read_times(const ProcessorSet& set, ProcessorTimes* out) {
    const std::string text = read_text("/proc/stat");
    long ticks = sysconf(_SC_CLK_TCK);
    processors_parse_stat(text.c_str(), set, ticks > 0 ? (double)ticks : 100.0, out);
    struct rusage usage;
    out->own_seconds = 0.0;
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        out->own_seconds = (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 +
                           (double)usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
    }
}

void processors_pause(int32_t milliseconds) {
    struct timespec wait;
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
