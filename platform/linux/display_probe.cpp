#include "platform/display_probe.h"

#include <pthread.h>
#include <stdlib.h>
#include <time.h>

#include <new>

namespace {

// One per attempt: written by the opening thread, read only after joining
// it. The record of a thread given up on is never read again and stays
// with that thread.
struct ProbeRecord {
    void* (*open_display)();
    void* display;
};

void* open_display_thread(void* data) {
    ProbeRecord* record = static_cast<ProbeRecord*>(data);
    record->display = record->open_display();
    return nullptr;
}

}  // namespace

void* display_probe_open_within(double seconds, void* (*open_display)()) {
    const char* name = getenv("DISPLAY");
    if (name == nullptr || name[0] == 0) return nullptr;
    ProbeRecord* record = new (std::nothrow) ProbeRecord{open_display, nullptr};
    if (record == nullptr) return nullptr;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, open_display_thread, record) != 0) {
        delete record;
        return nullptr;
    }
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    long long nanoseconds = deadline.tv_nsec + (long long)(seconds * 1e9);
    deadline.tv_sec += (time_t)(nanoseconds / 1000000000);
    deadline.tv_nsec = (long)(nanoseconds % 1000000000);
    if (pthread_timedjoin_np(thread, nullptr, &deadline) != 0) {
        pthread_detach(thread);
        return nullptr;
    }
    void* display = record->display;
    delete record;
    return display;
}
