#include "memory_test/window_probe.h"

#include <X11/Xlib.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>

namespace {

// Written by the opening thread, read only after joining it; a thread given
// up on never has its record read again.
struct ProbeRecord {
    Display* display;
};
ProbeRecord Probe;

void* open_display_thread(void*) {
    Probe.display = XOpenDisplay(nullptr);
    return nullptr;
}

}  // namespace

_XDisplay* open_display_within(double seconds) {
    const char* name = getenv("DISPLAY");
    if (name == nullptr || name[0] == 0) return nullptr;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, open_display_thread, nullptr) != 0) return nullptr;
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    long long nanoseconds = deadline.tv_nsec + (long long)(seconds * 1e9);
    deadline.tv_sec += (time_t)(nanoseconds / 1000000000);
    deadline.tv_nsec = (long)(nanoseconds % 1000000000);
    if (pthread_timedjoin_np(thread, nullptr, &deadline) != 0) {
        pthread_detach(thread);
        return nullptr;
    }
    return Probe.display;
}
