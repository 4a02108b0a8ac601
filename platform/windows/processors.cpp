#include "platform/processors.h"

#include <string.h>
#include <windows.h>

// The process's mask, not the thread's: Windows gives no way to read a
// thread's mask without setting it, and the process's is what a team may
// use. A run time that binds the main thread (OMP_PROC_BIND) leaves it as
// it was, so the reading is the same before and after the binding.
void processors_read_affinity(ProcessorSet* out) {
    memset(out, 0, sizeof(*out));
    // The mask of the process's processor group (up to 64 processors).
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) {
        for (int i = 0; i < (int)(8 * sizeof(process_mask)) && i < processor_set_size; ++i) {
            if ((process_mask >> i) & 1) {
                out->member[i] = 1;
                ++out->count;
            }
        }
    }
    if (out->count > 0) return;
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    int online = info.dwNumberOfProcessors > 0 ? (int)info.dwNumberOfProcessors : 1;
    if (online > processor_set_size) online = processor_set_size;
    for (int i = 0; i < online; ++i) out->member[i] = 1;
    out->count = online;
}

// Windows has no control groups: no CPU quota is ever set this way (a job
// object's rate limit is not read).
int32_t processors_cgroup_quota(const char*) { return 0; }
double processors_cgroup_limit(const char*) { return 0.0; }

namespace {

// One processor's times as NtQuerySystemInformation reports them
// (SystemProcessorPerformanceInformation), in 100 ns units. The kernel time
// includes the idle time.
struct ProcessorPerformance {
    LARGE_INTEGER idle_time;
    LARGE_INTEGER kernel_time;
    LARGE_INTEGER user_time;
    LARGE_INTEGER dpc_time;
    LARGE_INTEGER interrupt_time;
    ULONG interrupt_count;
};
const int system_processor_performance_information = 8;
typedef LONG(WINAPI* QuerySystemInformation)(int, void*, ULONG, ULONG*);

double seconds_of(const FILETIME& t) {
    return (double)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) * 1e-7;
}

}  // namespace

void processors_read_times(const ProcessorSet& set, ProcessorTimes* out) {
    out->valid = 0;
    out->cpus = 0;
    out->busy_seconds = 0.0;
    out->total_seconds = 0.0;
    out->own_seconds = 0.0;
    // The counters are in 100 ns units but advance at the clock interrupt,
    // 64 times a second unless a program asked for a finer one.
    out->tick_seconds = 1.0 / 64.0;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    QuerySystemInformation query = ntdll != nullptr ? (QuerySystemInformation)(void*)GetProcAddress(
                                                          ntdll, "NtQuerySystemInformation")
                                                    : nullptr;
    static ProcessorPerformance times[64];
    ULONG returned = 0;
    if (query != nullptr && query(system_processor_performance_information, times,
                                  (ULONG)sizeof(times), &returned) == 0) {
        const int count = (int)(returned / sizeof(times[0]));
        double busy = 0.0, total = 0.0;
        for (int cpu = 0; cpu < count && cpu < processor_set_size; ++cpu) {
            if (!set.member[cpu]) continue;
            const double idle = (double)times[cpu].idle_time.QuadPart * 1e-7;
            const double kernel = (double)times[cpu].kernel_time.QuadPart * 1e-7;
            const double user = (double)times[cpu].user_time.QuadPart * 1e-7;
            busy += kernel - idle + user;
            total += kernel + user;
            ++out->cpus;
        }
        if (out->cpus > 0) {
            out->valid = 1;
            out->busy_seconds = busy;
            out->total_seconds = total;
        }
    }
    FILETIME created, ended, kernel, user;
    if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        out->own_seconds = seconds_of(kernel) + seconds_of(user);
}

void processors_pause(int32_t milliseconds) { Sleep(milliseconds > 0 ? (DWORD)milliseconds : 0); }
