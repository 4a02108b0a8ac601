/*
 * Runs a program in a given folder, with empty input and both output streams going to a newly
 * created file, and waits for it to end. An exit code comes back as it is, and a failure to create
 * the file or to start the program as a negative value.
 */
#include "platform/process_run.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_publish.h"

extern char** environ;

int process_run(const char* folder, const char* const* args, const char* output_path) {
    const int output_fd = file_create_new(output_path);
    if (output_fd < 0) return -2;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        close(output_fd);
        return -1;
    }
    int error = posix_spawn_file_actions_addchdir_np(&actions, folder);
    // Each step runs only while error is 0, so the first failure skips the spawn but still reaches
    // the cleanup.
    if (error == 0) error = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, output_fd, 2);
    pid_t child = -1;
    if (error == 0)
        error = posix_spawnp(&child, args[0], &actions, nullptr, const_cast<char* const*>(args),
                             environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output_fd);
    if (error != 0) {
        // The spawn calls return their error code; it is stored after close, which could otherwise
        // overwrite errno.
        errno = error;
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}
