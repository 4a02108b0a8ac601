/*
 * Runs a probe in a forked child, so that a crash ends only the child and reads as 0.
 */
#include "platform/process_probe.h"

#include <errno.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int process_probe(void (*probe)()) {
    // Emptied before fork copies the buffers, so that a flush inside the probe cannot write the
    // same text twice.
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        probe();
        _exit(0);  // no exit handlers, no buffers: the parent owns both
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}
