// Readings about the processors this process may run on: the affinity mask,
// the CPU quota of its control group, and how much time the processors have
// spent busy. Readings only; what team size follows from them is decided in
// support/openmp_team.
#pragma once
#include <cstdint>

// Processor numbers up to this bound are looked at (the kernel's default
// CPU_SETSIZE); a machine with more is read as if it had this many.
const int processor_set_size = 1024;

struct ProcessorSet {
    int32_t count;                             // processors in the set
    unsigned char member[processor_set_size];  // 1 for each processor in it
};

// The processors of the calling thread's affinity mask. When the mask
// cannot be read, every online processor counts. Always at least one. Read
// before the thread is bound to fewer: an OpenMP run time asked to bind
// threads binds the main thread to one place before main begins.
void processors_read_affinity(ProcessorSet* out);

// The CPU quota of this process's control group, in processors: quota divided
// by period, rounded up, the smallest over the group and its ancestors.
// 0 when no quota is set or none can be read. `root` is put before every
// path ("" for the running system, a test directory for sample files), so
// the files read are ROOT/proc/self/cgroup and, below ROOT/sys/fs/cgroup,
// cpu.max (version 2) or cpu.cfs_quota_us and cpu.cfs_period_us (version 1,
// in the "cpu" hierarchy). The running system's groups are read at the
// first call of either function below and that reading serves both for the
// rest of the process; a test directory is read at every call.
int32_t processors_cgroup_quota(const char* root);
// The same quota as a fraction, in processors (250000 over 100000: 2.5), the
// tightest over the group and its ancestors; 0 when none is set or none can
// be read.
double processors_cgroup_limit(const char* root);

// Pure helpers behind the quota reading, exposed for tests.
// Processors of a quota: quota / period rounded up; 0 when either is not
// positive (a quota of -1 or "max" means no limit).
int32_t processors_of_quota(int64_t quota, int64_t period);
// The contents of a version-2 cpu.max file ("max 100000", "150000 100000").
int32_t processors_parse_cpu_max(const char* text);
// The same as a fraction, in processors ("250000 100000": 2.5); 0 when no limit.
double processors_cpu_max_limit(const char* text);

// Time the processors of a set have spent, in seconds summed over them, and
// this process's own processor time (every thread, user and system) at the
// same moment. Differences of two readings say how busy the set was between
// them and how much of that was this process.
struct ProcessorTimes {
    int32_t valid;         // 0 when the system's counters could not be read
    int32_t cpus;          // processors of the set found in the counters
    double busy_seconds;   // user, nice, system, interrupt and stolen time
    double total_seconds;  // busy plus idle and waiting for I/O
    double own_seconds;    // this process's processor time
    double tick_seconds;   // the grain of the set's counters: one tick, in seconds
};
void processors_read_times(const ProcessorSet& set, ProcessorTimes* out);
// The per-processor lines ("cpuN user nice system idle iowait irq softirq
// steal ...", in ticks) of a /proc/stat text, summed over the set's members
// and turned into seconds at `ticks_per_second`. Sets valid, cpus,
// busy_seconds, total_seconds and tick_seconds; leaves own_seconds alone.
void processors_parse_stat(const char* text, const ProcessorSet& set, double ticks_per_second,
                           ProcessorTimes* out);

// Sleeps the calling thread for `milliseconds`.
void processors_pause(int32_t milliseconds);
